// The window as a pupil meets it: built from its layout, clicked and typed at through the window,
// and looked at pixel by pixel.

#include "form1.h"
#include "layout.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>
#include <set>
#include <vector>

namespace {

QWidget* control(QWidget* form, const char* name)
{
    auto* w = form->findChild<QWidget*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

QString answerName(int n) { return QStringLiteral("BitBtn%1").arg(n); }
QString markName(int n) { return QStringLiteral("SpeedButton%1").arg(n); }

// What a press of the named button does to a board.
void run(quiz::Board& board, const QString& button)
{
    if (button.startsWith("BitBtn"))
        board.answer(button.mid(6).toInt());
    else if (button == "Button2")
        board.grade();
    else if (button == "Button3")
        board.review();
    else
        qFatal("no operation for %s", qPrintable(button));
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct Colour {
    int r, g, b;
};

// How many pixels of `image` inside `rect` (logical coordinates) satisfy `test`.
template <class Test>
int countPixels(const QImage& image, QRect rect, Test test)
{
    const qreal dpr = image.devicePixelRatio();
    const QRect device(qRound(rect.x() * dpr), qRound(rect.y() * dpr), qRound(rect.width() * dpr), qRound(rect.height() * dpr));
    int n = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += test(Colour{c.red(), c.green(), c.blue()}) ? 1 : 0;
        }
    return n;
}

bool isBlack(Colour c) { return c.r == 0 && c.g == 0 && c.b == 0; }
bool isRed(Colour c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBrightGreen(Colour c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool isGreenish(Colour c) { return c.g > 100 && c.g > c.r + 40 && c.g > c.b + 40; }
bool isPaleRed(Colour c) { return c.r > 200 && c.g > 90 && c.g < 170 && c.b > 90 && c.b < 170; }
bool isBlue(Colour c) { return c.b > 150 && c.r < 80 && c.g < 80; }

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    void open()
    {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    QRect geometryOf(const char* name) { return control(form.get(), name)->geometry(); }

    // A click where the pupil sees the point: it reaches whatever the window has there.
    void clickAt(QPoint point) { QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, point); }
    void click(const QString& name) { clickAt(control(form.get(), qPrintable(name))->geometry().center()); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(form->windowHandle(), k, mods); }

    // The widgets show exactly `board`.
    void expectShows(const quiz::Board& board)
    {
        for (int n = 1; n <= 12; ++n) {
            QWidget* b = control(form.get(), qPrintable(answerName(n)));
            const quiz::ButtonState& s = board.answerButton(n);
            QCOMPARE(b->isVisible(), s.visible);
            QCOMPARE(b->pos(), QPoint(s.left, s.top));
            QCOMPARE(b->size(), QSize(65, 17));
            QCOMPARE(control(form.get(), qPrintable(markName(n)))->isVisible(), board.markVisible(n));
        }
        QCOMPARE(static_cast<QLabel*>(control(form.get(), "Label17"))->text(), qs(board.gradeText()));
        QCOMPARE(control(form.get(), "Button3")->isVisible(), board.reviewVisible());
    }

    void expectNoOverlap()
    {
        std::vector<QWidget*> shown;
        for (const layout::Row& row : layout::controls) {
            QWidget* w = control(form.get(), row.name);
            if (w->isVisible() && !w->size().isEmpty())
                shown.push_back(w);
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QVERIFY2(QRect(0, 0, 725, 482).contains(shown[i]->geometry()), qPrintable(shown[i]->objectName()));
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " overlaps " + shown[j]->objectName()));
        }
    }

private slots:
    void initTestCase()
    {
        UseProgramStyle();
        QCOMPARE(qApp->primaryScreen()->logicalDotsPerInch(), 96.0);
    }
    void init() { open(); }
    void cleanup()
    {
        form.reset();
        Form1 = nullptr;
    }

    // What must hold of every row of the layout on the built window.
    void everyControlIsBuiltFromItsRow()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("LORVANTE"));
        QCOMPARE(form->size(), QSize(725, 482));  // no frame here: the client area is the whole window
        QCOMPARE(form->palette().color(QPalette::Window), QColor(0, 0, 0));

        std::vector<std::pair<int, QWidget*>> tabbed;
        for (const layout::Row& row : layout::controls) {
            QWidget* w = control(form.get(), row.name);
            const QString where = QString::fromLatin1(row.name);
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(layout::kindName(row.control)));
            QCOMPARE(w->pos(), QPoint(row.left, row.top));
            if (auto* label = qobject_cast<QLabel*>(w)) {
                QCOMPARE(label->text(), QString::fromUtf8(row.caption));
                // A label sizes itself to its text and grows to the right; an empty one keeps its size.
                if (label->text().isEmpty()) {
                    QCOMPARE(label->size(), QSize(row.width, row.height));
                } else {
                    QCOMPARE(label->size(), label->sizeHint());
                    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
                }
            } else {
                QCOMPARE(w->size(), QSize(row.width, row.height));
            }
            if (auto* button = qobject_cast<QPushButton*>(w))
                QCOMPARE(button->text(), QString::fromUtf8(row.caption));
            const QFontInfo face(w->font());
            QVERIFY2(face.family() == QStringLiteral("DejaVu Sans Condensed"), qPrintable(where + ": " + face.family()));
            QCOMPARE(w->font().pixelSize(), row.font.Height);
            QCOMPARE(w->font().bold(), row.font.Bold);
            QCOMPARE(w->font().italic(), row.font.Italic);
            QVERIFY2(w->isVisible() == row.visible, qPrintable(where));
            QCOMPARE(w->focusPolicy(), row.tab == layout::NoTab ? Qt::NoFocus : Qt::StrongFocus);
            if (row.tab != layout::NoTab)
                tabbed.emplace_back(row.tab, w);
        }
        // The keyboard order is the table's, wrapping round.
        std::ranges::sort(tabbed);
        for (std::size_t i = 0; i < tabbed.size(); ++i) {
            QWidget* next = tabbed[i].second->nextInFocusChain();
            while (next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            QCOMPARE(next, tabbed[(i + 1) % tabbed.size()].second);
        }
    }

    void answerButtonsStartWhereTheBoardHasThem()
    {
        expectShows(quiz::Board{});
    }

    void nothingOverlapsAndEveryTextFits()
    {
        expectNoOverlap();  // at start
        for (int side : {0, 1}) {  // and with every sentence answered, all left or all right
            open();
            for (int q = 1; q <= 6; ++q)
                click(answerName(2 * q - 1 + side));
            click("Button2");
            expectNoOverlap();
        }
    }

    void clicksAnswerGradeAndReview_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("grade");
        QTest::addRow("nothing") << QStringList{} << QString();
        QTest::addRow("first_ist") << QStringList{"BitBtn1"} << QString();
        QTest::addRow("graded_empty") << QStringList{"Button2"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("reviewed_empty") << QStringList{"Button2", "Button3"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("all_right") << QStringList{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn11", "Button2", "Button3"}
                                   << QStringLiteral("ОТЛИЧНО!");
        QTest::addRow("five_right_nain") << QStringList{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn12", "Button2", "Button3"}
                                         << QStringLiteral("ХОРОШО!");
        QTest::addRow("three_right_three_open") << QStringList{"BitBtn2", "BitBtn4", "BitBtn5", "BitBtn8", "Button2"}
                                                << QStringLiteral("УДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("second_grade_rises") << QStringList{"BitBtn1", "BitBtn4", "Button2", "BitBtn5", "BitBtn8", "BitBtn10", "Button2"}
                                            << QStringLiteral("ХОРОШО!");
        QTest::addRow("review_adds_the_tick") << QStringList{"Button2", "Button3", "BitBtn11", "Button3"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("second_click_on_chosen") << QStringList{"BitBtn3", "BitBtn3", "Button2"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
    }

    // Each click lands on the named control where the pupil sees it; the window then shows the
    // board that the same operations give.
    void clicksAnswerGradeAndReview()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, grade);
        quiz::Board expected;
        for (const QString& name : clicks) {
            click(name);
            run(expected, name);
            expectShows(expected);
        }
        QCOMPARE(static_cast<QLabel*>(control(form.get(), "Label17"))->text(), grade);
    }

    void clicksBesideTheControlsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("onto");  // a control to click the middle of, or
        QTest::addColumn<QPoint>("point");  // a point of the window
        QTest::addRow("background") << QStringList{} << QString() << QPoint(500, 100);
        QTest::addRow("sentence") << QStringList{} << QStringLiteral("Label9") << QPoint();
        QTest::addRow("school_year") << QStringList{} << QStringLiteral("Label7") << QPoint();
        QTest::addRow("hidden_partner") << QStringList{"BitBtn1"} << QString() << QPoint(184 + 32, 72 + 8);
        QTest::addRow("old_home_of_moved") << QStringList{"BitBtn1"} << QString() << QPoint(72 + 32, 72 + 8);
        QTest::addRow("hidden_review_command") << QStringList{} << QString() << QPoint(416 + 104, 392 + 12);
        QTest::addRow("visible_mark") << QStringList{"Button2", "Button3"} << QStringLiteral("SpeedButton1") << QPoint();
        QTest::addRow("hidden_mark") << QStringList{} << QString() << QPoint(344 + 11, 104 + 11);
        QTest::addRow("grade_text") << QStringList{"Button2"} << QStringLiteral("Label17") << QPoint();
    }

    void clicksBesideTheControlsChangeNothing()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, onto);
        QFETCH(QPoint, point);
        for (const QString& name : before)
            click(name);
        const quiz::Board board = form->Board();
        if (onto.isEmpty())
            clickAt(point);
        else
            click(onto);
        QVERIFY(form->Board() == board);
        expectShows(board);
        QVERIFY(form->isVisible());
    }

    void keyboardAlone_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("operations");  // what the keys must have done, in order
        QTest::addColumn<QString>("focus");
        const int tab = Qt::Key_Tab, backtab = Qt::Key_Backtab, space = Qt::Key_Space, enter = Qt::Key_Enter,
                  ret = Qt::Key_Return, esc = Qt::Key_Escape;
        QTest::addRow("focus_starts_on_first_answer") << QList<int>{} << QStringList{} << QStringLiteral("BitBtn1");
        QTest::addRow("space_answers") << QList<int>{space} << QStringList{"BitBtn1"} << QStringLiteral("BitBtn1");
        QTest::addRow("tab_then_return") << QList<int>{tab, ret} << QStringList{"BitBtn2"} << QStringLiteral("BitBtn2");
        QTest::addRow("hidden_partner_is_skipped") << QList<int>{space, tab} << QStringList{"BitBtn1"} << QStringLiteral("BitBtn3");
        QTest::addRow("backtab_wraps_to_ok") << QList<int>{backtab} << QStringList{} << QStringLiteral("Button2");
        QTest::addRow("ok_by_enter_then_review") << QList<int>{backtab, enter, tab, space}
                                                 << QStringList{"Button2", "Button3"} << QStringLiteral("Button3");
        QTest::addRow("escape_does_nothing") << QList<int>{esc, tab, esc} << QStringList{} << QStringLiteral("BitBtn2");
        // The whole exercise without a mouse: each question's right word, then OK, then the review.
        QTest::addRow("full_run") << QList<int>{space, tab, tab, space, tab, space, tab, tab, space, tab, tab, space,
                                                tab, space, tab, tab, ret, tab, space}
                                  << QStringList{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn11", "Button2", "Button3"}
                                  << QStringLiteral("Button3");
    }

    void keyboardAlone()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, operations);
        QFETCH(QString, focus);
        for (int k : keys)
            key(static_cast<Qt::Key>(k));
        quiz::Board expected;
        for (const QString& name : operations)
            run(expected, name);
        expectShows(expected);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

    void exitCloses_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("before");
        QTest::addRow("click_at_start") << false << QStringList{};
        QTest::addRow("click_after_review") << false << QStringList{"BitBtn2", "Button2", "Button3"};
        QTest::addRow("enter") << true << QStringList{"BitBtn1"};
    }

    void exitCloses()
    {
        QFETCH(bool, byKey);
        QFETCH(QStringList, before);
        for (const QString& name : before)
            click(name);
        if (byKey) {
            control(form.get(), "Button1")->setFocus();
            key(Qt::Key_Enter);
        } else {
            click("Button1");
        }
        QVERIFY(!form->isVisible());
    }

    void resizingMovesNothing()
    {
        click("BitBtn4");
        std::vector<QRect> before;
        for (const layout::Row& row : layout::controls)
            before.push_back(control(form.get(), row.name)->geometry());
        for (QSize size : {QSize(300, 200), QSize(1200, 780), QSize(725, 482)}) {
            form->resize(size);
            QTRY_COMPARE(form->size(), size);
            for (std::size_t i = 0; i < layout::controls.size(); ++i)
                QCOMPARE(control(form.get(), layout::controls[i].name)->geometry(), before[i]);
        }
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        for (std::size_t i = 0; i < layout::controls.size(); ++i)
            QCOMPARE(control(form.get(), layout::controls[i].name)->geometry(), before[i]);
    }

    // What is hidden leaves the window black; what shows is drawn in its own colours.
    void pixelsAtStart()
    {
        const QImage shot = form->grab().toImage();
        for (int q = 1; q <= 6; ++q)
            QCOMPARE(countPixels(shot, QRect(344, 40 + 64 * (q - 1), 23, 22), std::not_fn(isBlack)), 0);
        QCOMPARE(countPixels(shot, QRect(416, 392, 209, 25), std::not_fn(isBlack)), 0);  // no review command
        QCOMPARE(countPixels(shot, QRect(464, 200, 240, 20), std::not_fn(isBlack)), 0);  // no grade
        QVERIFY(countPixels(shot, QRect(600, 16, 69, 20), isRed) > 20);                   // "2 класс."
        QVERIFY(countPixels(shot, QRect(72, 40, 33, 20), isBlue) > 20);                   // "Das"
        QVERIFY(countPixels(shot, QRect(72, 72, 65, 17), isGreenish) > 20);               // "ist", green on the face
        // A command's caption keeps the button-text colour: the blue of its font does not show.
        QCOMPARE(countPixels(shot, QRect(632, 392, 75, 25), isBlue), 0);
    }

    void pixelsOfAnswersGradeAndMarks()
    {
        for (const char* name : {"BitBtn2", "BitBtn3", "Button2", "Button3"})  // q1 wrong, q2 wrong, rest open
            click(name);
        click("BitBtn6");  // q3 wrong, answered after the review
        click("BitBtn8");  // q4 right, answered after the review
        click("Button3");  // q4 now has both marks
        const QImage shot = form->grab().toImage();

        QCOMPARE(countPixels(shot, QRect(72, 72, 65, 17), std::not_fn(isBlack)), 0);  // BitBtn1 hidden
        QVERIFY(countPixels(shot, QRect(120, 40, 65, 17), isGreenish) > 20);             // BitBtn2 in the gap
        QVERIFY(countPixels(shot, QRect(464, 200, 200, 20), isRed) > 40);                // the grade, in red
        for (int q : {1, 2, 3, 5, 6}) {
            const QRect mark(344, 40 + 64 * (q - 1), 23, 22);
            QVERIFY2(countPixels(shot, mark, isRed) > 60, qPrintable(QString::number(q)));
            QCOMPARE(countPixels(shot, mark, isGreenish), 0);
            QCOMPARE(countPixels(shot, mark.adjusted(-2, -2, 2, 2), [](Colour c) { return !isBlack(c) && !isRed(c); }), 0);
        }
        // Both marks of question 4 are shown; the tick lies above the cross, and only it is seen.
        const QRect both(344, 232, 23, 22);
        QVERIFY(form->Board().markVisible(7) && form->Board().markVisible(8));
        QVERIFY(countPixels(shot, both, isBrightGreen) > 60);
        QCOMPARE(countPixels(shot, both, isRed), 0);
        QCOMPARE(countPixels(shot, both, isPaleRed), 0);
    }

    void accessibility()
    {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        QVERIFY(window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("LORVANTE"));
        QCOMPARE(window->role(), QAccessible::Window);

        auto check = [&] {
            for (const layout::Row& row : layout::controls) {
                QWidget* w = control(form.get(), row.name);
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                QVERIFY(a);
                const QString where = QString::fromLatin1(row.name);
                QVERIFY2(a->state().invisible == !w->isVisible(), qPrintable(where));
                if (!w->isVisible() || (qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->text().isEmpty()))
                    continue;
                QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(where));
                const QString kind = QString::fromLatin1(layout::kindName(row.control));
                if (kind == "TSpeedButton") {
                    QCOMPARE(a->role(), QAccessible::Graphic);
                    QCOMPARE(a->text(QAccessible::Name), row.glyph == layout::Glyph::Tick ? QStringLiteral("верно") : QStringLiteral("ошибка"));
                } else if (kind == "TLabel") {
                    QCOMPARE(a->role(), QAccessible::StaticText);
                    QCOMPARE(a->text(QAccessible::Name), static_cast<QLabel*>(w)->text());
                } else {
                    QCOMPARE(a->role(), QAccessible::Button);
                    QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(row.caption));
                }
            }
        };
        check();
        for (const char* name : {"BitBtn1", "BitBtn3", "Button2", "Button3"})
            click(name);
        check();
        QCOMPARE(QAccessible::queryAccessibleInterface(control(form.get(), "Label17"))->text(QAccessible::Name), QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!"));

        click("BitBtn5");
        click("BitBtn8");
        click("Button2");
        check();
        QCOMPARE(QAccessible::queryAccessibleInterface(control(form.get(), "Label17"))->text(QAccessible::Name), QStringLiteral("УДОВЛЕТВОРИТЕЛЬНО!"));
    }

    // Where the condensed face is missing, the next face still has a real glyph for every text.
    void fallbackFaceCoversEveryText()
    {
        const QStringList families = fontFamilies();
        QVERIFY(families.size() > 1);
        QFont fallback;
        fallback.setFamilies(families.mid(1));
        fallback.setPixelSize(16);
        const QFontInfo info(fallback);
        QVERIFY2(families.mid(1).contains(info.family()), qPrintable(info.family()));
        const QFontMetrics metrics(fallback);
        QStringList texts;
        for (const layout::Row& row : layout::controls)
            if (row.caption)
                texts << QString::fromUtf8(row.caption);
        for (int n = 0; n <= 6; ++n)
            texts << qs(quiz::gradeFor(n));
        for (const QString& text : texts)
            for (char32_t c : text.toUcs4())
                QVERIFY2(metrics.inFontUcs4(c), qPrintable(QString(text) + ": " + QString::number(c, 16)));
    }

    // Run by CTest once for each scale factor: everything scales as one, and the marks stay
    // pixel art (every pixel one of the picture's own colours; at 2, exact 2 x 2 blocks).
    void scaled()
    {
        const qreal dpr = form->devicePixelRatioF();
        if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
            QSKIP("runs with QT_SCALE_FACTOR set");
        QCOMPARE(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        click("BitBtn2");
        click("BitBtn4");
        click("Button2");
        click("Button3");
        const QImage shot = form->grab().toImage();
        QCOMPARE(shot.size(), QSize(qRound(725 * dpr), qRound(482 * dpr)));
        expectNoOverlap();
        for (const QRect mark : {QRect(344, 40, 23, 22), QRect(344, 104, 23, 22)}) {
            const QRect inner = mark.adjusted(1, 1, -1, -1);  // away from edges that fall between device pixels
            const bool tick = mark.top() == 104;
            QCOMPARE(countPixels(shot, inner, [&](Colour c) { return !isBlack(c) && !(tick ? c.r == 0 && c.g == 255 && c.b == 0 : c.r == 255 && c.g == 0 && c.b == 0); }), 0);
            QVERIFY(countPixels(shot, inner, tick ? isBrightGreen : isRed) > 60 * dpr * dpr);
        }
        if (dpr == 2.0) {
            for (int y = 40 * 2; y < 62 * 2; y += 2)
                for (int x = 344 * 2; x < 367 * 2; x += 2) {
                    const QRgb p = shot.pixel(x, y);
                    QVERIFY(shot.pixel(x + 1, y) == p && shot.pixel(x, y + 1) == p && shot.pixel(x + 1, y + 1) == p);
                }
            // Text, by contrast, is drawn at the scaled size, not stretched: its edges fall within
            // the 2 x 2 blocks that a stretched picture would be made of.
            int mixedBlocks = 0;
            const QRect grade = control(form.get(), "Label17")->geometry();
            for (int y = grade.top() * 2; y < grade.bottom() * 2; y += 2)
                for (int x = grade.left() * 2; x < grade.right() * 2; x += 2) {
                    const QRgb p = shot.pixel(x, y);
                    mixedBlocks += shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p || shot.pixel(x + 1, y + 1) != p;
                }
            QVERIFY2(mixedBlocks > 100, qPrintable(QString::number(mixedBlocks)));
        }
        QVERIFY(countPixels(shot, QRect(464, 200, 220, 20), isRed) > 40 * dpr * dpr);
    }

};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
