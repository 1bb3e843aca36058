#include "bitmap.h"

#include <sstream>
#include <stdexcept>

namespace marks {

namespace {

[[noreturn]] void fail(int line, const std::string& what)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

void put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

std::uint32_t get32(std::span<const unsigned char> b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

[[noreturn]] void badBitmap(const char* what)
{
    throw std::runtime_error(std::string("bitmap: ") + what);
}

}  // namespace

Art parseArt(std::string_view text)
{
    Art art;
    std::istringstream in{std::string(text)};
    std::string line;
    bool bitsSeen = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("bits ", 0) == 0) {
            art.bitsPerPixel = std::stoi(line.substr(5));
            if (art.bitsPerPixel != 8 && art.bitsPerPixel != 24)
                fail(number, "bits must be 8 or 24");
            bitsSeen = true;
            continue;
        }
        if (line.size() > 2 && line[1] == ' ' && art.pixels.empty()) {
            std::istringstream colour(line.substr(2));
            int r = -1, g = -1, b = -1;
            colour >> r >> g >> b;
            if (!colour || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                fail(number, "a colour is a character and three values 0 to 255");
            if (art.keys.find(line[0]) != std::string::npos)
                fail(number, "colour given twice");
            art.keys += line[0];
            art.legend.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
            continue;
        }
        if (art.width == 0)
            art.width = static_cast<int>(line.size());
        if (static_cast<int>(line.size()) != art.width)
            fail(number, "rows differ in length");
        for (char c : line) {
            const auto k = art.keys.find(c);
            if (k == std::string::npos)
                fail(number, std::string("no colour for '") + c + "'");
            art.pixels.push_back(static_cast<std::uint8_t>(k));
        }
        ++art.height;
    }
    if (!bitsSeen || art.height == 0)
        fail(0, "no bits line or no pixels");
    if (art.legend.size() > 256)
        fail(0, "more than 256 colours");
    return art;
}

std::vector<std::uint8_t> encodeBmp(const Art& art)
{
    const bool paletted = art.bitsPerPixel == 8;
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(art.width * art.bitsPerPixel / 8) + 3u) & ~3u;
    const std::uint32_t paletteBytes = paletted ? 256 * 4 : 0;
    const std::uint32_t offset = 14 + 40 + paletteBytes;
    const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(art.height);

    std::vector<std::uint8_t> out;
    out.reserve(offset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + imageBytes);
    put32(out, 0);
    put32(out, offset);

    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(art.width));
    put32(out, static_cast<std::uint32_t>(art.height));  // positive: rows bottom-up
    put16(out, 1);
    put16(out, static_cast<unsigned>(art.bitsPerPixel));
    put32(out, 0);  // no compression
    put32(out, imageBytes);
    put32(out, 3780);  // 96 pixels per inch, as pixels per metre
    put32(out, 3780);
    put32(out, paletted ? 256 : 0);
    put32(out, 0);

    if (paletted) {
        for (std::size_t i = 0; i < 256; ++i) {
            const Rgb c = i < art.legend.size() ? art.legend[i] : Rgb{};
            out.insert(out.end(), {c.b, c.g, c.r, 0});
        }
    }
    for (int y = art.height - 1; y >= 0; --y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < art.width; ++x) {
            if (paletted) {
                out.push_back(art.pixels[static_cast<std::size_t>(y * art.width + x)]);
            } else {
                const Rgb c = art.at(x, y);
                out.insert(out.end(), {c.b, c.g, c.r});
            }
        }
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

Pixels decodeBmp(std::span<const unsigned char> bmp)
{
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M' || get32(bmp, 14) != 40)
        badBitmap("not a Windows bitmap with a 40-byte header");
    const std::uint32_t width = get32(bmp, 18), height = get32(bmp, 22);
    const unsigned bits = bmp[28] | bmp[29] << 8;
    if (get32(bmp, 30) != 0 || (bits != 8 && bits != 24))
        badBitmap("compressed, or not 8 or 24 bits a pixel");
    if (width == 0 || height == 0 || width > 4096 || height > 4096)
        badBitmap("no size, or a top-down one");
    const std::size_t rowBytes = (width * bits / 8 + 3) & ~std::size_t{3};
    const std::size_t offset = get32(bmp, 10);
    if (offset < 54 + (bits == 8 ? 1024u : 0u) || offset + rowBytes * height > bmp.size())
        badBitmap("pixels outside the file");

    Pixels out{static_cast<int>(width), static_cast<int>(height), {}};
    out.argb.reserve(std::size_t{width} * height);
    auto rgb = [](unsigned r, unsigned g, unsigned b) { return 0xff000000u | r << 16 | g << 8 | b; };
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t row = offset + (height - 1 - y) * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            if (bits == 8) {
                const std::size_t entry = 54 + 4 * std::size_t{bmp[row + x]};
                out.argb.push_back(rgb(bmp[entry + 2], bmp[entry + 1], bmp[entry]));
            } else {
                const std::size_t p = row + 3 * x;
                out.argb.push_back(rgb(bmp[p + 2], bmp[p + 1], bmp[p]));
            }
        }
    }
    return out;
}

}  // namespace marks
