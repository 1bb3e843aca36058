// Draws the program's icon, a green tick on a black tile, and writes it from the same geometry as
// a scalable SVG, as a square PNG of a given size and, if asked, as C++ source holding that PNG's
// pixels, which the program puts into its window without decoding a picture file.
//
//     icongen <icon.svg> <icon.png> <size in pixels> [<icon.cpp>]

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextStream>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// The design, on a 48 by 48 grid: the tile of the right-answer mark with its tick, the short arm
// coming down from the left, the long one going up to the top right, drawn as one thick stroke.
constexpr double grid = 48;
constexpr QRectF tile{3, 3, 42, 42};
constexpr double tileCornerRadius = 6;
constexpr std::array<QPointF, 3> tick{QPointF{11.5, 22.5}, QPointF{20, 34}, QPointF{36.5, 13}};
constexpr double tickWidth = 6;
const QColor tileColor{0, 0, 0};
const QColor tickColor{0, 255, 0};

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

bool writeSvg(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QString points;
    for (const QPointF& point : tick)
        points += (points.isEmpty() ? "" : " ") + number(point.x()) + "," + number(point.y());
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(grid) << "\" height=\"" << number(grid)
        << "\" viewBox=\"0 0 " << number(grid) << " " << number(grid) << "\">\n"
        << "  <title>Lorvante</title>\n"
        << "  <rect x=\"" << number(tile.x()) << "\" y=\"" << number(tile.y()) << "\" width=\"" << number(tile.width())
        << "\" height=\"" << number(tile.height()) << "\" rx=\"" << number(tileCornerRadius) << "\" ry=\""
        << number(tileCornerRadius) << "\" fill=\"" << tileColor.name() << "\"/>\n"
        << "  <polyline points=\"" << points << "\" fill=\"none\" stroke=\"" << tickColor.name()
        << "\" stroke-width=\"" << number(tickWidth) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
        << "</svg>\n";
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError;
}

QImage drawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / grid, size / grid);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tileColor);
        painter.drawRoundedRect(tile, tileCornerRadius, tileCornerRadius);
        painter.setPen(QPen(tickColor, tickWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(tick.data(), static_cast<int>(tick.size()));
    }
    return image;
}

bool writeSource(const char* path, const QImage& image)
{
    std::FILE* out = std::fopen(path, "w");
    if (!out)
        return false;
    std::fprintf(out, "// Made by icongen: the window icon's pixels, 0xAARRGGBB, top row first.\n"
                      "#include \"icon.h\"\n\nnamespace icon {\n\nconst int size = %d;\n"
                      "const std::uint32_t pixels[%d] = {\n",
                 image.width(), image.width() * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            std::fprintf(out, "0x%08x,%s", row[x], x + 1 == image.width() ? "\n" : "");
    }
    std::fprintf(out, "};\n\n}  // namespace icon\n");
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int size = argc == 4 || argc == 5 ? std::atoi(argv[3]) : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: icongen <icon.svg> <icon.png> <size in pixels> [<icon.cpp>]\n");
        return 2;
    }
    if (!writeSvg(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[1]);
        return 1;
    }
    const QImage image = drawIcon(size);
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 5 && !writeSource(argv[4], image)) {
        std::fprintf(stderr, "icongen: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
