#include "x11_window.h"

#include "xserver.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The frame as the window manager's own window around the client: its offset from the client's
// edges, with the frame window's own place and size. Weston's frame window holds a shadow of its
// theme's margin on every side, which is not part of the frame one sees.
struct FrameWindow {
    QMargins margins;
    QRect rect;  // the frame window on the screen, shadow included
};

std::optional<FrameWindow> frameWindowOf(const XServer& x, xcb_window_t window, xcb_window_t root, const QRect& client)
{
    xcb_connection_t* c = x.connection();
    xcb_window_t frame = window;
    for (xcb_window_t current = window;;) {
        auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == root)
            break;
        frame = current = tree->parent;
    }
    if (frame == window)
        return std::nullopt;
    auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr));
    auto at = own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, frame, root, 0, 0), nullptr));
    if (!geometry || !at)
        return std::nullopt;
    const QRect rect(at->dst_x, at->dst_y, geometry->width, geometry->height);
    QMargins margins(client.left() - rect.left(), client.top() - rect.top(), rect.right() - client.right(),
                     rect.bottom() - client.bottom());
    if (x.windowManagerName(root) == "Weston WM") {
        constexpr int WestonShadow = 32;
        margins -= QMargins(WestonShadow, WestonShadow, WestonShadow, WestonShadow);
    }
    return FrameWindow{margins, rect};
}

// A window manager that resizes the client and then its frame window, in two requests, lets a
// look fall between them: the client has its new size in a frame window of the old one, whose
// margins are then the frame's and the change of size together (weston does). Such a look is not
// settled; the frame window last seen settled around the client tells it.
struct FrameWindowSeen {
    xcb_window_t window = XCB_WINDOW_NONE;
    QRect frame;
    QSize client;
};

bool frameWindowBehind(const FrameWindowSeen& last, xcb_window_t window, const QRect& frame, const QSize& client)
{
    return last.window == window && last.frame == frame && last.client != client;
}

windowing::WindowFacts factsOf(const XServer& x, xcb_window_t window)
{
    xcb_connection_t* c = x.connection();
    x.intern({"_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_HIDDEN",
              "_NET_WM_STATE_FULLSCREEN", "WM_STATE", "_NET_FRAME_EXTENTS"});
    // Everything that does not depend on another answer is asked at once.
    const auto attributesAsked = xcb_get_window_attributes(c, window);
    const auto geometryAsked = xcb_get_geometry(c, window);
    const XServer::Asked statesAsked = x.ask(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const XServer::Asked icccmAsked = x.ask(window, "WM_STATE", x.atom("WM_STATE"));
    const XServer::Asked extentsAsked = x.askFrameExtents(window);
    auto attributes = own(xcb_get_window_attributes_reply(c, attributesAsked, nullptr));
    auto geometry = own(xcb_get_geometry_reply(c, geometryAsked, nullptr));
    const std::vector<std::uint32_t> states = x.cardinals(statesAsked);
    const std::vector<std::uint32_t> icccm = x.cardinals(icccmAsked);
    const std::optional<QMargins> extents = x.frameExtents(extentsAsked);

    windowing::WindowFacts facts;
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry)
        return facts;
    const xcb_window_t root = geometry->root;
    auto at = own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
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

    static FrameWindowSeen lastSettled;
    std::optional<FrameWindow> frameWindow;
    if (extents)
        facts.frame = *extents;
    else if ((frameWindow = frameWindowOf(x, window, root, facts.client)))
        facts.frame = frameWindow->margins;
    // While a window manager builds its frame, the frame window can be smaller than the client.
    facts.settled = facts.frame.left() >= 0 && facts.frame.top() >= 0 && facts.frame.right() >= 0 && facts.frame.bottom() >= 0;
    if (frameWindow && facts.settled) {
        if (frameWindowBehind(lastSettled, window, frameWindow->rect, facts.client.size()))
            facts.settled = false;
        else
            lastSettled = {window, frameWindow->rect, facts.client.size()};
    }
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

class PropertyWatch : public windowing::FrameWatch, public QAbstractNativeEventFilter {
public:
    PropertyWatch(QWindow* window, std::function<void()> changed) : window_(window), changed_(std::move(changed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PropertyWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)  // the top bit marks sent events
            return false;
        if (static_cast<const xcb_property_notify_event_t*>(message)->window == window_->winId())
            changed_();
        return false;
    }

private:
    QWindow* window_;
    std::function<void()> changed_;
};

}  // namespace

std::optional<windowing::WindowFacts> x11Facts(QWindow* window)
{
    xcb_connection_t* c = xConnection(window);
    if (!c)
        return std::nullopt;
    return factsOf(XServer(c), static_cast<xcb_window_t>(window->winId()));
}

std::unique_ptr<windowing::FrameWatch> watchX11Properties(QWindow* window, std::function<void()> changed)
{
    return std::make_unique<PropertyWatch>(window, std::move(changed));
}

struct X11FrameEstimate::Asking {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;
};

X11FrameEstimate::X11FrameEstimate() = default;

X11FrameEstimate::~X11FrameEstimate()
{
    Take();
}

void X11FrameEstimate::Ask(const QByteArray& name)
{
    if (asking_)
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
}

std::optional<QMargins> X11FrameEstimate::Take()
{
    if (!asking_)
        return std::nullopt;
    xcb_connection_t* c = asking_->c;
    const XServer x(c);
    const std::optional<QMargins> frame =
        x.frameExtents({xcb_get_property(c, 0, asking_->window, asking_->extents, XCB_ATOM_CARDINAL, 0, 4), XCB_ATOM_CARDINAL});
    xcb_destroy_window(c, asking_->window);
    xcb_disconnect(c);
    asking_.reset();
    return frame;
}
