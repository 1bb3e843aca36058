#include "window_looks.h"

#include "markdata.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <vector>

namespace looks {

using enum Kind;

int numberOf(const Control& c)
{
    const QString name = QString::fromLatin1(c.name);
    return name.mid(name.indexOf(QRegularExpression(QStringLiteral("\\d")))).toInt();
}

QColor colourOf(Rgb c)
{
    if (c.r < 0)
        return QApplication::palette().color(QPalette::WindowText);
    return {c.r, c.g, c.b};
}

QFont fontOf(const Control& c)
{
    QFont f(face);
    f.setPixelSize(c.px);
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString str(const QColor& c) { return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()); }
QString str(QPoint p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); }
QString str(QSize s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); }

State stateOf(const Control& c, const exercise::Model& m)
{
    State s{{c.left, c.top}, c.visible, QString::fromUtf8(c.caption)};
    if (c.kind == BitBtn) {
        s.pos = m.answerPos(numberOf(c));
        s.visible = m.answerVisible(numberOf(c));
    } else if (c.kind == SpeedButton) {
        s.visible = m.mark[numberOf(c)];
    } else if (c.name == QLatin1String("Label17")) {
        s.caption = m.grade;
    } else if (c.name == QLatin1String("Button3")) {
        s.visible = m.reviewShown;
    }
    return s;
}

QRect textLine(const Control& c, QPoint pos, const QString& caption)
{
    const QFontMetrics metrics(fontOf(c));
    return {pos, QSize(metrics.horizontalAdvance(caption), metrics.height())};
}

QRect placeOf(const Control& c, const exercise::Model& m)
{
    const State s = stateOf(c, m);
    if (c.kind == Label && !s.caption.isEmpty())
        return textLine(c, s.pos, s.caption);
    return {s.pos, QSize(c.width, c.height)};
}

QImage drawnCaption(const QImage& shot, const Control& c, const QFont& font, QRect area, QPoint place, const QString& caption)
{
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    painter.setFont(font);
    if (c.kind == Label) {
        // The text is seen within the label, whose left edge is its Left: ink that an italic
        // letter puts left of it is not seen.
        painter.setClipRect(textLine(c, place, caption));
        painter.setPen(colourOf(c.colour));
        const int lineHeight = QFontMetrics(font).height();
        painter.drawText(QRect(place, QSize(4 * area.width(), lineHeight)), Qt::AlignLeft | Qt::AlignVCenter, caption);
    } else {
        const QRect button(place, QSize(c.width, c.height));
        for (int y = button.top(); y <= button.bottom(); ++y)
            painter.fillRect(QRect(button.left(), y, button.width(), 1), shot.pixelColor(button.left() + 4, y));
        painter.setClipRect(button);
        painter.setPen(c.kind == BitBtn ? colourOf(c.colour) : QApplication::palette().color(QPalette::ButtonText));
        painter.drawText(button, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
    return image;
}

int differingPixels(const QImage& shot, const QImage& drawn, QRect area, QPoint shift)
{
    int n = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QPoint s = area.topLeft() + QPoint(x, y) - shift;
            n += !QRect(QPoint(), shot.size()).contains(s) || shot.pixel(s) != drawn.pixel(x, y);
        }
    return n;
}

namespace {

// The area of the window that a visible control takes: a button's or mark's own rectangle, a
// label's text line with a margin round it in which nothing may show either.
QRect paintedArea(const Control& c, const exercise::Model& m)
{
    const QRect place = placeOf(c, m);
    return c.kind == Label ? place.adjusted(-3, -3, 3, 3) : place;
}

QImage markImage(bool tick)
{
    const auto bytes = tick ? marks::tickBitmap : marks::crossBitmap;
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP").convertToFormat(QImage::Format_RGB32);
}

QString describeFont(int px, bool isBold, bool isItalic)
{
    return QStringLiteral("%1 px %2 %3").arg(px).arg(isBold ? "bold" : "regular", isItalic ? "italic" : "upright");
}

// Where a control's caption is compared: a label's whole area, a button's face inside the frame
// and focus ring that the style draws round it.
QRect comparedArea(const Control& c, const exercise::Model& m)
{
    return c.kind == Label ? paintedArea(c, m) : placeOf(c, m).adjusted(3, 3, -3, -3);
}

// The colour most of the ink in `area` has: of the pixels that differ from the bare background.
QColor commonestInk(const QImage& shot, const QImage& background, QRect area)
{
    std::map<QRgb, int> seen;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb p = shot.pixel(area.topLeft() + QPoint(x, y));
            if (p != background.pixel(x, y))
                ++seen[p];
        }
    const auto most = std::ranges::max_element(seen, {}, [](const auto& entry) { return entry.second; });
    return most == seen.end() ? QColor() : QColor(most->first);
}

// Empty when the window shows the control's caption exactly as the test draws it; otherwise what
// differs and, if asked, what the pixels look like instead: the nearest of the other sizes and
// styles, moved a little, and the colour of the ink.
QString captionProblem(const QImage& shot, const Control& c, const exercise::Model& m, bool diagnose)
{
    const State s = stateOf(c, m);
    const QRect area = comparedArea(c, m);
    const int wrong = differingPixels(shot, drawnCaption(shot, c, fontOf(c), area, s.pos, s.caption), area);
    if (wrong == 0)
        return {};
    QString text = QStringLiteral("%1: %2 of its caption's pixels differ from \"%3\" drawn %4 in %5 at %6")
                       .arg(QLatin1String(c.name)).arg(wrong).arg(s.caption, describeFont(c.px, c.bold, c.italic),
                            str(colourOf(c.colour)), str(s.pos));
    if (!diagnose)
        return text;
    // First the nearest size and style at the place, then the nearest shift of that.
    int best = wrong;
    Control like = c;
    for (int px = c.px - 3; px <= c.px + 3; ++px)
        for (const bool b : {false, true})
            for (const bool i : {false, true}) {
                Control other = c;
                other.px = px;
                other.bold = b;
                other.italic = i;
                const int n = differingPixels(shot, drawnCaption(shot, other, fontOf(other), area, s.pos, s.caption), area);
                if (n < best) {
                    best = n;
                    like = other;
                }
            }
    QPoint shift;
    const QImage liked = drawnCaption(shot, like, fontOf(like), area, s.pos, s.caption);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int n = differingPixels(shot, liked, area, {dx, dy});
            if (n < best) {
                best = n;
                shift = {dx, dy};
            }
        }
    QString likeness;
    if (best < wrong)
        likeness = QStringLiteral("%1 %2").arg(describeFont(like.px, like.bold, like.italic),
                                               shift.isNull() ? QStringLiteral("at its place") : QStringLiteral("moved by %1").arg(str(shift)));
    if (!likeness.isEmpty())
        text += QStringLiteral("; it looks most like %1 (%2 pixels differ)").arg(likeness).arg(best);
    const QColor ink = commonestInk(shot, drawnCaption(shot, c, fontOf(c), area, s.pos, QString()), area);
    text += ink.isValid() ? QStringLiteral("; its commonest ink is %1").arg(str(ink)) : QStringLiteral("; it has no ink");
    return text;
}

}  // namespace

QStringList problems(const QImage& shot, std::span<const Control> controls, const exercise::Model& m)
{
    QStringList found;
    std::vector<QRect> painted;
    for (const Control& c : controls) {
        const State s = stateOf(c, m);
        if (!s.visible || (c.kind == Label && s.caption.isEmpty()))
            continue;
        painted.push_back(paintedArea(c, m));
        if (c.kind == SpeedButton)
            continue;
        const QString problem = captionProblem(shot, c, m, found.isEmpty());  // the first one in detail
        if (!problem.isEmpty())
            found << problem;
    }
    for (int q = 1; q <= exercise::Questions; ++q) {
        const QRect spot = exercise::markRect(exercise::crossOf(q));
        QImage expected(spot.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        for (const int mark : {exercise::crossOf(q), exercise::tickOf(q)}) {  // in stacking order
            if (!m.mark[mark])
                continue;
            const QImage image = markImage(mark == exercise::tickOf(q));
            const QRgb transparent = image.pixel(0, image.height() - 1);
            for (int y = 0; y < spot.height(); ++y)
                for (int x = 0; x < spot.width(); ++x)
                    if (image.pixel(x + 4, y + 4) != transparent)
                        expected.setPixel(x, y, image.pixel(x + 4, y + 4));
        }
        const int wrong = differingPixels(shot, expected, spot);
        if (wrong)
            found << QStringLiteral("the mark spot of question %1 differs in %2 pixels from what its shown marks make").arg(q).arg(wrong);
    }
    int stray = 0;
    QPoint first;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == qRgb(0, 0, 0))
                continue;
            if (std::ranges::any_of(painted, [&](const QRect& r) { return r.contains(x, y); }))
                continue;
            if (stray++ == 0)
                first = {x, y};
        }
    if (stray)
        found << QStringLiteral("%1 pixels that are not black where no control shows, the first at %2").arg(stray).arg(str(first));
    return found;
}

}  // namespace looks
