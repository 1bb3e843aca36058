// In process, on the offscreen platform: how long from a click on an answer button to the board
// painted again. For each of many fresh windows it clicks one answer button through the window
// (the event goes in where the platform's mouse events go in), then runs the event loop until the
// window's UpdateRequest has been handled, which is where the widgets paint their dirty regions
// into the backing store and the backing store is flushed to the window; if further
// UpdateRequests follow within 50 ms the last one counts. Prints p50, p90, p99 and max, in ms.
//
// usage: QT_QPA_PLATFORM=offscreen bench_click [WINDOWS]

#include "application.h"
#include "bridge.h"
#include "form1.h"
#include "layout.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the program's window has handled an UpdateRequest: the window handles it here, in
// the filter, so that the time taken is the time after it.
class Watched : public QObject {
public:
    Clock::time_point lastUpdate{};
    int updates = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::UpdateRequest)
            return false;
        watched->event(e);
        lastUpdate = Clock::now();
        ++updates;
        return true;
    }
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const double at = p * (v.size() - 1);
    const auto lo = static_cast<std::size_t>(at);
    const auto hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - lo);
}

// Runs the event loop until no UpdateRequest has come for `quiet` ms, at most `limit` ms.
void settle(Watched& watched, int quiet, int limit)
{
    QElapsedTimer timer;
    timer.start();
    int seen = watched.updates;
    qint64 since = 0;
    while (timer.elapsed() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (watched.updates != seen) {
            seen = watched.updates;
            since = timer.elapsed();
        } else if (timer.elapsed() - since >= quiet) {
            return;
        }
    }
}

QImage grab(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

}  // namespace

int main(int argc, char** argv)
{
    const int windows = argc > 1 ? std::atoi(argv[1]) : 300;
    TApplication application;
    Application->Initialize();

    std::vector<double> total, handler;
    int extraUpdates = 0;
    bool checked = false;
    for (int n = 0; n < windows; ++n) {
        auto* form = new TForm1;
        Form1 = form;
        QWidget* window = widgetOf(*form);
        Watched watched;
        window->installEventFilter(&watched);
        window->show();
        if (!QTest::qWaitForWindowExposed(window)) {
            std::fprintf(stderr, "bench_click: the window was not exposed\n");
            return 2;
        }
        settle(watched, 30, 2000);  // the first paint and any refit are done

        // Answer buttons in turn, first of each pair: BitBtn1, 3, 5, ... and then the second ones.
        const int k = n % 12;
        const int number = k < 6 ? 2 * k + 1 : 2 * (k - 6) + 2;
        const layout::Row* row = nullptr;
        int seen = 0;
        for (const layout::Row& r : layout::controls)
            if (r.shows.what == layout::Shows::AnswerButton && ++seen && r.shows.number == number)
                row = &r;
        const QPoint centre(row->left + row->width / 2, row->top + row->height / 2);
        const QImage before = checked ? QImage() : grab(window);

        const int updatesBefore = watched.updates;
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
        const Clock::time_point clicked = Clock::now();
        while (watched.updates == updatesBefore && ms(Clock::now() - start) < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (watched.updates == updatesBefore) {
            std::fprintf(stderr, "bench_click: no repaint after the click\n");
            return 2;
        }
        settle(watched, 50, 1000);
        extraUpdates += watched.updates - updatesBefore - 1;
        total.push_back(ms(watched.lastUpdate - start));
        handler.push_back(ms(clicked - start));

        if (!checked) {
            // Once: the repaint is real, the button's old place on the screen has changed.
            const QImage after = grab(window);
            if (before.isNull() || after.isNull() || before.pixel(centre) == after.pixel(centre)) {
                std::fprintf(stderr, "bench_click: the clicked button's place did not change on the screen\n");
                return 2;
            }
            checked = true;
        }
        delete form;
        Form1 = nullptr;
        QCoreApplication::processEvents();
    }

    std::printf("windows=%d p50_ms=%.3f p90_ms=%.3f p99_ms=%.3f max_ms=%.3f first_ms=%.3f "
                "handler_p50_ms=%.3f handler_p99_ms=%.3f extra_updates=%d\n",
                windows, percentile(total, 0.5), percentile(total, 0.9), percentile(total, 0.99),
                *std::max_element(total.begin(), total.end()), total.front(), percentile(handler, 0.5),
                percentile(handler, 0.99), extraUpdates);
    return 0;
}
