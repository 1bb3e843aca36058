#include "controls.h"

#include "accessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

TLabel::TLabel(QWidget* owner) : TControl<QLabel>(owner)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);  // in the form's colour, which it inherits
}

void TLabel::SetCaption(const QString& caption)
{
    if (caption == text())
        return;  // nothing to redraw, and nothing new to tell a screen reader
    setText(caption);
    fitToText();
    // A screen reader speaks a label's new text, the grade above all, only when told of it. A label
    // not yet on the screen (the form being built) has nothing to tell: the event would only make
    // the label's accessible object, before anyone asks for it.
    if (!isVisible())
        return;
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void TLabel::fontChanged()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toQColor(Font().Color));
    setPalette(p);
    fitToText();
}

void TLabel::fitToText()
{
    if (fittingDeferred) {
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    // Without a text there is nothing to measure: the label keeps the size it was given, and its
    // font need not even be loaded before it has something to show.
    if (!text().isEmpty())
        resize(sizeHint());
}

void TLabel::FitDeferred(QWidget* window)
{
    fittingDeferred = false;
    for (TLabel* label : window->findChildren<TLabel*>())
        if (label->fitPending_)
            label->fitToText();
}

TButton::TButton(QWidget* owner) : TControl<QPushButton>(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Enter and Return press a focused button too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocus(painter);
    }
}

void TButton::paintFocus(QPainter& painter) const
{
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // The caption is taller than the button and reaches its edges: the focus ring goes below it,
    // so that a focused word is read whole.
    if (hasFocus())
        paintFocus(painter);
    painter.setPen(toQColor(Font().Color));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

QImage transparentByBottomLeft(const QImage& bitmap)
{
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == key)
                row[x] = qRgba(0, 0, 0, 0);
    }
    return image;
}

TSpeedButton::TSpeedButton(QWidget* owner) : TControl<QWidget>(owner)
{
    installAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TSpeedButton::SetGlyph(const QImage& glyph)
{
    glyph_ = glyph;
    update();
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    if (glyph_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(-GlyphInset, -GlyphInset), glyph_);
}
