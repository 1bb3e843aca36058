#pragma once

// The Qt widgets that show the form layer's controls (form/controls.h): a QLabel for a label, a
// push button for a button, one that draws its caption itself for an answer button, and a bare
// widget that paints its picture for a speed button. Each is a child of its form's widget, made
// in the order the controls are, so that a later one lies above an earlier one, and carries the
// control's name as its object name. A widget shows what its control holds; it reads its font and
// runs its click event, nothing more.

#include "controls.h"
#include "style.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QWidget>

class QKeyEvent;
class QPainter;
class QPaintEvent;

class TControl::Peer {
public:
    explicit Peer(QWidget* widget) : widget_(widget) {}
    // Frees the widget, unless its form's widget has freed it already.
    ~Peer() { delete widget_.data(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    QWidget* widget() const { return widget_; }

    // A control whose widget has sized itself to what it shows holds that size from now on.
    static void followSize(TControl& control, QSize size)
    {
        control.width_ = size.width();
        control.height_ = size.height();
    }

private:
    QPointer<QWidget> widget_;
};

namespace qtforms {

// The form's own widget, which a control's widget is a child of.
QWidget* formWidget(TForm* form);

// A label sizes itself to its caption. Measuring a text loads its font, so while the application
// is starting (DeferFitting) labels keep their given size until FitDeferred.
class LabelWidget : public QLabel {
    Q_OBJECT
public:
    LabelWidget(TLabel* control, QWidget* parent);
    void SetCaption(const QString& caption);
    void fontChanged();

    static void DeferFitting() { fittingDeferred = true; }
    // Ends the deferring and fits each label of the form that waited.
    static void FitDeferred(const TForm& form);

private:
    void fitToText();

    TLabel* control_;
    static inline bool fittingDeferred = false;
    bool fitPending_ = false;
};

class ButtonWidget : public QPushButton {
    Q_OBJECT
public:
    ButtonWidget(TButton* control, QWidget* parent);

protected:
    const TFont& Font() const { return control_->Font(); }
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The focus ring, drawn over the face so that it shows on any theme.
    void paintFocus(QPainter& painter) const;

private:
    TButton* control_;
};

class AnswerButtonWidget : public ButtonWidget {
    Q_OBJECT
public:
    AnswerButtonWidget(TBitBtn* control, QWidget* parent) : ButtonWidget(control, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SpeedButtonWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int GlyphInset = TSpeedButton::GlyphInset;

    SpeedButtonWidget(TSpeedButton* control, QWidget* parent);
    // The picture's pixels are the control's, which outlive the widget: they are not copied.
    void SetGlyph(const TImage& glyph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage glyph_;
};

}  // namespace qtforms
