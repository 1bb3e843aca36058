#include "windowfacts.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef LORVANTE_X11
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#endif

namespace {

WindowFacts qtFacts(QWindow* window)
{
    WindowFacts facts;
    facts.away = (window->windowStates() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) != 0;
    facts.frame = window->frameMargins();
    facts.client = window->geometry();
    facts.settled = window->isExposed();
    return facts;
}

#ifdef LORVANTE_X11

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
Owned<Reply> own(Reply* reply)
{
    return Owned<Reply>(reply, &std::free);
}

class X {
public:
    explicit X(xcb_connection_t* connection) : c_(connection) {}

    // Each name is asked of the server once: the form asks for the facts on every step of the
    // window manager's framing, with the first paint waiting behind.
    xcb_atom_t atom(const char* name) const
    {
        static xcb_connection_t* internedFor = nullptr;
        static std::map<std::string, xcb_atom_t> interned;
        if (internedFor != c_) {
            interned.clear();
            internedFor = c_;
        }
        if (const auto known = interned.find(name); known != interned.end())
            return known->second;
        auto reply = own(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 1, std::strlen(name), name), nullptr));
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        if (atom != XCB_ATOM_NONE)
            interned.emplace(name, atom);
        return atom;
    }

    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const
    {
        auto reply = own(xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, 1024), nullptr));
        if (!reply || reply->format != 32 || reply->type != type)
            return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    std::string utf8(xcb_window_t window, const char* property) const
    {
        auto reply = own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, window, atom(property), atom("UTF8_STRING"), 0, 256), nullptr));
        if (!reply || reply->format != 8)
            return {};
        return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
    }

    xcb_connection_t* c_;
};

// The name of the running window manager, as it gives it on its _NET_SUPPORTING_WM_CHECK window.
std::string windowManagerName(const X& x, xcb_window_t root)
{
    const auto check = x.cardinals(root, x.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return check.empty() ? std::string() : x.utf8(check.front(), "_NET_WM_NAME");
}

// The frame as the window manager's own window around the client: its offset from the client's
// edges. Weston's frame window holds a shadow of its theme's margin on every side, which is not
// part of the frame one sees.
QMargins frameWindowMargins(const X& x, xcb_window_t window, xcb_window_t root, const QRect& client)
{
    xcb_window_t frame = window;
    for (xcb_window_t current = window;;) {
        auto tree = own(xcb_query_tree_reply(x.c_, xcb_query_tree(x.c_, current), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == root)
            break;
        frame = current = tree->parent;
    }
    if (frame == window)
        return {};
    auto geometry = own(xcb_get_geometry_reply(x.c_, xcb_get_geometry(x.c_, frame), nullptr));
    auto at = own(xcb_translate_coordinates_reply(x.c_, xcb_translate_coordinates(x.c_, frame, root, 0, 0), nullptr));
    if (!geometry || !at)
        return {};
    QMargins margins(client.left() - at->dst_x, client.top() - at->dst_y,
                     at->dst_x + geometry->width - client.right() - 1, at->dst_y + geometry->height - client.bottom() - 1);
    if (windowManagerName(x, root) == "Weston WM") {
        constexpr int WestonShadow = 32;
        margins -= QMargins(WestonShadow, WestonShadow, WestonShadow, WestonShadow);
    }
    return margins;
}

WindowFacts xcbFacts(xcb_connection_t* connection, xcb_window_t window)
{
    const X x(connection);
    WindowFacts facts;
    auto attributes = own(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    auto geometry = own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry)
        return facts;
    const xcb_window_t root = geometry->root;
    auto at = own(xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!at)
        return facts;
    facts.client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);

    const std::vector<std::uint32_t> states = x.cardinals(window, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
    for (const char* away : {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_HIDDEN",
                             "_NET_WM_STATE_FULLSCREEN"}) {
        if (std::find(states.begin(), states.end(), x.atom(away)) != states.end())
            facts.away = true;
    }
    // An iconic window (WM_STATE 3) is minimised whatever _NET_WM_STATE says.
    const xcb_atom_t wmState = x.atom("WM_STATE");
    const std::vector<std::uint32_t> icccm = x.cardinals(window, wmState, wmState);
    if (!icccm.empty() && icccm.front() == 3)
        facts.away = true;

    const auto extents = x.cardinals(window, x.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (extents.size() == 4)  // left, right, top, bottom
        facts.frame = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
    else
        facts.frame = frameWindowMargins(x, window, root, facts.client);
    // While a window manager builds its frame, the frame window can be smaller than the client.
    facts.settled = facts.frame.left() >= 0 && facts.frame.top() >= 0 && facts.frame.right() >= 0 && facts.frame.bottom() >= 0;
    return facts;
}

#endif

}  // namespace

WindowFacts windowFacts(QWindow* window)
{
#ifdef LORVANTE_X11
    // The offscreen platform has an X11 interface too, without an X server behind it.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 && x11->connection() && QGuiApplication::platformName() == "xcb" && window->handle())
        return xcbFacts(x11->connection(), static_cast<xcb_window_t>(window->winId()));
#endif
    return qtFacts(window);
}
