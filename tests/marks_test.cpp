#include "bitmap.h"
#include "markdata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::uint32_t u32(std::span<const unsigned char> b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned u16(std::span<const unsigned char> b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// A decoded pixel of one of the two bitmaps, (x, y) from the top-left.
struct Decoded {
    std::span<const unsigned char> bytes;

    int bits() const { return static_cast<int>(u16(bytes, 28)); }
    marks::Rgb at(int x, int y) const
    {
        const std::size_t offset = u32(bytes, 10);
        const std::size_t row = bits() == 8 ? 32 : 96;
        const std::size_t p = offset + static_cast<std::size_t>(31 - y) * row;  // rows are stored bottom-up
        if (bits() == 8) {
            const std::size_t entry = 54 + 4 * static_cast<std::size_t>(bytes[p + static_cast<std::size_t>(x)]);
            return {bytes[entry + 2], bytes[entry + 1], bytes[entry]};
        }
        const std::size_t q = p + 3 * static_cast<std::size_t>(x);
        return {bytes[q + 2], bytes[q + 1], bytes[q]};
    }
    marks::Rgb transparent() const { return at(0, 31); }
};

constexpr marks::Rgb black{0, 0, 0};

}  // namespace

struct HeaderCase {
    const char* name;
    std::span<const unsigned char> bytes;
    unsigned bits;
    std::uint32_t fileSize, dataOffset, coloursUsed;
    marks::Rgb transparent;
};

class BitmapHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(BitmapHeader, IsAnUncompressed32By32BottomUpWindowsBitmap)
{
    const HeaderCase& c = GetParam();
    const auto b = c.bytes;
    ASSERT_EQ(b.size(), c.fileSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(u32(b, 2), c.fileSize);
    EXPECT_EQ(u32(b, 10), c.dataOffset);
    EXPECT_EQ(u32(b, 14), 40u);                  // information header size
    EXPECT_EQ(static_cast<std::int32_t>(u32(b, 18)), 32);
    EXPECT_EQ(static_cast<std::int32_t>(u32(b, 22)), 32);  // positive: bottom-up
    EXPECT_EQ(u16(b, 26), 1u);
    EXPECT_EQ(u16(b, 28), c.bits);
    EXPECT_EQ(u32(b, 30), 0u);                   // no compression
    EXPECT_EQ(u32(b, 34), c.fileSize - c.dataOffset);
    EXPECT_EQ(u32(b, 46), c.coloursUsed);
    EXPECT_EQ(Decoded{b}.transparent(), c.transparent);
}

INSTANTIATE_TEST_SUITE_P(Marks, BitmapHeader,
                         testing::Values(HeaderCase{"cross", marks::crossBitmap, 8, 2102, 1078, 256, {76, 255, 0}},
                                         HeaderCase{"tick", marks::tickBitmap, 24, 3126, 54, 0, {255, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window decodes the bitmaps itself: every pixel as the file's own layout gives it.
TEST_P(BitmapHeader, DecodesToThePixelsOfTheFile)
{
    const Decoded file{GetParam().bytes};
    const marks::Pixels pixels = marks::decodeBmp(GetParam().bytes);
    ASSERT_EQ(pixels.width, 32);
    ASSERT_EQ(pixels.height, 32);
    ASSERT_EQ(pixels.argb.size(), 32u * 32u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const marks::Rgb c = file.at(x, y);
            const std::uint32_t expected = 0xff000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
            ASSERT_EQ(pixels.argb[static_cast<std::size_t>(y * 32 + x)], expected) << x << "," << y;
        }
}

struct BadBitmap {
    const char* name;
    std::size_t at;         // the byte changed, or the size the file is cut to
    int value;              // the new value, or -1 to cut the file
};

class BitmapErrors : public testing::TestWithParam<BadBitmap> {};

TEST_P(BitmapErrors, AreRejected)
{
    std::vector<unsigned char> bytes(marks::tickBitmap.begin(), marks::tickBitmap.end());
    if (GetParam().value < 0)
        bytes.resize(GetParam().at);
    else
        bytes[GetParam().at] = static_cast<unsigned char>(GetParam().value);
    EXPECT_THROW(marks::decodeBmp(bytes), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Marks, BitmapErrors,
                         testing::Values(BadBitmap{"not_bm", 1, 'X'}, BadBitmap{"other_header", 14, 12},
                                         BadBitmap{"compressed", 30, 1}, BadBitmap{"sixteen_bits", 28, 16},
                                         BadBitmap{"cut_in_the_pixels", 3000, -1}, BadBitmap{"cut_in_the_header", 40, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mark shows columns 4 to 26 and rows 4 to 25 of its picture: none of it may be transparent,
// and it holds only the black field and the sign's own colour.
TEST(Marks, TheSeenPartIsFieldAndSignOnly)
{
    for (const auto& [bytes, sign] : {std::pair{marks::crossBitmap, marks::Rgb{255, 0, 0}}, std::pair{marks::tickBitmap, marks::Rgb{0, 255, 0}}}) {
        const Decoded d{bytes};
        int signPixels = 0;
        for (int y = 4; y <= 25; ++y)
            for (int x = 4; x <= 26; ++x) {
                const marks::Rgb c = d.at(x, y);
                ASSERT_NE(c, d.transparent()) << x << "," << y;
                ASSERT_TRUE(c == black || c == sign) << x << "," << y;
                signPixels += c == sign;
            }
        EXPECT_GT(signPixels, 100);  // two strokes about five or six pixels wide
    }
}

TEST(Marks, CrossHasATransparentFrameAndAFieldOfBlack)
{
    const Decoded d{marks::crossBitmap};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool frame = x < 2 || x > 29 || y < 2 || y > 29;
            const bool sign = x >= 5 && x <= 27 && y >= 5 && y <= 27;
            if (frame) {
                EXPECT_EQ(d.at(x, y), d.transparent()) << x << "," << y;
            } else if (!sign) {
                EXPECT_EQ(d.at(x, y), black) << x << "," << y;
            }
        }
    // Both strokes run corner to corner and meet in the middle.
    for (auto [x, y] : {std::pair{6, 5}, {26, 5}, {6, 27}, {26, 27}, {16, 16}})
        EXPECT_EQ(d.at(x, y), (marks::Rgb{255, 0, 0})) << x << "," << y;
}

TEST(Marks, TickFieldIsBlackInsideARedFrameWithPaleLines)
{
    const Decoded d{marks::tickBitmap};
    bool pale = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const marks::Rgb c = d.at(x, y);
            const bool field = x >= 4 && x <= 29 && y >= 2 && y <= 28;
            if (!field) {
                EXPECT_EQ(c.r, 255) << x << "," << y;  // the frame is the transparent red and lighter reds
                pale = pale || c == marks::Rgb{255, 127, 127};
            } else if (x < 4 || x > 28 || y < 4 || y > 25) {
                EXPECT_EQ(c, black) << x << "," << y;
            }
        }
    EXPECT_TRUE(pale);
    EXPECT_EQ(d.at(5, 13), (marks::Rgb{0, 255, 0}));   // the short stroke starts at the left edge
    EXPECT_EQ(d.at(13, 25), (marks::Rgb{0, 255, 0}));  // the lowest point
    EXPECT_EQ(d.at(27, 4), (marks::Rgb{0, 255, 0}));   // the long stroke ends at the top right
}

struct BadArt {
    const char* name;
    const char* text;
    const char* message;
};

class PixelArtErrors : public testing::TestWithParam<BadArt> {};

TEST_P(PixelArtErrors, AreRejectedWithTheirLine)
{
    try {
        marks::parseArt(GetParam().text);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Art, PixelArtErrors,
                         testing::Values(BadArt{"unknown_colour", "bits 24\n. 0 0 0\n..\n.x\n", "line 4: no colour for 'x'"},
                                         BadArt{"ragged_rows", "bits 24\n. 0 0 0\n..\n...\n", "line 4: rows differ"},
                                         BadArt{"bad_depth", "bits 16\n", "line 1: bits must be 8 or 24"},
                                         BadArt{"colour_out_of_range", "bits 8\n. 0 256 0\n.\n", "line 2: a colour"},
                                         BadArt{"no_pixels", "bits 8\n. 0 0 0\n", "no bits line or no pixels"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Art, EncodesRowsBottomUpPaddedToFourBytes)
{
    const auto bmp = marks::encodeBmp(marks::parseArt("bits 24\nr 255 0 0\nb 0 0 255\nrr\nbb\n"));
    ASSERT_EQ(bmp.size(), 54u + 2 * 8);  // two rows of 6 bytes, padded to 8
    // The bottom row (blue) comes first, in blue-green-red order.
    EXPECT_EQ(bmp[54], 255);
    EXPECT_EQ(bmp[56], 0);
    EXPECT_EQ(bmp[60], 0);  // padding
    EXPECT_EQ(bmp[62 + 2], 255);  // then the top row: red
}
