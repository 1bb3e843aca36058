// Starts one program under the running X server and watches it from outside, through the server
// and /proc only. It prints one line of name=value pairs:
//
//   mapped_ms   fork to the first moment one of the program's windows (_NET_WM_PID) is viewable,
//               taken from MapNotify events on the root and on the program's windows
//   content_ms  fork to the first poll at which the whole window shows what it still shows once it
//               has settled (1.5 s later), but for one area left out (-ignore: where the focus ring
//               comes when the window manager activates the window); polled with GetImage
//   polls       how many times the window was read, and poll_ms the mean time between two reads
//   pss_kb      proportional set size from /proc/PID/smaps_rollup, after the idle period
//   uss_kb      its private part then (Private_Clean + Private_Dirty), which no other process shares
//   dirty_kb    Private_Dirty alone: the pages the process itself has written, which neither the
//               page cache nor other processes mapping the same libraries move
//   rss_kb      resident set size then; hwm_kb the peak resident set size (VmHWM)
//   ctxsw       voluntary + involuntary context switches of all threads during the idle period
//   frame       the frame extents the window manager put around the window (_NET_FRAME_EXTENTS)
//   outer       the frame's outer geometry on the screen, x,y,w,h
//   probe_before, probe_settled   the colour of the probe pixel at the mapping and once settled
//
// usage: bench_xwatch [-probe X,Y] [-ignore X,Y,W,H] [-settle SECONDS] [-idle SECONDS] -- PROGRAM [ARGS...]

#include <xcb/xcb.h>

#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench_xwatch: %s\n", what);
    std::exit(2);
}

xcb_connection_t* c;
xcb_window_t root;
pid_t child = -1;

void killChild()
{
    if (child <= 0)
        return;
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = -1;
            return;
        }
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
}

void onSignal(int)
{
    killChild();
    _exit(3);
}

xcb_atom_t atom(const char* name)
{
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    if (!r)
        fail("intern_atom");
    xcb_atom_t a = r->atom;
    free(r);
    return a;
}

std::vector<uint32_t> cardinals(xcb_window_t w, xcb_atom_t property)
{
    std::vector<uint32_t> out;
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_CARDINAL, 0, 16), nullptr);
    if (r && r->format == 32) {
        auto* v = static_cast<uint32_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return out;
}

bool viewable(xcb_window_t w)
{
    auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return v;
}

// The pixel at (x, y) of window w, 0x00RRGGBB; -1 if it cannot be read.
long pixel(xcb_window_t w, int x, int y)
{
    auto* r = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, x, y, 1, 1, ~0u), nullptr);
    if (!r)
        return -1;
    long v = -1;
    if (xcb_get_image_data_length(r) >= 4) {
        uint32_t p;
        std::memcpy(&p, xcb_get_image_data(r), 4);
        v = p & 0xffffff;
    }
    free(r);
    return v;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The window's content as far as it is compared: its size and its pixels (32 bits each at depth
// 24), with the ignored area cleared. Empty if it cannot be read.
std::vector<uint8_t> snapshot(xcb_window_t w, int width, int height, const Rect& ignore)
{
    auto* r = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u),
                                  nullptr);
    if (!r)
        return {};
    const uint8_t* data = xcb_get_image_data(r);
    const std::size_t length = static_cast<std::size_t>(xcb_get_image_data_length(r));
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), &width, 4);
    std::memcpy(out.data() + 4, &height, 4);
    out.insert(out.end(), data, data + length);
    free(r);
    if (length != static_cast<std::size_t>(width) * height * 4)
        fail("the window is not 32 bits a pixel");
    for (int y = std::max(ignore.y, 0); y < std::min(ignore.y + ignore.h, height); ++y)
        for (int x = std::max(ignore.x, 0); x < std::min(ignore.x + ignore.w, width); ++x)
            std::memset(out.data() + 8 + (static_cast<std::size_t>(y) * width + x) * 4, 0, 4);
    return out;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long field(const std::string& text, const char* name)
{
    const auto at = text.find(name);
    if (at == std::string::npos)
        return -1;
    return std::strtol(text.c_str() + at + std::strlen(name), nullptr, 10);
}

// Voluntary + involuntary context switches summed over the threads of pid, and their count.
long contextSwitches(pid_t pid, int* threads)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return -1;
    long sum = 0;
    *threads = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string s = slurp(dir + "/" + e->d_name + "/status");
        sum += field(s, "voluntary_ctxt_switches:") + field(s, "nonvoluntary_ctxt_switches:");
        ++*threads;
    }
    closedir(d);
    return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    int probeX = 78, probeY = 80;
    Rect ignore;
    double settleS = 1.5, idleS = 5;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "-probe" && i + 1 < argc)
            std::sscanf(argv[++i], "%d,%d", &probeX, &probeY);
        else if (a == "-ignore" && i + 1 < argc)
            std::sscanf(argv[++i], "%d,%d,%d,%d", &ignore.x, &ignore.y, &ignore.w, &ignore.h);
        else if (a == "-settle" && i + 1 < argc)
            settleS = std::atof(argv[++i]);
        else if (a == "-idle" && i + 1 < argc)
            idleS = std::atof(argv[++i]);
        else
            fail("usage: bench_xwatch [-probe X,Y] [-ignore X,Y,W,H] [-settle S] [-idle S] -- PROGRAM [ARGS...]");
    }
    if (i >= argc)
        fail("no program given");

    // Each read of the window is a reply of about a megabyte: kept on the heap rather than mapped
    // and unmapped each time, so that a read costs the same for every program watched.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);

    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("cannot open the display");
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &rootMask);
    // The pointer out of the window's way, so that nothing in it is hovered.
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, 0, 0);
    const xcb_atom_t netWmPid = atom("_NET_WM_PID");
    const xcb_atom_t frameExtents = atom("_NET_FRAME_EXTENTS");
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    signal(SIGHUP, onSignal);

    const double t0 = nowMs();
    child = fork();
    if (child < 0)
        fail("fork");
    if (child == 0) {
        execv(argv[i], argv + i);
        std::perror("exec");
        _exit(127);
    }

    // Until one of the child's windows is viewable. Each new window is asked once for its
    // _NET_WM_PID, when it is set; on each MapNotify only the child's windows are looked at.
    std::set<xcb_window_t> ours;
    xcb_window_t window = 0;
    double mapped = -1;
    const int fd = xcb_get_file_descriptor(c);
    auto checkMapped = [&](double t) {
        for (xcb_window_t w : ours)
            if (viewable(w)) {
                window = w;
                mapped = t - t0;
                return;
            }
    };
    while (!window) {
        if (nowMs() - t0 > 20000) {
            killChild();
            fail("no window within 20 s");
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            child = -1;
            fail("the program ended before showing a window");
        }
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        const double t = nowMs();
        const int type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* ce = reinterpret_cast<xcb_create_notify_event_t*>(e);
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c, ce->window, XCB_CW_EVENT_MASK, &mask);
            // The property may have been set before the mask took effect.
            const auto pids = cardinals(ce->window, netWmPid);
            if (!pids.empty() && static_cast<pid_t>(pids[0]) == child)
                ours.insert(ce->window);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* pe = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (pe->atom == netWmPid && !ours.count(pe->window)) {
                const auto pids = cardinals(pe->window, netWmPid);
                if (!pids.empty() && static_cast<pid_t>(pids[0]) == child)
                    ours.insert(pe->window);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            checkMapped(t);
        }
        free(e);
    }

    // The window from the mapping on, until it has settled: each change of its content, timed. Its
    // size is followed through ConfigureNotify, which its event mask already asks for.
    int width = 0, height = 0;
    {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        if (!g)
            fail("get_geometry");
        width = g->width;
        height = g->height;
        free(g);
    }
    std::vector<std::pair<double, std::vector<uint8_t>>> changes;
    const long before = pixel(window, probeX, probeY);
    changes.emplace_back(mapped, snapshot(window, width, height, ignore));
    long polls = 1;
    const double settleUntil = nowMs() + settleS * 1000;
    while (nowMs() < settleUntil) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                const auto* ce = reinterpret_cast<xcb_configure_notify_event_t*>(e);
                if (ce->window == window) {
                    width = ce->width;
                    height = ce->height;
                }
            }
            free(e);
        }
        std::vector<uint8_t> now = snapshot(window, width, height, ignore);
        const double t = nowMs() - t0;
        ++polls;
        if (now != changes.back().second)
            changes.emplace_back(t, std::move(now));
        usleep(200);
    }
    const double pollMs = (nowMs() - t0 - mapped) / static_cast<double>(polls);
    const long settled = pixel(window, probeX, probeY);
    double content = -1;
    for (const auto& [t, image] : changes)
        if (image == changes.back().second) {
            content = t;
            break;
        }
    // If the window already showed its settled content at the first look, the paint came before
    // it: content_ms is then the mapping time. bench/run checks that the probe's settled colour is
    // the program's own (light, on the black screen left by the previous run), not what lay there.

    // Where the window manager put it.
    std::vector<uint32_t> frame = cardinals(window, frameExtents);
    frame.resize(4, 0);
    int outerX = 0, outerY = 0, outerW = 0, outerH = 0;
    {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        auto* tr = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
        if (g && tr) {
            outerX = tr->dst_x - static_cast<int>(frame[0]);
            outerY = tr->dst_y - static_cast<int>(frame[2]);
            outerW = g->width + frame[0] + frame[1];
            outerH = g->height + frame[2] + frame[3];
        }
        free(g);
        free(tr);
    }

    // Idle: nothing happens on the display while the context switches are counted.
    int threads = 0;
    const long switchesBefore = contextSwitches(child, &threads);
    usleep(static_cast<useconds_t>(idleS * 1e6));
    int threadsAfter = 0;
    const long switchesAfter = contextSwitches(child, &threadsAfter);

    const std::string pid = std::to_string(child);
    const std::string rollup = slurp("/proc/" + pid + "/smaps_rollup");
    const long pss = field(rollup, "Pss:");
    const long dirty = field(rollup, "Private_Dirty:");
    const long uss = field(rollup, "Private_Clean:") + dirty;
    const std::string status = slurp("/proc/" + pid + "/status");
    const long rss = field(status, "VmRSS:");
    const long hwm = field(status, "VmHWM:");
    killChild();

    std::printf("mapped_ms=%.3f content_ms=%.3f polls=%ld poll_ms=%.3f pss_kb=%ld uss_kb=%ld dirty_kb=%ld rss_kb=%ld "
                "hwm_kb=%ld ctxsw=%ld threads=%d frame=%u,%u,%u,%u outer=%d,%d,%d,%d probe_before=%06lx "
                "probe_settled=%06lx changes=%zu\n",
                mapped, content, polls, pollMs, pss, uss, dirty, rss, hwm, switchesAfter - switchesBefore, threadsAfter,
                frame[0], frame[2], frame[1], frame[3], outerX, outerY, outerW, outerH, before & 0xffffff,
                settled & 0xffffff, changes.size() - 1);
    xcb_disconnect(c);
    return 0;
}
