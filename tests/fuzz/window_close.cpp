// "выход" closes the window, by a click and by the keyboard. The random test never presses it,
// since a closed window would end its sequence; here each way is tried once on a window of its own.
//
// The program makes its window through Application->CreateForm(Form1), which also sets the global
// Form1; most cases here do the same. The last one makes the window as any other widget is made,
// with Form1 left unset, and "выход" must close that window too.

#include "bridge.h"
#include "exercise.h"
#include "form1.h"
#include "style.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <memory>

class WindowClose : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    QWidget* window() const { return widgetOf(*form); }

    void openWindow(bool asTheProgramDoes = true)
    {
        form = std::make_unique<TForm1>();
        Form1 = asTheProgramDoes ? form.get() : nullptr;
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(QTest::qWaitForWindowActive(window()));
    }

private slots:
    void initTestCase() { UseProgramStyle(); }
    void cleanup()
    {
        form.reset();
        Form1 = nullptr;
    }

    void clickOnExitClosesTheWindow()
    {
        openWindow();
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, exercise::exitRect.center());
        QVERIFY(!window()->isVisible());
    }

    void keyOnFocusedExitClosesTheWindow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }

    void keyOnFocusedExitClosesTheWindow()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        openWindow();
        // From the first answer button past the other eleven to "выход".
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));
        QTest::keyClick(window()->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!window()->isVisible());
    }

    void escapeDoesNotCloseTheWindow()
    {
        openWindow();
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
        QTest::keyClick(window()->windowHandle(), Qt::Key_Escape);
        QVERIFY(window()->isVisible());
    }

    void clickOnExitClosesAWindowMadeWithNew()
    {
        openWindow(false);
        QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, exercise::exitRect.center());
        QVERIFY(!window()->isVisible());
    }
};

QTEST_MAIN(WindowClose)
#include "window_close.moc"
