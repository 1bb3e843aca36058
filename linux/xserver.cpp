#include "xserver.h"

#include <cstring>
#include <map>
#include <utility>

namespace {

std::map<std::string, xcb_atom_t>& interned(xcb_connection_t* connection)
{
    static xcb_connection_t* internedFor = nullptr;
    static std::map<std::string, xcb_atom_t> atoms;
    if (internedFor != connection) {
        atoms.clear();
        internedFor = connection;
    }
    return atoms;
}

}  // namespace

void XServer::intern(std::initializer_list<const char*> names) const
{
    auto& known = interned(connection_);
    std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
    for (const char* name : names)
        if (!known.count(name))
            asked.emplace_back(name, xcb_intern_atom(connection_, 1, std::strlen(name), name));
    for (const auto& [name, cookie] : asked) {
        auto reply = own(xcb_intern_atom_reply(connection_, cookie, nullptr));
        if (reply && reply->atom != XCB_ATOM_NONE)
            known.emplace(name, reply->atom);
    }
}

xcb_atom_t XServer::atom(const char* name) const
{
    intern({name});
    const auto& known = interned(connection_);
    const auto found = known.find(name);
    return found == known.end() ? xcb_atom_t(XCB_ATOM_NONE) : found->second;
}

XServer::Asked XServer::ask(xcb_window_t window, const char* property, xcb_atom_t type) const
{
    return {xcb_get_property(connection_, 0, window, atom(property), type, 0, 1024), type};
}

std::vector<std::uint32_t> XServer::cardinals(Asked asked) const
{
    auto reply = own(xcb_get_property_reply(connection_, asked.cookie, nullptr));
    if (!reply || reply->format != 32 || reply->type != asked.type)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::vector<std::uint32_t> XServer::cardinals(xcb_window_t window, const char* property, xcb_atom_t type) const
{
    return cardinals(ask(window, property, type));
}

std::string XServer::utf8(xcb_window_t window, const char* property) const
{
    auto reply = own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(property), atom("UTF8_STRING"), 0, 256), nullptr));
    if (!reply || reply->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

XServer::Asked XServer::askFrameExtents(xcb_window_t window) const
{
    return ask(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
}

std::optional<QMargins> XServer::frameExtents(Asked asked) const
{
    const auto extents = cardinals(asked);
    if (extents.size() != 4)
        return std::nullopt;
    // left, right, top, bottom
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

std::string XServer::windowManagerName(xcb_window_t root) const
{
    const auto check = cardinals(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return check.empty() ? std::string() : utf8(check.front(), "_NET_WM_NAME");
}
