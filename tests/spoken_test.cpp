// What the window tells a screen reader, checked through the accessibility interfaces after clicks
// through the window: every answer button's description, and the one announcement each click
// makes. The sentences are written here from the exercise's own table, not taken from the program.

#include "bridge.h"
#include "form1.h"
#include "style.h"

#include <QAccessible>
#include <QTest>
#include <QWindow>

#include <map>
#include <memory>

namespace {

// The six sentences around their gaps, as the window shows them.
const std::map<int, std::pair<QString, QString>> sentences{
    {1, {"Das", "Anna"}},       {2, {"Das", "Rudi und Otto"}},     {3, {"", "das Uli?"}},
    {4, {"", "das Lene und Anton?"}}, {5, {"", "das ist nicht Ada."}}, {6, {"", "das ist Hanna."}},
};
const QStringList captions{"ist", "sind", "ist", "sind", "ist", "sind", "ist", "sind", "Ja", "Nein", "Ja", "Nain"};
const QString hint = QStringLiteral(" Нажатие вставит это слово в пропуск.");

// The sentence after its number, with a full stop where it has no mark of its own at the end.
QString numbered(int q, const QString& sentence)
{
    const bool ended = sentence.endsWith('.') || sentence.endsWith('?');
    return QStringLiteral("Предложение %1. %2%3").arg(q).arg(sentence, ended ? "" : ".");
}

QString withGap(int q)
{
    const auto& [before, after] = sentences.at(q);
    return numbered(q, (before.isEmpty() ? QString() : before + ", ") + "пропуск, " + after);
}

QString completed(int q, int button)
{
    const auto& [before, after] = sentences.at(q);
    return numbered(q, (before.isEmpty() ? QString() : before + " ") + captions.at(button - 1) + " " + after);
}

// Where a pupil clicks: the answer buttons at home, and the commands.
QPoint homeOf(int button)
{
    const int q = (button + 1) / 2;
    return QRect(button % 2 ? 72 : 184, 72 + 64 * (q - 1), 65, 17).center();
}
const QPoint ok = QRect(328, 392, 75, 25).center();
const QPoint review = QRect(416, 392, 209, 25).center();
const QPoint sentenceLabel(80, 48);  // on "Das" of the first sentence

using Clicks = QList<QPoint>;

}  // namespace

class SpokenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    QWidget* announcer = nullptr;
    int announcements = 0;

    QWidget* window() const { return widgetOf(*form); }

    QAccessibleInterface* accessibleOf(const char* name)
    {
        TControl* control = form->FindControl(name);
        if (!control)
            qFatal("no control %s in the window", name);
        return QAccessible::queryAccessibleInterface(widgetOf(*control));
    }

    QString description(int button) { return accessibleOf(qPrintable(QStringLiteral("BitBtn%1").arg(button)))->text(QAccessible::Description); }

    // The announcement as a screen reader finds it: the window's one notification.
    QString announced()
    {
        QAccessibleInterface* notification = nullptr;
        QAccessibleInterface* accessibleWindow = QAccessible::queryAccessibleInterface(window());
        for (int i = 0; i < accessibleWindow->childCount(); ++i)
            if (accessibleWindow->child(i)->role() == QAccessible::Notification) {
                if (notification)
                    qFatal("more than one notification");
                notification = accessibleWindow->child(i);
            }
        return notification && !notification->state().invisible ? notification->text(QAccessible::Name) : QString();
    }

    void clickAll(const Clicks& clicks)
    {
        for (QPoint p : clicks)
            QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, p);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == announcer && event->type() == QEvent::Show)
            ++announcements;
        return false;
    }

private slots:
    void init()
    {
        UseProgramStyle();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        window()->show();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QAccessibleInterface* accessibleWindow = QAccessible::queryAccessibleInterface(window());
        for (int i = 0; i < accessibleWindow->childCount(); ++i)
            if (accessibleWindow->child(i)->role() == QAccessible::Notification)
                announcer = static_cast<QWidget*>(accessibleWindow->child(i)->object());
        QVERIFY(announcer);
        announcements = 0;
        announcer->installEventFilter(this);
    }
    void cleanup()
    {
        form.reset();
        Form1 = nullptr;
        announcer = nullptr;
    }

    // At start every answer button tells its sentence with the gap, and what a press does; the
    // two buttons of a question say the same, so nothing gives the right one away.
    void descriptionAtStart_data()
    {
        QTest::addColumn<int>("button");
        for (int b = 1; b <= 12; ++b)
            QTest::addRow("BitBtn%d", b) << b;
    }
    void descriptionAtStart()
    {
        QFETCH(int, button);
        QCOMPARE(description(button), withGap((button + 1) / 2) + hint);
        QCOMPARE(announced(), QString());
    }

    // Each click on an answer button or a command is told once, at once, whether or not it changes the board.
    void announcement_data()
    {
        QTest::addColumn<Clicks>("clicks");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("times");
        QTest::addRow("the right word") << Clicks{homeOf(1)} << completed(1, 1) << 1;
        QTest::addRow("the wrong word, right of the pair") << Clicks{homeOf(6)} << completed(3, 6) << 1;
        QTest::addRow("the chosen word again, now in its gap") << Clicks{homeOf(10), QRect(72, 296, 65, 17).center()}
                                                             << completed(5, 10) << 2;
        QTest::addRow("a sentence's word is no button") << Clicks{sentenceLabel} << QString() << 0;
        QTest::addRow("grading with nothing answered") << Clicks{ok} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!") << 1;
        QTest::addRow("grading again after five right")
            << Clicks{ok, homeOf(1), homeOf(4), homeOf(5), homeOf(8), homeOf(10), ok} << QStringLiteral("ХОРОШО!") << 7;
        QTest::addRow("the review, sentence by sentence")
            << Clicks{homeOf(1), homeOf(3), homeOf(6), homeOf(8), homeOf(9), ok, review}
            << QStringList{completed(1, 1) + " Верно.", completed(2, 3) + " Ошибка.", completed(3, 6) + " Ошибка.",
                           completed(4, 8) + " Верно.", completed(5, 9) + " Ошибка.", withGap(6) + " Ошибка."}
                   .join(' ')
            << 7;
    }
    void announcement()
    {
        QFETCH(Clicks, clicks);
        QFETCH(QString, said);
        QFETCH(int, times);
        clickAll(clicks);
        QCOMPARE(announcements, times);
        QCOMPARE(announced(), said);
    }

    // The descriptions follow the board: a chosen button says its completed sentence, and after
    // the review the mark beside it; an open question still says what a press does.
    void descriptionFollowsTheBoard_data()
    {
        QTest::addColumn<Clicks>("clicks");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("description");
        QTest::addRow("chosen") << Clicks{homeOf(2)} << 2 << completed(1, 2);
        QTest::addRow("the other question stays open") << Clicks{homeOf(2)} << 3 << withGap(2) + hint;
        QTest::addRow("graded, not reviewed") << Clicks{homeOf(4), ok} << 4 << completed(2, 4);
        QTest::addRow("reviewed, right") << Clicks{homeOf(4), ok, review} << 4 << completed(2, 4) + " Верно.";
        QTest::addRow("reviewed, wrong") << Clicks{homeOf(7), ok, review} << 7 << completed(4, 7) + " Ошибка.";
        QTest::addRow("reviewed, open") << Clicks{ok, review} << 12 << withGap(6) + " Ошибка." + hint;
        // The cross stays beside it, and the tick lies above it after the next review.
        QTest::addRow("answered after the review") << Clicks{ok, review, homeOf(11)} << 11 << completed(6, 11) + " Ошибка.";
        QTest::addRow("reviewed again") << Clicks{ok, review, homeOf(11), review} << 11 << completed(6, 11) + " Верно.";
    }
    void descriptionFollowsTheBoard()
    {
        QFETCH(Clicks, clicks);
        QFETCH(int, button);
        QFETCH(QString, description);
        clickAll(clicks);
        QCOMPARE(this->description(button), description);
    }

    // The announcer is never seen and never takes the focus or a click.
    void announcerIsNotSeen()
    {
        clickAll({homeOf(1), ok});
        QVERIFY(announcer->isVisible());
        QVERIFY(announcer->geometry().isEmpty());
        QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
        const QImage shown = window()->grab().toImage();
        announcer->hide();
        QCOMPARE(window()->grab().toImage(), shown);
    }
};

QTEST_MAIN(SpokenTest)
#include "spoken_test.moc"
