#include "forms.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string>

TApplication* Application = nullptr;

QColor toQColor(TColor color)
{
    switch (color) {
    case TColor::clBlack:
        return {0, 0, 0};
    case TColor::clBlue:
        return {0, 0, 255};
    case TColor::clRed:
        return {255, 0, 0};
    case TColor::clGreen:
        return {0, 128, 0};
    case TColor::clWindowText:
        break;
    }
    return QApplication::palette().color(QPalette::WindowText);
}

QStringList fontFamilies()
{
    // DejaVu Sans Condensed comes closest to the widths the layout was made for; the others cover
    // Latin and Cyrillic where it is missing.
    return {"DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"};
}

QFont toQFont(const TFont& font)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(font.Height);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    // Every text of the window is German or Russian, which each of the faces covers whole: asking
    // for no glyph merging spares fontconfig's fallback search for each style and script.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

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
    // A screen reader speaks a label's new text, the grade above all, only when told of it.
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
    // Without a text there is nothing to measure: the label keeps the size it was given, and its
    // font need not even be loaded before it has something to show.
    if (!text().isEmpty())
        resize(sizeHint());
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
    painter.setPen(toQColor(Font().Color));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus())
        paintFocus(painter);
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

namespace {

// To a screen reader a speed button is a picture, known by its accessible name, and a form is
// a window, known by its caption.
QAccessibleInterface* formsAccessible(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TSpeedButton"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    if (className == QLatin1String("TForm"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = (QAccessible::installFactory(formsAccessible), true);
    (void)installed;
}

}  // namespace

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

TForm::TForm()
{
    installAccessibleFactory();
    setAutoFillBackground(true);
}

void TForm::SetColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(color));
    setPalette(p);
}

void TForm::SetOuterBounds(int left, int top, int width, int height)
{
    outer_ = QRect(left, top, width, height);
    placed_ = false;
    fitToFrame();
}

bool TForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        fitToFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TForm::fitToFrame()
{
    if (outer_.isNull())
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (placed_ && frame == fitted_)
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;  // fitted again once it is back to its normal state
    // Once placed, the window stays wherever the user has moved it; only its client area changes.
    const QPoint frameTopLeft = placed_ ? frameGeometry().topLeft() : outer_.topLeft();
    fitted_ = frame;
    placed_ = true;
    resize(outer_.width() - frame.left() - frame.right(), outer_.height() - frame.top() - frame.bottom());
    move(frameTopLeft);
}

TApplication::TApplication()
{
    Application = this;
}

TApplication::~TApplication()
{
    forms_.clear();  // before the toolkit goes
    qt_.reset();
    if (Application == this)
        Application = nullptr;
}

namespace {

// While the toolkit starts, its messages are held back: if it cannot open a display it would
// print several lines and abort, and the user should see one line and a plain exit status.
std::string heldMessages;
std::string firstWarning;

void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "lorvante: cannot open a display%s%s\n", firstWarning.empty() ? "" : ": ",
                     firstWarning.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::string text = message.toStdString();
    if (firstWarning.empty() && type >= QtWarningMsg)
        firstWarning = text.substr(0, text.find('\n'));
    heldMessages += text + '\n';
}

}  // namespace

void TApplication::Initialize()
{
    // The program takes no command line: the toolkit sees only the program's name.
    static int argc = 1;
    static char name[] = "lorvante";
    static char* argv[] = {name, nullptr};
    // Where no session bus runs, the toolkit's screen-reader bridge would have D-Bus start one
    // (dbus-launch writes under ~/.dbus and leaves its daemon running after we end). Without a
    // session bus there is no screen reader to talk to, so give D-Bus an address that it refuses
    // without opening anything.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qInstallMessageHandler(startupMessageHandler);
    qt_ = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(nullptr);
    if (!heldMessages.empty())
        std::fputs(heldMessages.c_str(), stderr);
    UseProgramStyle();
}

void UseProgramStyle()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
}

int TApplication::Run()
{
    MainForm()->show();
    MainForm()->activateWindow();
    return QApplication::exec();
}
