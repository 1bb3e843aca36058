// The long run: 100,000 clicks and keys on one window (all six answers first, then gradings,
// reviews, clicks on every part of the window and keys, over and over) must leave the heap where
// it stood after the first 1,000.
//
// What is measured is the heap in use, not the resident size: the resident size also holds freed
// memory the allocator keeps for later and pages of shared libraries touched for the first time,
// and it moves in whole pages, so it would hide a small leak and show growth where there is none.
// In a plain build that is glibc's count of bytes in allocated chunks (mallinfo2: uordblks for the
// heap proper plus hblkhd for the chunks it maps on their own). Under AddressSanitizer malloc is
// the sanitizer's and mallinfo2 says nothing, so there the sanitizer's own count of bytes allocated
// and not yet freed is used; memory waiting in its quarantine counts as freed there, as it should.
//
//   LORVANTE_MEMORY_OPERATIONS  the length of the run (100000); the first measure is at 1,000
//   LORVANTE_MEMORY_SEED        the seed of the random operations

#include "driver.h"
#include "exercise.h"
#include "style.h"

#include <QApplication>

#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__) || defined(LORVANTE_SANITIZED)
// From the sanitizer's run-time library (GCC does not ship the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#define LORVANTE_HEAP_FROM_SANITIZER 1
#else
#include <malloc.h>
#endif

namespace {

constexpr unsigned long long Warmup = 1000;

// A small allowance for what is allocated, at either measure, by things other than the window's
// work: Qt's and the test's own bookkeeping in flight between two events, an allocator's rounding.
// The growth seen in practice is about 2 KiB, and it does not rise with the length of the run.
// 16 KiB is far below what a leak of one allocation of the smallest size (16 bytes to the
// caller, at least 32 in the heap) every hundred operations would leave after the 99,000
// operations between the measures: 99,000 / 100 * 32 bytes = 31 KiB (such a leak, tried, showed
// 63 KiB); any leak on every click, key, grading or review is far larger still.
constexpr long long Tolerance = 16 * 1024;

long long heapInUse()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
#ifdef LORVANTE_HEAP_FROM_SANITIZER
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UseProgramStyle();

    const unsigned long long operations = drive::envNumber("LORVANTE_MEMORY_OPERATIONS", 100000);
    const unsigned long long seed = drive::envNumber("LORVANTE_MEMORY_SEED", 7);

    drive::Window window;
    if (!window.ok()) {
        say(window.problem());
        return 1;
    }
    exercise::Model model;
    drive::EventSource source(seed);
    std::mt19937_64 sides(seed);

    long long afterWarmup = 0;
    for (unsigned long long i = 1; i <= operations; ++i) {
        drive::Event e;
        if (i <= exercise::Questions) {
            // The six answers first, each on a side of the seed's choosing.
            const int button = 2 * static_cast<int>(i) - static_cast<int>(sides() % 2);
            e.at = QRect(exercise::homeOf(button), exercise::AnswerSize).center();
            e.aim = exercise::answerName(button);
        } else {
            do
                e = source.next(window, model);
            while (e.kind == drive::Event::Resize);  // the window keeps its size: see above
        }
        window.apply(e, model);
        if (i % 100 == 0 || i <= exercise::Questions) {
            if (const QStringList d = window.differences(model); !d.isEmpty()) {
                say(QStringLiteral("after operation %1 (%2) the window differs from the model:").arg(i).arg(e.text()));
                for (const QString& line : d)
                    say(QStringLiteral("  ") + line);
                return 1;
            }
        }
        if (i == Warmup)
            afterWarmup = heapInUse();
        if (i > Warmup && i % 10000 == 0)
            say(QStringLiteral("after %1 operations: %2 bytes more than after %3")
                    .arg(i).arg(heapInUse() - afterWarmup).arg(Warmup));
    }
    if (model.focusChain().size() != 6 + 3) {
        say(QStringLiteral("the run did not answer every question and grade"));
        return 1;
    }
    const long long atEnd = heapInUse();
    const long long growth = atEnd - afterWarmup;
    say(QStringLiteral("heap in use (%1): %2 bytes after %3 operations, %4 after %5: %6 bytes more (allowed %7)")
            .arg(
#ifdef LORVANTE_HEAP_FROM_SANITIZER
                QStringLiteral("the sanitizer's count")
#else
                QStringLiteral("mallinfo2")
#endif
                    )
            .arg(afterWarmup)
            .arg(Warmup)
            .arg(atEnd)
            .arg(operations)
            .arg(growth)
            .arg(Tolerance));
    return growth <= Tolerance ? 0 : 1;
}
