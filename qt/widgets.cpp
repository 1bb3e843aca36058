#include "widgets.h"

#include "accessibility.h"
#include "formwidget.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

QString qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The controls as the form layer has them: each holds what it shows, and its widget shows it.

TControl::TControl(TForm* owner) : owner_(owner)
{
    owner->controls_.push_back(this);
}

TControl::~TControl()
{
    peer_.reset();
    if (owner_)
        std::erase(owner_->controls_, this);
}

void TControl::SetName(const std::string& name)
{
    name_ = name;
    peer_->widget()->setObjectName(qs(name));
}

void TControl::SetLeft(int left)
{
    left_ = left;
    peer_->widget()->move(left_, top_);
}

void TControl::SetTop(int top)
{
    top_ = top;
    peer_->widget()->move(left_, top_);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    peer_->widget()->setGeometry(left, top, width, height);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    peer_->widget()->setVisible(visible);
}

void TControl::SetFont(const TFont& font)
{
    font_ = font;
    QWidget* widget = peer_->widget();
    widget->setFont(toQFont(font));
    if (auto* label = qobject_cast<qtforms::LabelWidget*>(widget))
        label->fontChanged();
}

void TControl::SetTabOrder(int place)
{
    tabOrder_ = place;
}

void TControl::SetLanguage(const std::string& language)
{
    // Qt's screen-reader bridge tells of the application's locale only, never of a widget's: the
    // voice a screen reader picks on the desktop is its own choice.
    language_ = language;
}

void TControl::SetDescription(const std::string& description)
{
    if (description == description_)
        return;
    description_ = description;
    describeControl(peer_->widget(), qs(description));
}

TLabel::TLabel(TForm* owner) : TControl(owner)
{
    peer_ = std::make_unique<Peer>(new qtforms::LabelWidget(this, qtforms::formWidget(owner)));
}

void TLabel::SetCaption(const std::string& caption)
{
    if (caption == caption_)
        return;  // nothing to redraw, and nothing new to tell a screen reader
    caption_ = caption;
    static_cast<qtforms::LabelWidget*>(peer_->widget())->SetCaption(qs(caption));
}

TButton::TButton(TForm* owner) : TControl(owner)
{
    peer_ = std::make_unique<Peer>(new qtforms::ButtonWidget(this, qtforms::formWidget(owner)));
}

TButton::TButton(TForm* owner, AnswerKind) : TControl(owner) {}

void TButton::SetCaption(const std::string& caption)
{
    caption_ = caption;
    static_cast<QPushButton*>(peer_->widget())->setText(qs(caption));
}

TBitBtn::TBitBtn(TForm* owner) : TButton(owner, AnswerKind{})
{
    peer_ = std::make_unique<Peer>(new qtforms::AnswerButtonWidget(this, qtforms::formWidget(owner)));
}

TSpeedButton::TSpeedButton(TForm* owner) : TControl(owner)
{
    peer_ = std::make_unique<Peer>(new qtforms::SpeedButtonWidget(this, qtforms::formWidget(owner)));
}

void TSpeedButton::SetGlyph(const TImage& glyph)
{
    glyph_ = &glyph;
    static_cast<qtforms::SpeedButtonWidget*>(peer_->widget())->SetGlyph(glyph);
}

void TSpeedButton::SetAccessibleName(const std::string& name)
{
    accessibleName_ = name;
    peer_->widget()->setAccessibleName(qs(name));
}

namespace qtforms {

QWidget* formWidget(TForm* form)
{
    return &form->peer().widget;
}

LabelWidget::LabelWidget(TLabel* control, QWidget* parent) : QLabel(parent), control_(control)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);  // in the form's colour, which it inherits
}

void LabelWidget::SetCaption(const QString& caption)
{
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

void LabelWidget::fontChanged()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toQColor(control_->Font().Color));
    setPalette(p);
    fitToText();
}

void LabelWidget::fitToText()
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
    TControl::Peer::followSize(*control_, size());
}

void LabelWidget::FitDeferred(const TForm& form)
{
    fittingDeferred = false;
    for (TControl* control : form.Controls())
        if (auto* label = qobject_cast<LabelWidget*>(control->peer().widget()); label && label->fitPending_)
            label->fitToText();
}

ButtonWidget::ButtonWidget(TButton* control, QWidget* parent) : QPushButton(parent), control_(control)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { control_->Click(); });
}

void ButtonWidget::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Enter and Return press a focused button too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ButtonWidget::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        paintFocus(painter);
    }
}

void ButtonWidget::paintFocus(QPainter& painter) const
{
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void AnswerButtonWidget::paintEvent(QPaintEvent*)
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

SpeedButtonWidget::SpeedButtonWidget(TSpeedButton*, QWidget* parent) : QWidget(parent)
{
    installAccessibleFactory();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SpeedButtonWidget::SetGlyph(const TImage& glyph)
{
    // TImage's pixels are 0xAARRGGBB, not premultiplied, top row first: Qt's ARGB32.
    glyph_ = glyph.empty() ? QImage()
                           : QImage(reinterpret_cast<const uchar*>(glyph.argb.data()), glyph.width, glyph.height,
                                    QImage::Format_ARGB32);
    update();
}

void SpeedButtonWidget::paintEvent(QPaintEvent*)
{
    if (glyph_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(-GlyphInset, -GlyphInset), glyph_);
}

}  // namespace qtforms
