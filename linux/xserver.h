#pragma once

// Questions to an X server over an xcb connection: atoms by name, each asked of the server once,
// and window properties asked first and read later, so that several go in one round trip. It
// owns nothing: the connection stays its maker's.

#include <QMargins>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

template <class Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes a reply xcb allocated, to be freed when it goes.
template <class Reply>
XReply<Reply> own(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

class XServer {
public:
    explicit XServer(xcb_connection_t* connection) : connection_(connection) {}

    xcb_connection_t* connection() const { return connection_; }

    // Each name is asked of the server once, and all the names of one call in one round trip: the
    // form asks its questions on every step of the window manager's framing, with the first paint
    // waiting behind.
    void intern(std::initializer_list<const char*> names) const;
    xcb_atom_t atom(const char* name) const;

    // A property asked for, its value to be taken later.
    struct Asked {
        xcb_get_property_cookie_t cookie;
        xcb_atom_t type;
    };
    Asked ask(xcb_window_t window, const char* property, xcb_atom_t type) const;
    // The 32-bit values of a property asked for, or none where it is missing or of another type.
    std::vector<std::uint32_t> cardinals(Asked asked) const;
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* property, xcb_atom_t type) const;
    std::string utf8(xcb_window_t window, const char* property) const;

    // The frame as the window manager gives it in a window's _NET_FRAME_EXTENTS, if it does.
    Asked askFrameExtents(xcb_window_t window) const;
    std::optional<QMargins> frameExtents(Asked asked) const;

    // The name of the running window manager, as it gives it on its _NET_SUPPORTING_WM_CHECK window.
    std::string windowManagerName(xcb_window_t root) const;

private:
    xcb_connection_t* connection_;
};
