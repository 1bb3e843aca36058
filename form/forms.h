#pragma once

// A small form layer over Qt Widgets: an application object, a form, and four kinds of control
// (label, button, answer button with a coloured caption, picture-only speed button), each placed
// by Left/Top/Width/Height, shown by Visible, with a Caption, a font of its own and a click event.
// It does only what this program asks of it; layout, anchoring and data binding are not here.

#include "accessibility.h"
#include "windowfacts.h"

#include <QImage>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QApplication;

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum class TColor { clBlack, clBlue, clRed, clGreen, clWindowText };

QColor toQColor(TColor color);

// A font by its character height in pixels (the em, without internal leading), colour and style.
// The face is always the program's one face.
struct TFont {
    TColor Color = TColor::clWindowText;
    int Height = 11;
    bool Bold = false;
    bool Italic = false;
};

QFont toQFont(const TFont& font);

// The face the window's texts are set in, and the faces tried after it, in order.
QStringList fontFamilies();

template <class Widget>
class TControl : public Widget {
public:
    explicit TControl(QWidget* owner) : Widget(owner) {}

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    bool Visible() const { return !this->isHidden(); }
    const TFont& Font() const { return font_; }

    void SetLeft(int left) { this->move(left, this->y()); }
    void SetTop(int top) { this->move(this->x(), top); }
    void SetBounds(int left, int top, int width, int height) { this->setGeometry(left, top, width, height); }
    void SetVisible(bool visible) { this->setVisible(visible); }
    void SetFont(const TFont& font)
    {
        font_ = font;
        this->setFont(toQFont(font));
        fontChanged();
    }

    TNotifyEvent OnClick;

protected:
    virtual void fontChanged() {}
    void Click()
    {
        if (OnClick)
            OnClick(this);
    }

private:
    TFont font_;
};

// A line of static text on the form's colour, in its font's colour. It sizes itself to its
// caption, growing to the right from Left. Measuring a text loads its font, so while the
// application is starting (DeferFitting) labels keep their given size until FitDeferred.
class TLabel : public TControl<QLabel> {
    Q_OBJECT
public:
    explicit TLabel(QWidget* owner);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    static void DeferFitting() { fittingDeferred = true; }
    // Ends the deferring and fits each label below the window that waited.
    static void FitDeferred(QWidget* window);

protected:
    void fontChanged() override;

private:
    void fitToText();

    static inline bool fittingDeferred = false;
    bool fitPending_ = false;
};

// The standard push button. Its caption takes the face, size and style of its font but the
// system's button-text colour. Space, Enter and Return press it when it has the focus.
class TButton : public TControl<QPushButton> {
    Q_OBJECT
public:
    explicit TButton(QWidget* owner);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The focus ring, drawn over the face so that it shows on any theme.
    void paintFocus(QPainter& painter) const;
};

// A push button that draws its caption itself, centred, in its font's colour, clipped to the
// button's fixed size.
class TBitBtn : public TButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget* owner) : TButton(owner) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A bitmap as a picture: every pixel of the colour of its bottom-left pixel becomes transparent.
QImage transparentByBottomLeft(const QImage& bitmap);

// A picture without a caption. It takes neither the focus nor clicks: they fall to the form.
class TSpeedButton : public TControl<QWidget> {
    Q_OBJECT
public:
    static constexpr int GlyphInset = 4;

    explicit TSpeedButton(QWidget* owner);
    // The picture's top-left pixel lies GlyphInset pixels left of and above the button's, which
    // centres a 32 x 32 picture on the 23 x 22 marks; what lies outside the button is not seen.
    void SetGlyph(const QImage& glyph);
    const QImage& Glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage glyph_;
};

// A top-level window whose outer frame (title bar and borders included) stands at a given place
// and size on the screen, inside the work area where it fits there. The frame is known only once
// the window manager has framed the window and may change later (another theme, decorations
// switched): the client area is fitted again each time, in the normal state only. Maximised,
// minimised or full screen, the window is the window manager's, which gives it back as it was.
// Where the user moves or resizes it, it stays so.
class TForm : public QWidget {
    Q_OBJECT
public:
    TForm();
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetColor(TColor color);
    void SetOuterBounds(int left, int top, int width, int height);
    QRect OuterBounds() const { return outer_; }
    // The frame the window manager is expected to put around the window, known before it is first
    // shown, so that it can be mapped at its final size.
    void ExpectFrame(const QMargins& frame);
    void Close() { close(); }
    // Has a screen reader speak `text` now, without moving the focus or changing what shows.
    void Announce(const QString& text) { announcer_.Announce(text); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FrameWatch;
    void place();
    void scheduleFit();
    void fitToFrame();

    TAnnouncer announcer_{this};

    QRect outer_;            // the outer frame in the normal state
    std::optional<QMargins> expected_;
    QMargins fitted_;        // the frame the client area was last fitted to
    QPoint corner_;          // where the outer frame stood when last seen with that frame
    std::optional<QMargins> awayFrame_;  // the frame last seen maximised or minimised, until back
    bool placed_ = false;
    bool firstFrame_ = false;  // placed, and not yet fitted to a frame
    bool fitPending_ = false;
    bool painted_ = false;  // the window has been painted once
    std::unique_ptr<class FrameWatch> watch_;
};

// The application: it starts the toolkit, owns the forms, and runs the event loop until the main
// form (the first one created) has closed.
class TApplication {
public:
    TApplication();
    ~TApplication();

    // Starts the toolkit. Where no display can be opened it says so in one line on standard error
    // and ends the program with status 1.
    void Initialize();

    // Makes a form; its labels are measured only once it is on its way to the screen (Run).
    template <class Form>
    void CreateForm(Form*& reference)
    {
        TLabel::DeferFitting();
        auto form = std::make_unique<Form>();
        reference = form.get();
        adopt(std::move(form));
    }

    // Shows the main form and runs the event loop; the program's exit status.
    int Run();

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

private:
    void adopt(std::unique_ptr<TForm> form) { forms_.push_back(std::move(form)); }

    FrameEstimate frame_;
    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;  // the first is the main form
};

extern TApplication* Application;

// The program's look, the same on every desktop: Qt's Fusion style.
void UseProgramStyle();
