// The window as a pupil meets it, held against what the exercise is to be. The 44
// controls are written out below by hand, row by row, and the board's behaviour comes from the
// hand-written model in exercise.h: neither is taken from the window's own layout table nor from
// the quiz core, so that a slip in either shows up here. The window is clicked and typed at
// through its window, and looked at pixel by pixel (window_looks.h) on the offscreen platform with
// Debian 12's DejaVu fonts.

#include "application.h"
#include "bridge.h"
#include "exercise.h"
#include "form1.h"
#include "style.h"
#include "window_looks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontInfo>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <array>
#include <memory>
#include <vector>

namespace {

using namespace looks;
using enum Kind;

constexpr Rgb black{0, 0, 0}, blue{0, 0, 255}, red{255, 0, 0}, green{0, 128, 0};

constexpr bool bold = true, regular = false;
constexpr bool italic = true, upright = false;
constexpr bool shown = true, hidden = false;
constexpr int noTab = -1;

// The exercise's control table, in its order: creation order, which is also the stacking
// order (a later control lies above an earlier one).
constexpr std::array<Control, 44> controls{{
    {"Label1", Label, 48, 40, 11, 20, "1", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label2", Label, 48, 104, 11, 20, "2", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label3", Label, 48, 168, 11, 20, "3", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label4", Label, 48, 232, 11, 20, "4", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label5", Label, 48, 296, 11, 20, "5", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label6", Label, 48, 360, 11, 20, "6", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label7", Label, 600, 16, 69, 20, "2 класс.", red, 16, bold, upright, shown, noTab, nullptr},
    {"Label8", Label, 72, 40, 33, 20, "Das", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label9", Label, 200, 40, 43, 20, "Anna", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label10", Label, 72, 104, 33, 20, "Das", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label11", Label, 200, 104, 113, 20, "Rudi und Otto", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label12", Label, 152, 168, 30, 20, "das", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label13", Label, 192, 168, 32, 20, "Uli?", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label14", Label, 152, 232, 173, 20, "das Lene und Anton?", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label15", Label, 152, 296, 140, 20, "das ist nicht Ada.", blue, 16, bold, upright, shown, noTab, nullptr},
    {"Label16", Label, 152, 360, 117, 20, "das ist Hanna.", blue, 16, bold, upright, shown, noTab, nullptr},
    {"SpeedButton1", SpeedButton, 344, 40, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton2", SpeedButton, 344, 40, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton3", SpeedButton, 344, 104, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton4", SpeedButton, 344, 104, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton5", SpeedButton, 344, 168, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton6", SpeedButton, 344, 168, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton7", SpeedButton, 344, 232, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton8", SpeedButton, 344, 232, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton9", SpeedButton, 344, 296, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton10", SpeedButton, 344, 296, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton11", SpeedButton, 344, 360, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"SpeedButton12", SpeedButton, 344, 360, 23, 22, nullptr, black, 11, regular, upright, hidden, noTab, nullptr},
    {"Label17", Label, 464, 200, 15, 20, "", red, 16, bold, italic, shown, noTab, nullptr},
    {"BitBtn1", BitBtn, 72, 72, 65, 17, "ist", green, 19, bold, upright, shown, 0, "BitBtn1Click"},
    {"BitBtn2", BitBtn, 184, 72, 65, 17, "sind", green, 19, bold, upright, shown, 1, "BitBtn2Click"},
    {"BitBtn3", BitBtn, 72, 136, 65, 17, "ist", green, 19, bold, upright, shown, 2, "BitBtn3Click"},
    {"BitBtn4", BitBtn, 184, 136, 65, 17, "sind", green, 19, bold, upright, shown, 3, "BitBtn4Click"},
    {"BitBtn5", BitBtn, 72, 200, 65, 17, "ist", green, 19, bold, upright, shown, 4, "BitBtn5Click"},
    {"BitBtn6", BitBtn, 184, 200, 65, 17, "sind", green, 19, bold, upright, shown, 5, "BitBtn6Click"},
    {"BitBtn7", BitBtn, 72, 264, 65, 17, "ist", green, 19, bold, upright, shown, 6, "BitBtn7Click"},
    {"BitBtn8", BitBtn, 184, 264, 65, 17, "sind", green, 19, bold, upright, shown, 7, "BitBtn8Click"},
    {"BitBtn9", BitBtn, 72, 328, 65, 17, "Ja", green, 19, bold, upright, shown, 8, "BitBtn9Click"},
    {"BitBtn10", BitBtn, 184, 328, 65, 17, "Nein", green, 19, bold, upright, shown, 9, "BitBtn10Click"},
    {"BitBtn11", BitBtn, 72, 392, 65, 17, "Ja", green, 19, bold, upright, shown, 10, "BitBtn11Click"},
    {"BitBtn12", BitBtn, 184, 392, 65, 17, "Nain", green, 19, bold, upright, shown, 11, "BitBtn12Click"},
    {"Button1", Button, 632, 392, 75, 25, "выход", blue, 16, regular, italic, shown, 12, "Button1Click"},
    {"Button2", Button, 328, 392, 75, 25, "OK", windowText, 24, bold, upright, shown, 13, "Button2Click"},
    {"Button3", Button, 416, 392, 209, 25, "просмотреть ошибки", blue, 13, bold, italic, hidden, 14, "Button3Click"},
}};

const Control& described(const QString& name)
{
    for (const Control& c : controls)
        if (name == QLatin1String(c.name))
            return c;
    qFatal("no control %s in the control table", qPrintable(name));
}

const char* kindName(Kind kind)
{
    static constexpr const char* names[] = {"TLabel", "TBitBtn", "TSpeedButton", "TButton"};
    return names[static_cast<int>(kind)];
}

// The kind of control the form layer made, the answer button before the push button it derives from.
const char* kindOf(const TControl* control)
{
    if (dynamic_cast<const TLabel*>(control))
        return "TLabel";
    if (dynamic_cast<const TBitBtn*>(control))
        return "TBitBtn";
    if (dynamic_cast<const TButton*>(control))
        return "TButton";
    if (dynamic_cast<const TSpeedButton*>(control))
        return "TSpeedButton";
    return "another kind";
}

// Every way in which what is seen differs from what is described, one sentence each.
class Differences {
public:
    template <class A, class E>
    void compare(const QString& what, const A& actual, const E& expected)
    {
        if (!(actual == expected))
            add(QStringLiteral("%1 is %2, not %3").arg(what, str(actual), str(expected)));
    }
    void add(const QString& sentence) { found_ << sentence; }
    bool none() const { return found_.isEmpty(); }
    QByteArray text() const { return found_.join(QStringLiteral("; ")).toUtf8(); }

private:
    QStringList found_;
};

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    exercise::Model model;

    void open()
    {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        model = {};
        window()->show();
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

    // The window on the screen, as Qt has it.
    QWidget* window() const { return widgetOf(*form); }

    TControl* control(const char* name)
    {
        TControl* c = form->FindControl(name);
        if (!c)
            qFatal("no control %s in the window", name);
        return c;
    }

    // The widget that shows the control, known to Qt by the control's name.
    QWidget* widget(const char* name)
    {
        QWidget* w = widgetOf(*control(name));
        if (w->objectName() != QLatin1String(name))
            qFatal("the widget of %s is named %s", name, qPrintable(w->objectName()));
        return w;
    }

    // A click where the pupil sees the control, by the table: it reaches whatever the
    // window has there. The model does what the control's operation does.
    void clickAt(QPoint point) { QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, point); }
    void click(const QString& name)
    {
        const Control& c = described(name);
        clickAt(placeOf(c, model).center());
        if (c.click)
            model.press(QString::fromLatin1(c.click).chopped(5));
    }
    void key(Qt::Key k) { QTest::keyClick(window()->windowHandle(), k); }

    // The widgets show the model's board, every control at its place, in its state. Like the
    // check of the looks below, it says nothing more once the test has failed: the first
    // difference is the one to read.
    void expectShows()
    {
        if (QTest::currentTestFailed())
            return;
        Differences d;
        for (const Control& c : controls) {
            QWidget* w = widget(c.name);
            const State s = stateOf(c, model);
            const QString name = QString::fromLatin1(c.name);
            d.compare(name + QStringLiteral("'s place"), w->pos(), s.pos);
            d.compare(name + QStringLiteral(" shown"), w->isVisibleTo(window()), s.visible);
            if (c.kind != Label)
                d.compare(name + QStringLiteral("'s size"), w->size(), QSize(c.width, c.height));
            else
                d.compare(name + QStringLiteral("'s caption"), static_cast<QLabel*>(w)->text(), s.caption);
        }
        d.compare(QStringLiteral("the window shown"), window()->isVisible(), !model.closed);
        QVERIFY2(d.none(), d.text());
    }

    void expectLooks()
    {
        if (QTest::currentTestFailed())
            return;
        const QStringList found = looks::problems(window()->grab().toImage(), controls, model);
        QVERIFY2(found.isEmpty(), found.join(QStringLiteral("; ")).toUtf8());
    }

    void expectNoOverlap()
    {
        std::vector<QWidget*> showing;
        for (const Control& c : controls) {
            QWidget* w = widget(c.name);
            if (w->isVisible() && !w->size().isEmpty())
                showing.push_back(w);
        }
        for (std::size_t i = 0; i < showing.size(); ++i) {
            QVERIFY2(QRect(0, 0, 725, 482).contains(showing[i]->geometry()), qPrintable(showing[i]->objectName()));
            for (std::size_t j = i + 1; j < showing.size(); ++j)
                QVERIFY2(!showing[i]->geometry().intersects(showing[j]->geometry()),
                         qPrintable(showing[i]->objectName() + " overlaps " + showing[j]->objectName()));
        }
    }

    // The place of a control in the keyboard order of the form's buttons, or noTab.
    int tabPlace(QWidget* w)
    {
        int place = 0;
        for (QWidget* next = window()->nextInFocusChain(); next != window(); next = next->nextInFocusChain()) {
            if (!(next->focusPolicy() & Qt::TabFocus))
                continue;
            if (next == w)
                return place;
            ++place;
        }
        return noTab;
    }

    // The place of a control among the described ones in the form's stacking order, bottom first.
    int stackingPlace(QWidget* w)
    {
        int place = 0;
        for (QObject* child : window()->children()) {
            if (child == w)
                return place;
            place += std::ranges::any_of(controls, [&](const Control& c) { return child->objectName() == QLatin1String(c.name); });
        }
        return -1;
    }

    static void controlRows()
    {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < controls.size(); ++i)
            QTest::addRow("%s", controls[i].name) << static_cast<int>(i);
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

    void windowAsDescribed()
    {
        Differences d;
        d.compare(QStringLiteral("the caption"), window()->windowTitle(), QStringLiteral("LORVANTE"));
        // The offscreen screen draws no frame: the outer frame is the client area.
        d.compare(QStringLiteral("the outer place"), window()->frameGeometry().topLeft(), QPoint(192, 114));
        d.compare(QStringLiteral("the outer size"), window()->frameGeometry().size(), QSize(725, 482));
        d.compare(QStringLiteral("the colour"), window()->palette().color(QPalette::Window), QColor(0, 0, 0));
        d.compare(QStringLiteral("the window font's height"), window()->font().pixelSize(), 11);
        d.compare(QStringLiteral("the window font bold"), window()->font().bold(), false);
        d.compare(QStringLiteral("the window font italic"), window()->font().italic(), false);
        QVERIFY2(d.none(), d.text());
    }

    void controlAsDescribed_data() { controlRows(); }

    // Every property the table fixes for one control.
    void controlAsDescribed()
    {
        QFETCH(int, row);
        const Control& c = controls[static_cast<std::size_t>(row)];
        QWidget* w = widget(c.name);
        const TControl* control = this->control(c.name);
        Differences d;
        d.compare(QStringLiteral("the kind"), QString::fromLatin1(kindOf(control)), QString::fromLatin1(kindName(c.kind)));
        d.compare(QStringLiteral("Left"), w->x(), c.left);
        d.compare(QStringLiteral("Top"), w->y(), c.top);
        const QString caption = QString::fromUtf8(c.caption);
        if (c.kind == Label && !caption.isEmpty()) {
            // A label sizes itself to its text: as wide as the text's advance in its font and one
            // line of it high. The face here is not the one the table's sizes were measured in,
            // so those are not the sizes to expect; a pixel either way allows for rounding.
            const QSize text = textLine(c, {}, caption).size();
            if (std::abs(w->width() - text.width()) > 1 || std::abs(w->height() - text.height()) > 1)
                d.add(QStringLiteral("the size is %1, its text's is %2").arg(str(w->size()), str(text)));
        } else {
            d.compare(QStringLiteral("Width"), w->width(), c.width);
            d.compare(QStringLiteral("Height"), w->height(), c.height);
        }
        // The form layer holds the place and size the widget shows, a label's as measured.
        d.compare(QStringLiteral("the control's place and size"), QRect(control->Left(), control->Top(), control->Width(), control->Height()),
                  w->geometry());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            d.compare(QStringLiteral("the caption"), label->text(), caption);
            d.compare(QStringLiteral("the colour it draws in"), label->palette().color(QPalette::WindowText), colourOf(c.colour));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            d.compare(QStringLiteral("the caption"), button->text(), caption);
        }
        const TFont font = control->Font();
        d.compare(QStringLiteral("the font's colour"), toQColor(font.Color), colourOf(c.colour));
        d.compare(QStringLiteral("the font's height in pixels"), w->font().pixelSize(), c.px);
        d.compare(QStringLiteral("bold"), w->font().bold(), c.bold);
        d.compare(QStringLiteral("italic"), w->font().italic(), c.italic);
        d.compare(QStringLiteral("the face"), QFontInfo(w->font()).family(), face);
        d.compare(QStringLiteral("visible at start"), w->isVisible(), c.visible);
        d.compare(QStringLiteral("the place in the keyboard order"), tabPlace(w), c.tab);
        d.compare(QStringLiteral("the control's place in the keyboard order"), control->TabOrder(), c.tab);
        d.compare(QStringLiteral("taking the focus"), w->focusPolicy() != Qt::NoFocus, c.tab != noTab);
        d.compare(QStringLiteral("the place in the stacking order"), stackingPlace(w), row);
        QVERIFY2(d.none(), (QString::fromLatin1(c.name) + ": ").toUtf8() + d.text());
    }

    void clickRunsItsOperation_data() { controlRows(); }

    // A click on the control, where the table puts it, runs its operation and nothing else;
    // on a control without one it changes nothing. A control hidden at start is first brought
    // out: the review command by grading, a mark by a review (a tick after its question's right
    // answer), with the rest of the board left open for a wrong operation to show in.
    void clickRunsItsOperation()
    {
        QFETCH(int, row);
        const Control& c = controls[static_cast<std::size_t>(row)];
        if (c.kind == SpeedButton && numberOf(c) == exercise::tickOf(exercise::questionOf(numberOf(c))))
            click(exercise::answerName(exercise::rightButtonOf(exercise::questionOf(numberOf(c)))));
        if (!c.visible)
            click(QStringLiteral("Button2"));
        if (c.kind == SpeedButton)
            click(QStringLiteral("Button3"));
        click(QString::fromLatin1(c.name));
        expectShows();
    }

    void clicksAnswerGradeAndReview_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("grade");
        QTest::addRow("nothing") << QStringList{} << QString();
        QTest::addRow("all_left") << QStringList{"BitBtn1", "BitBtn3", "BitBtn5", "BitBtn7", "BitBtn9", "BitBtn11", "Button2", "Button3"}
                                  << QStringLiteral("УДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("all_right_reviewed") << QStringList{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn11", "Button2", "Button3"}
                                            << QStringLiteral("ОТЛИЧНО!");
        QTest::addRow("five_right_nain") << QStringList{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn12", "Button2", "Button3"}
                                         << QStringLiteral("ХОРОШО!");
        QTest::addRow("all_wrong_reviewed") << QStringList{"BitBtn2", "BitBtn3", "BitBtn6", "BitBtn7", "BitBtn9", "BitBtn12", "Button2", "Button3"}
                                            << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("second_grade_rises") << QStringList{"BitBtn1", "BitBtn4", "Button2", "BitBtn5", "BitBtn8", "BitBtn10", "Button2"}
                                            << QStringLiteral("ХОРОШО!");
        QTest::addRow("second_click_on_chosen") << QStringList{"BitBtn3", "BitBtn3", "Button2"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("exit_after_review") << QStringList{"BitBtn2", "Button2", "Button3", "Button1"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
    }

    // Each click lands where the pupil sees the control; after each the window shows, in its
    // widgets and in its pixels, the board that the model has.
    void clicksAnswerGradeAndReview()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, grade);
        expectLooks();
        for (const QString& name : clicks) {
            click(name);
            expectShows();
            if (!model.closed)
                expectLooks();
        }
        QCOMPARE(model.grade, grade);
    }

    void gradeForEveryCount_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("grade");
        // Unanswered and wrongly answered questions mixed, both counting as not correct.
        QTest::addRow("0") << QStringList{"BitBtn2", "BitBtn3", "BitBtn6"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("1") << QStringList{"BitBtn1", "BitBtn7", "BitBtn9"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("2") << QStringList{"BitBtn1", "BitBtn4", "BitBtn6", "BitBtn12"} << QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("3") << QStringList{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn7"} << QStringLiteral("УДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("4") << QStringList{"BitBtn8", "BitBtn10", "BitBtn11", "BitBtn5", "BitBtn2"} << QStringLiteral("УДОВЛЕТВОРИТЕЛЬНО!");
        QTest::addRow("5") << QStringList{"BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn11"} << QStringLiteral("ХОРОШО!");
        QTest::addRow("6") << QStringList{"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn11"} << QStringLiteral("ОТЛИЧНО!");
    }

    // The grade label, graded first with nothing answered and then again after the answers: its
    // text replaced, its left and top kept, grown or shrunk to the right to fit, in red bold italic.
    void gradeForEveryCount()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, grade);
        auto* label = static_cast<QLabel*>(widget("Label17"));
        click("Button2");
        QCOMPARE(label->text(), QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!"));
        expectLooks();
        for (const QString& name : answers)
            click(name);
        click("Button2");
        QCOMPARE(label->text(), grade);
        QCOMPARE(label->pos(), QPoint(464, 200));
        const QSize text = textLine(described("Label17"), {}, grade).size();
        QVERIFY2(std::abs(label->width() - text.width()) <= 1, qPrintable(str(label->size()) + " for text " + str(text)));
        QCOMPARE(QSize(form->Label17->Width(), form->Label17->Height()), label->size());
        expectShows();
        expectLooks();
    }

    void marksOfEverySentence_data()
    {
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("right");
        const char* rights[] = {"BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn11"};
        for (int q = 1; q <= 6; ++q)
            QTest::addRow("%d", q) << q << QString::fromLatin1(rights[q - 1]);
    }

    // Unanswered at a review the sentence gets its cross; answered right and reviewed again it
    // has both marks, and only the tick is seen, since the right mark lies above the wrong one.
    void marksOfEverySentence()
    {
        QFETCH(int, question);
        QFETCH(QString, right);
        const QRect spot(344, 40 + 64 * (question - 1), 23, 22);
        QWidget* cross = widget(qPrintable(QStringLiteral("SpeedButton%1").arg(2 * question - 1)));
        QWidget* tick = widget(qPrintable(QStringLiteral("SpeedButton%1").arg(2 * question)));
        click("Button2");
        click("Button3");
        QVERIFY(cross->isVisible() && !tick->isVisible());
        expectShows();
        expectLooks();
        QImage shot = window()->grab().toImage();
        QVERIFY(countPixels(shot, spot, [](Rgb c) { return c.r == 255 && c.g == 0 && c.b == 0; }) > 60);
        QCOMPARE(countPixels(shot, spot, [](Rgb c) { return !isBlack(c) && !(c.r == 255 && c.g == 0 && c.b == 0); }), 0);

        click(right);
        click("Button3");
        QVERIFY(cross->isVisible() && tick->isVisible());
        expectShows();
        expectLooks();
        shot = window()->grab().toImage();
        QVERIFY(countPixels(shot, spot, [](Rgb c) { return c.r == 0 && c.g == 255 && c.b == 0; }) > 60);
        QCOMPARE(countPixels(shot, spot, [](Rgb c) { return !isBlack(c) && !(c.r == 0 && c.g == 255 && c.b == 0); }), 0);
    }

    void clicksBesideTheControlsChangeNothing_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("onto");  // a control to click the middle of, or
        QTest::addColumn<QPoint>("point");  // a point of the window
        QTest::addRow("background") << QStringList{} << QString() << QPoint(500, 100);
        QTest::addRow("sentence") << QStringList{} << QStringLiteral("Label9") << QPoint();
        QTest::addRow("hidden_partner") << QStringList{"BitBtn1"} << QString() << QPoint(184 + 32, 72 + 8);
        QTest::addRow("old_home_of_moved") << QStringList{"BitBtn1"} << QString() << QPoint(72 + 32, 72 + 8);
        QTest::addRow("hidden_review_command") << QStringList{} << QString() << QPoint(416 + 104, 392 + 12);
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
        if (onto.isEmpty())
            clickAt(point);
        else
            click(onto);
        expectShows();
    }

    void keyboardAlone_data()
    {
        QTest::addColumn<QList<int>>("keys");
        const int tab = Qt::Key_Tab, backtab = Qt::Key_Backtab, space = Qt::Key_Space, enter = Qt::Key_Enter,
                  ret = Qt::Key_Return, esc = Qt::Key_Escape;
        QTest::addRow("focus_starts_on_first_answer") << QList<int>{};
        QTest::addRow("space_answers") << QList<int>{space};
        QTest::addRow("tab_then_return") << QList<int>{tab, ret};
        QTest::addRow("hidden_partner_is_skipped") << QList<int>{space, tab};
        QTest::addRow("backtab_wraps_to_ok") << QList<int>{backtab};
        QTest::addRow("ok_by_enter_then_review") << QList<int>{backtab, enter, tab, space};
        QTest::addRow("escape_does_nothing") << QList<int>{esc, tab, esc};
        // The whole exercise without a mouse: each question's right word, then OK, then the review.
        QTest::addRow("full_run") << QList<int>{space, tab, tab, space, tab, space, tab, tab, space, tab, tab, space,
                                                tab, space, tab, tab, ret, tab, space};
    }

    void keyboardAlone()
    {
        QFETCH(QList<int>, keys);
        for (int k : keys) {
            key(static_cast<Qt::Key>(k));
            if (k == Qt::Key_Tab || k == Qt::Key_Backtab)
                model.tab(k == Qt::Key_Tab);
            else if (k != Qt::Key_Escape)
                model.pressFocused();
        }
        expectShows();
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), model.focus);
    }

    // A pupil working by keyboard reads the focused word whole and sees which button has the
    // focus: every pixel that the caption, drawn by the test in its font and colour, covers
    // fully shows in that colour with the focus as without it, and the focus shows on all four
    // sides of the button.
    void focusedCaptionWhole_data()
    {
        QTest::addColumn<QString>("button");
        for (const Control& c : controls)
            if (c.tab != noTab)
                QTest::addRow("%s", c.name) << QString::fromLatin1(c.name);
    }

    void focusedCaptionWhole()
    {
        QFETCH(QString, button);
        const Control& c = described(button);
        if (!c.visible) {
            click("Button2");  // the review command shows from the first grading on
            model.focus = QStringLiteral("Button2");
        }
        for (int tabs = 0; model.focus != button; ++tabs) {
            QVERIFY2(tabs < 16, "the button is not in the keyboard order");
            key(Qt::Key_Tab);
            model.tab(true);
        }
        const QImage focused = window()->grab().toImage();
        key(Qt::Key_Tab);
        model.tab(true);
        QVERIFY(QApplication::focusWidget() != widget(c.name));
        const QImage unfocused = window()->grab().toImage();

        const QRect area(QPoint(c.left, c.top), QSize(c.width, c.height));
        const QColor ink = c.kind == BitBtn ? colourOf(c.colour) : QApplication::palette().color(QPalette::ButtonText);
        const QImage drawn = drawnCaption(unfocused, c, fontOf(c), area, area.topLeft(), QString::fromUtf8(c.caption));
        const QImage face = drawnCaption(unfocused, c, fontOf(c), area, area.topLeft(), QString());
        int inked = 0, lostFocused = 0, lostUnfocused = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                if (drawn.pixelColor(x, y) != ink || face.pixelColor(x, y) == ink)
                    continue;
                ++inked;
                lostFocused += focused.pixelColor(area.topLeft() + QPoint(x, y)) != ink;
                lostUnfocused += unfocused.pixelColor(area.topLeft() + QPoint(x, y)) != ink;
            }
        QVERIFY2(inked > 20, qPrintable(QStringLiteral("only %1 pixels of full ink in the drawn caption").arg(inked)));
        QVERIFY2(lostUnfocused == 0, qPrintable(QStringLiteral("%1 of the caption's %2 pixels of full ink are not of its colour without the focus")
                                                   .arg(lostUnfocused).arg(inked)));
        QVERIFY2(lostFocused == 0, qPrintable(QStringLiteral("%1 of the caption's %2 pixels of full ink are covered when it has the focus")
                                                 .arg(lostFocused).arg(inked)));

        const auto changed = [&](QRect band) {
            int n = 0;
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x)
                    n += focused.pixel(x, y) != unfocused.pixel(x, y);
            return n;
        };
        const std::pair<const char*, QRect> sides[] = {
            {"top", QRect(area.left(), area.top(), area.width(), 2)},
            {"bottom", QRect(area.left(), area.bottom() - 1, area.width(), 2)},
            {"left", QRect(area.left(), area.top(), 2, area.height())},
            {"right", QRect(area.right() - 1, area.top(), 2, area.height())},
        };
        for (const auto& [side, band] : sides)
            QVERIFY2(changed(band) >= band.width() * band.height() / 2,
                     qPrintable(QStringLiteral("the focus hardly shows on the %1 side: %2 pixels change").arg(side).arg(changed(band))));
    }

    // In the widgets and on the screen: what the window shows beyond its laid-out size is black.
    void resizingMovesNothing()
    {
        click("BitBtn4");
        for (QSize size : {QSize(300, 200), QSize(1200, 780), QSize(725, 482)}) {
            window()->resize(size);
            QTRY_COMPARE(window()->size(), size);
            expectShows();
            if (size.width() > 725)
                expectLooks();
        }
        window()->showMaximized();
        QTRY_VERIFY(window()->isMaximized());
        expectShows();
        expectLooks();
    }

    // The program makes its window through the application, which shows it in Run: until then each
    // label keeps the size the table gives it, and from then on the form layer has it sized to
    // its text, as its widget is.
    void labelsSizedToTheirTextOnceRunShowsTheWindow()
    {
        form.reset();
        Form1 = nullptr;
        TApplication application;
        application.CreateForm(Form1);
        QVERIFY(Form1);
        Differences before, after;
        for (const Control& c : controls) {
            if (c.kind != Label)
                continue;
            const TControl* label = Form1->FindControl(c.name);
            before.compare(QString::fromLatin1(c.name) + QStringLiteral("'s size before Run"), QSize(label->Width(), label->Height()),
                           QSize(c.width, c.height));
        }
        QTimer::singleShot(0, [&] {
            for (const Control& c : controls) {
                if (c.kind != Label || !*c.caption)
                    continue;
                const TControl* label = Form1->FindControl(c.name);
                const QSize size(label->Width(), label->Height());
                const QSize text = textLine(c, {}, QString::fromUtf8(c.caption)).size();
                if (std::abs(size.width() - text.width()) > 1 || std::abs(size.height() - text.height()) > 1)
                    after.add(QStringLiteral("%1's size is %2, its text's is %3").arg(QLatin1String(c.name), str(size), str(text)));
                after.compare(QString::fromLatin1(c.name) + QStringLiteral("'s widget's size"), widgetOf(*label)->size(), size);
            }
            Form1->Close();
        });
        QCOMPARE(application.Run(), 0);
        QVERIFY2(before.none(), before.text());
        QVERIFY2(after.none(), after.text());
    }

    void nothingOverlapsAndEveryTextFits()
    {
        expectNoOverlap();  // at start
        for (int side : {0, 1}) {  // and with every sentence answered, all left or all right
            open();
            for (int q = 1; q <= 6; ++q)
                click(QStringLiteral("BitBtn%1").arg(2 * q - 1 + side));
            click("Button2");
            expectNoOverlap();
        }
    }

    void accessibility()
    {
        QAccessibleInterface* accessibleWindow = QAccessible::queryAccessibleInterface(window());
        QVERIFY(accessibleWindow);
        QCOMPARE(accessibleWindow->text(QAccessible::Name), QStringLiteral("LORVANTE"));
        QCOMPARE(accessibleWindow->role(), QAccessible::Window);

        auto check = [&] {
            for (const Control& c : controls) {
                QWidget* w = widget(c.name);
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                QVERIFY(a);
                const QString where = QString::fromLatin1(c.name);
                QVERIFY2(a->state().invisible == !w->isVisible(), qPrintable(where));
                if (!w->isVisible() || (c.kind == Label && static_cast<QLabel*>(w)->text().isEmpty()))
                    continue;
                QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(where));
                if (c.kind == SpeedButton) {
                    QCOMPARE(a->role(), QAccessible::Graphic);
                    QCOMPARE(a->text(QAccessible::Name), numberOf(c) % 2 == 0 ? QStringLiteral("верно") : QStringLiteral("ошибка"));
                } else if (c.kind == Label) {
                    QCOMPARE(a->role(), QAccessible::StaticText);
                    QCOMPARE(a->text(QAccessible::Name), static_cast<QLabel*>(w)->text());
                } else {
                    QCOMPARE(a->role(), QAccessible::Button);
                    QCOMPARE(a->text(QAccessible::Name), QString::fromUtf8(c.caption));
                }
            }
        };
        check();
        for (const char* name : {"BitBtn1", "BitBtn3", "Button2", "Button3"})
            click(name);
        check();
        QCOMPARE(QAccessible::queryAccessibleInterface(widget("Label17"))->text(QAccessible::Name), QStringLiteral("НЕУДОВЛЕТВОРИТЕЛЬНО!"));

        click("BitBtn5");
        click("BitBtn8");
        click("Button2");
        check();
        QCOMPARE(QAccessible::queryAccessibleInterface(widget("Label17"))->text(QAccessible::Name), QStringLiteral("УДОВЛЕТВОРИТЕЛЬНО!"));
    }

    // Where the condensed face is missing, the next face still has a real glyph for every text.
    void fallbackFaceCoversEveryText()
    {
        const QStringList families = qtFontFamilies();
        QVERIFY(families.size() > 1);
        QFont fallback;
        fallback.setFamilies(families.mid(1));
        fallback.setPixelSize(16);
        const QFontInfo info(fallback);
        QVERIFY2(families.mid(1).contains(info.family()), qPrintable(info.family()));
        const QFontMetrics metrics(fallback);
        QStringList texts;
        for (const Control& c : controls)
            if (c.caption)
                texts << QString::fromUtf8(c.caption);
        for (int n = 0; n <= 6; ++n)
            texts << exercise::gradeFor(n);
        for (const QString& text : texts)
            for (char32_t c : text.toUcs4())
                QVERIFY2(metrics.inFontUcs4(c), qPrintable(QString(text) + ": " + QString::number(c, 16)));
    }

    void referencePictures_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addRow("start") << QStringList{};
        QTest::addRow("answered") << QStringList{"BitBtn1", "BitBtn3", "BitBtn6", "BitBtn8", "BitBtn10", "BitBtn12", "Button2"};
        QTest::addRow("reviewed") << QStringList{"Button2", "Button3", "BitBtn1", "BitBtn4", "BitBtn5", "BitBtn8", "BitBtn10", "BitBtn12", "Button2", "Button3"};
    }

    // The whole window, pixel for pixel, as in the pictures kept in the tree. A further net under
    // the checks above, not a replacement for them: a picture made from a faulty window holds the
    // fault, so each is looked at by eye when it is made (see the README).
    void referencePictures()
    {
        QFETCH(QStringList, clicks);
        for (const QString& name : clicks)
            click(name);
        const QImage shot = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString picture = QStringLiteral(LORVANTE_PICTURES "/%1.png").arg(QString::fromLatin1(QTest::currentDataTag()));
        if (!qEnvironmentVariableIsEmpty("LORVANTE_REMAKE_PICTURES")) {
            QVERIFY(shot.save(picture));
            QSKIP(qPrintable(picture + " made anew: look at it before it is committed"));
        }
        const QImage expected(picture);
        QVERIFY2(!expected.isNull(), qPrintable(picture + " is missing"));
        const QRect all(QPoint(), shot.size());
        const int wrong = expected.size() == shot.size() ? differingPixels(shot, expected.convertToFormat(QImage::Format_RGB32), all) : all.width() * all.height();
        if (wrong) {
            const QString seen = QCoreApplication::applicationDirPath() + "/" + QTest::currentDataTag() + "-seen.png";
            shot.save(seen);
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ from %2; the window as seen is in %3").arg(wrong).arg(picture, seen)));
        }
    }

    // Run by CTest once for each scale factor: everything scales as one, and the marks stay
    // pixel art (every pixel one of the picture's own colours; at 2, exact 2 x 2 blocks).
    void scaled()
    {
        if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
            QSKIP("runs with QT_SCALE_FACTOR set");
        const qreal dpr = window()->devicePixelRatioF();
        QCOMPARE(dpr, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        click("BitBtn2");
        click("BitBtn4");
        click("Button2");
        click("Button3");
        const QImage shot = window()->grab().toImage();
        QCOMPARE(shot.size(), QSize(qRound(725 * dpr), qRound(482 * dpr)));
        expectNoOverlap();
        for (const QRect mark : {QRect(344, 40, 23, 22), QRect(344, 104, 23, 22)}) {
            const QRect inner = mark.adjusted(1, 1, -1, -1);  // away from edges that fall between device pixels
            const bool tick = mark.top() == 104;
            QCOMPARE(countPixels(shot, inner, [&](Rgb c) { return !isBlack(c) && !(tick ? c.r == 0 && c.g == 255 && c.b == 0 : c.r == 255 && c.g == 0 && c.b == 0); }), 0);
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
            const QRect grade = widget("Label17")->geometry();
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
