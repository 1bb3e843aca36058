// The model-based random test of the window: seeded sequences of random clicks, keys and resizes
// against a real window, and after every event what the window shows is compared with the model.
//
//   LORVANTE_FUZZ_SEED       the first sequence's seed (sequence i runs with seed + i)
//   LORVANTE_FUZZ_SEQUENCES  how many sequences, each on a new window (10)
//   LORVANTE_FUZZ_EVENTS     events per sequence (3000)
//
// A failing sequence is told with its seed, the event's index, the last events before it and
// every difference; it runs again on its own with LORVANTE_FUZZ_SEED=<seed> LORVANTE_FUZZ_SEQUENCES=1.

#include "driver.h"
#include "exercise.h"
#include "style.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <deque>

namespace {

constexpr unsigned long long DefaultSeed = 20240611;
constexpr std::size_t LogLength = 20;

// What the sequences did, to show that they reach every part of the window.
struct Tally {
    unsigned long long clicksOnButtons = 0, clicksElsewhere = 0, keys = 0, resizes = 0;
    unsigned long long answers = 0, gradings = 0, reviews = 0, allAnswered = 0;
    std::array<unsigned long long, 7> gradedWith{};  // gradings by the number of right answers
} tally;

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

// One sequence on a new window; whether the window agreed with the model all along.
bool runSequence(unsigned long long seed, unsigned long long events)
{
    drive::Window window;
    if (!window.ok()) {
        say(QStringLiteral("seed %1: %2").arg(seed).arg(window.problem()));
        return false;
    }
    exercise::Model model;
    drive::EventSource source(seed);
    std::deque<QString> log;
    auto fail = [&](unsigned long long index, const QStringList& differences) {
        say(QStringLiteral("\nseed %1: the window differs from the model after event %2 of %3")
                .arg(seed).arg(index).arg(events));
        say(QStringLiteral("  rerun: LORVANTE_FUZZ_SEED=%1 LORVANTE_FUZZ_SEQUENCES=1 LORVANTE_FUZZ_EVENTS=%2")
                .arg(seed).arg(index));
        say(QStringLiteral("  the last events:"));
        unsigned long long first = index + 1 - log.size();
        for (const QString& line : log)
            say(QStringLiteral("    #%1 %2").arg(first++).arg(line));
        say(QStringLiteral("  expected vs seen:"));
        for (const QString& d : differences)
            say(QStringLiteral("    ") + d);
        return false;
    };

    if (const QStringList d = window.differences(model); !d.isEmpty()) {
        log.push_back(QStringLiteral("(the window as it starts)"));
        return fail(0, d);
    }
    for (unsigned long long i = 1; i <= events; ++i) {
        const drive::Event e = source.next(window, model);
        const QString aimedAt = e.isMouse() ? model.buttonAt(e.at) : QString();
        log.push_back(e.text() + (e.isMouse()
                                      ? QStringLiteral(" -> %1").arg(aimedAt.isEmpty() ? "no button" : aimedAt)
                                      : QStringLiteral(" with the focus on %1").arg(model.focus)));
        if (log.size() > LogLength)
            log.pop_front();
        const exercise::Model before = model;
        window.apply(e, model);
        if (e.isMouse())
            ++(aimedAt.isEmpty() ? tally.clicksElsewhere : tally.clicksOnButtons);
        else if (e.kind == drive::Event::Resize)
            ++tally.resizes;
        else
            ++tally.keys;
        const bool byKey = e.kind == drive::Event::Space || e.kind == drive::Event::Enter ||
                           e.kind == drive::Event::Return;
        const QString pressed = e.kind == drive::Event::Slide && before.buttonAt(e.to) != aimedAt ? QString()
                                : e.isMouse()                                                  ? aimedAt
                                : byKey                                                        ? before.focus
                                                                                               : QString();
        tally.answers += before.chosen != model.chosen;
        if (pressed == QLatin1String("Button2")) {
            ++tally.gradings;
            ++tally.gradedWith[model.correctCount()];
        }
        tally.reviews += pressed == QLatin1String("Button3");
        if (const QStringList d = window.differences(model); !d.isEmpty())
            return fail(i, d);
    }
    tally.allAnswered += model.focusChain().size() == 6 + 3;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UseProgramStyle();

    const unsigned long long seed = drive::envNumber("LORVANTE_FUZZ_SEED", DefaultSeed);
    const unsigned long long sequences = drive::envNumber("LORVANTE_FUZZ_SEQUENCES", 10);
    const unsigned long long events = drive::envNumber("LORVANTE_FUZZ_EVENTS", 3000);

    unsigned long long failed = 0;
    for (unsigned long long s = 0; s < sequences; ++s)
        if (!runSequence(seed + s, events))
            ++failed;
    std::fprintf(stderr, "%llu of %llu sequences of %llu events (seeds %llu to %llu) agreed with the model\n",
                 sequences - failed, sequences, events, seed, seed + sequences - 1);
    std::fprintf(stderr,
                 "%llu clicks on buttons, %llu elsewhere, %llu keys, %llu resizes; %llu answers given, "
                 "%llu gradings, %llu reviews; %llu sequences ended with every question answered\n",
                 tally.clicksOnButtons, tally.clicksElsewhere, tally.keys, tally.resizes, tally.answers,
                 tally.gradings, tally.reviews, tally.allAnswered);
    std::fprintf(stderr, "gradings with 0 to 6 right answers:");
    for (unsigned long long n : tally.gradedWith)
        std::fprintf(stderr, " %llu", n);
    std::fprintf(stderr, "\n");
    return failed == 0 ? 0 : 1;
}
