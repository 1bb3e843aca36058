#pragma once

// The four kinds of control the form layer has: a label, a push button, an answer button that
// draws its caption in its font's colour, and a picture-only speed button. Each is placed by
// Left/Top/Width/Height, shown by Visible, with a Caption, a font of its own and a click event.
// They do only what this program asks of them: layout, anchoring and data binding are not here.

#include "look.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;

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
