#include "windowfacts.h"

#include <QGuiApplication>
#include <QWindow>

#include <optional>

#ifdef LORVANTE_X11
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <initializer_list>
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
    // Where Qt draws the frame itself (Wayland), it knows it once the native window is there, and a
    // client area fitted before the compositor first shows the window is the size it shows.
    facts.settled = window->handle() && window->isVisible();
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

    // Each name is asked of the server once, and all the names of one call in one round trip: the
    // form asks for the facts on every step of the window manager's framing, with the first paint
    // waiting behind.
    void intern(std::initializer_list<const char*> names) const
    {
        static xcb_connection_t* internedFor = nullptr;
        if (internedFor != c_) {
            interned().clear();
            internedFor = c_;
        }
        std::vector<std::pair<const char*, xcb_intern_atom_cookie_t>> asked;
        for (const char* name : names)
            if (!interned().count(name))
                asked.emplace_back(name, xcb_intern_atom(c_, 1, std::strlen(name), name));
        for (const auto& [name, cookie] : asked) {
            auto reply = own(xcb_intern_atom_reply(c_, cookie, nullptr));
            if (reply && reply->atom != XCB_ATOM_NONE)
                interned().emplace(name, reply->atom);
        }
    }

    xcb_atom_t atom(const char* name) const
    {
        intern({name});
        const auto known = interned().find(name);
        return known == interned().end() ? xcb_atom_t(XCB_ATOM_NONE) : known->second;
    }

    // A property is asked for first and its value taken later, so that several go in one round trip.
    struct Asked {
        xcb_get_property_cookie_t cookie;
        xcb_atom_t type;
    };

    Asked ask(xcb_window_t window, const char* property, xcb_atom_t type) const
    {
        return {xcb_get_property(c_, 0, window, atom(property), type, 0, 1024), type};
    }

    std::vector<std::uint32_t> cardinals(Asked asked) const
    {
        auto reply = own(xcb_get_property_reply(c_, asked.cookie, nullptr));
        if (!reply || reply->format != 32 || reply->type != asked.type)
            return {};
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* property, xcb_atom_t type) const
    {
        return cardinals(ask(window, property, type));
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

private:
    static std::map<std::string, xcb_atom_t>& interned()
    {
        static std::map<std::string, xcb_atom_t> atoms;
        return atoms;
    }
};

// The name of the running window manager, as it gives it on its _NET_SUPPORTING_WM_CHECK window.
std::string windowManagerName(const X& x, xcb_window_t root)
{
    const auto check = x.cardinals(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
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

// The frame as the window manager gives it in the window's _NET_FRAME_EXTENTS, if it does.
X::Asked askFrameExtents(const X& x, xcb_window_t window)
{
    return x.ask(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
}

std::optional<QMargins> frameExtents(const X& x, X::Asked asked)
{
    const auto extents = x.cardinals(asked);
    if (extents.size() != 4)
        return std::nullopt;
    // left, right, top, bottom
    return QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
}

WindowFacts xcbFacts(xcb_connection_t* connection, xcb_window_t window)
{
    const X x(connection);
    x.intern({"_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_HIDDEN",
              "_NET_WM_STATE_FULLSCREEN", "WM_STATE", "_NET_FRAME_EXTENTS"});
    // Everything that does not depend on another answer is asked at once.
    const auto attributesAsked = xcb_get_window_attributes(connection, window);
    const auto geometryAsked = xcb_get_geometry(connection, window);
    const X::Asked statesAsked = x.ask(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const X::Asked icccmAsked = x.ask(window, "WM_STATE", x.atom("WM_STATE"));
    const X::Asked extentsAsked = askFrameExtents(x, window);
    auto attributes = own(xcb_get_window_attributes_reply(connection, attributesAsked, nullptr));
    auto geometry = own(xcb_get_geometry_reply(connection, geometryAsked, nullptr));
    const std::vector<std::uint32_t> states = x.cardinals(statesAsked);
    const std::vector<std::uint32_t> icccm = x.cardinals(icccmAsked);
    const std::optional<QMargins> extents = frameExtents(x, extentsAsked);

    WindowFacts facts;
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry)
        return facts;
    const xcb_window_t root = geometry->root;
    auto at = own(xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!at)
        return facts;
    facts.client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);

    for (const char* away : {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_HIDDEN",
                             "_NET_WM_STATE_FULLSCREEN"}) {
        if (std::find(states.begin(), states.end(), x.atom(away)) != states.end())
            facts.away = true;
    }
    // An iconic window (WM_STATE 3) is minimised whatever _NET_WM_STATE says.
    if (!icccm.empty() && icccm.front() == 3)
        facts.away = true;

    facts.frame = extents ? *extents : frameWindowMargins(x, window, root, facts.client);
    // While a window manager builds its frame, the frame window can be smaller than the client.
    facts.settled = facts.frame.left() >= 0 && facts.frame.top() >= 0 && facts.frame.right() >= 0 && facts.frame.bottom() >= 0;
    return facts;
}

// The X server behind the window, where there is one: the offscreen platform has an X11 interface
// too, without a server.
xcb_connection_t* xConnection(QWindow* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && QGuiApplication::platformName() == "xcb" && window->handle())
        return x11->connection();
    return nullptr;
}
#endif

}  // namespace

WindowFacts windowFacts(QWindow* window)
{
#ifdef LORVANTE_X11
    if (xcb_connection_t* c = xConnection(window))
        return xcbFacts(c, static_cast<xcb_window_t>(window->winId()));
#endif
    return qtFacts(window);
}

#ifdef LORVANTE_X11
struct FrameEstimate::Asking {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
};
#else
struct FrameEstimate::Asking {};
#endif

FrameEstimate::FrameEstimate() = default;

FrameEstimate::~FrameEstimate()
{
    Take();
}

void FrameEstimate::Ask(const QByteArray& name)
{
#ifdef LORVANTE_X11
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb") || asking_)
        return;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const char* names[] = {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL"};
    xcb_intern_atom_cookie_t asked[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        asked[i] = xcb_intern_atom(c, 0, std::strlen(names[i]), names[i]);
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t atoms[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        auto reply = own(xcb_intern_atom_reply(c, asked[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    const QByteArray wmClass = name + '\0' + name + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atoms[2], XCB_ATOM_ATOM, 32, 1, &atoms[3]);

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms[0];
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    asking_ = std::make_unique<Asking>(Asking{c, window, atoms[1]});
#else
    (void)name;
#endif
}

std::optional<QMargins> FrameEstimate::Take()
{
    if (!asking_)
        return std::nullopt;
    std::optional<QMargins> frame;
#ifdef LORVANTE_X11
    xcb_connection_t* c = asking_->c;
    frame = frameExtents(X(c), {xcb_get_property(c, 0, asking_->window, asking_->extents, XCB_ATOM_CARDINAL, 0, 4),
                                XCB_ATOM_CARDINAL});
    xcb_destroy_window(c, asking_->window);
    xcb_disconnect(c);
#endif
    asking_.reset();
    return frame;
}
