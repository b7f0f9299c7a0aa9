/*
 * Tests the emulated graphics modes through their public calls: lines, clipping, CGA and EGA
 * colours, the CGA memory banks, saved and restored images, text glyphs and the teletype cursor,
 * and the PNG and text snapshots. The fixture resets the graphics before and after each test, so
 * every test starts in text mode and sets its own mode. Most tests compare lit_pixels, the whole
 * screen read back through get_pixel, with a set of expected coordinates.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"
#include "platform/frontends/headless.h"
#include "platform/png.h"

namespace {

using platform::get_pixel;

// Resetting in both SetUp and TearDown keeps each test from seeing a mode, colour, clip region or
// cursor left behind by another. TextModeHasNoPicture relies on starting in text mode.
class Graphics : public ::testing::Test {
protected:
    void SetUp() override { platform::reset_graphics(); }
    void TearDown() override { platform::reset_graphics(); }
};

using PixelSet = std::set<std::pair<int, int>>;

// Scans every pixel of the current mode, so stray pixels anywhere on screen count as well as the
// expected ones.
PixelSet lit_pixels(int color) {
    PixelSet lit;
    for (int y = 0; y < platform::graphics_height(); ++y) {
        for (int x = 0; x < platform::graphics_width(); ++x) {
            if (get_pixel(x, y) == color) lit.insert({x, y});
        }
    }
    return lit;
}

// A line without ties picks, on every step of its longer axis, the pixel
// nearest to the ideal line.
PixelSet nearest_pixels(int x0, int y0, int x1, int y1) {
    PixelSet out;
    const int dx = x1 - x0, dy = y1 - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // A zero-length line is just its end point.
    if (steps == 0) return {{x0, y0}};
    for (int i = 0; i <= steps; ++i) {
        // Steps along the longer axis and rounds the other coordinate of the exact line. With
        // slope 2/5 that value is 0.4 times the step and never a half, so lround's tie rule never
        // comes into play.
        if (std::abs(dx) >= std::abs(dy)) {
            int x = x0 + (dx > 0 ? i : -i);
            out.insert({x, static_cast<int>(std::lround(y0 + static_cast<double>(dy) * (x - x0) / dx))});
        } else {
            int y = y0 + (dy > 0 ? i : -i);
            out.insert({static_cast<int>(std::lround(x0 + static_cast<double>(dx) * (y - y0) / dy)), y});
        }
    }
    return out;
}

struct LineCase {
    const char* octant;
    int x0, y0, x1, y1;
};

TEST_F(Graphics, LinesInEveryOctantTakeTheNearestPixels) {
    // Slopes 2/5 and 5/2 in each direction: no ties, so the nearest pixel
    // is unique on every step.
    const LineCase cases[] = {
        {"ENE", 50, 50, 60, 54}, {"NNE", 50, 50, 54, 40}, {"NNW", 50, 50, 46, 40}, {"WNW", 50, 50, 40, 46},
        {"WSW", 50, 50, 40, 54}, {"SSW", 50, 50, 46, 60}, {"SSE", 50, 50, 54, 60}, {"ESE", 50, 50, 60, 46},
        {"horizontal", 10, 5, 30, 5}, {"vertical", 7, 30, 7, 10}, {"diagonal", 0, 0, 9, 9}, {"point", 3, 3, 3, 3},
    };
    for (const LineCase& c : cases) {
        for (int mode : {platform::video::Cga, platform::video::Ega}) {
            SCOPED_TRACE(std::string(c.octant) + " mode " + std::to_string(mode));
            platform::set_video_mode(mode);
            platform::set_color(2);
            platform::draw_line(c.x0, c.y0, c.x1, c.y1);
            // The current position must end at the line's end point in each mode.
            EXPECT_EQ(lit_pixels(2), nearest_pixels(c.x0, c.y0, c.x1, c.y1));
            EXPECT_EQ(platform::current_position().x, c.x1);
            EXPECT_EQ(platform::current_position().y, c.y1);
        }
    }
}

// From (0, 0) to (4, 2) the exact y is 0.5 at x 1 and 1.5 at x 3, and the expected set takes the
// larger y both times. The second line_to starts where the first ended, so both lines draw (4, 2).
TEST_F(Graphics, KnownLineWithTiesAndLineToFromCurrentPosition) {
    platform::set_video_mode(platform::video::Ega);
    platform::set_color(9);
    platform::move_to(0, 0);
    platform::line_to(4, 2);
    platform::line_to(4, 4);
    EXPECT_EQ(lit_pixels(9), (PixelSet{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {4, 3}, {4, 4}}));
}

struct ClipCase {
    const char* what;
    void (*draw)();
    PixelSet expected;
};

TEST_F(Graphics, ClipRegionBoundsEveryDrawing) {
    const ClipCase cases[] = {
        {"horizontal line across", [] { platform::draw_line(0, 12, 30, 12); },
         {{10, 12}, {11, 12}, {12, 12}, {13, 12}, {14, 12}}},
        {"vertical line across", [] { platform::draw_line(11, 0, 11, 30); },
         {{11, 10}, {11, 11}, {11, 12}, {11, 13}, {11, 14}}},
        {"line wholly outside", [] { platform::draw_line(0, 0, 9, 30); }, {}},
        {"pixel inside", [] { platform::set_pixel(14, 14); }, {{14, 14}}},
        {"pixel outside", [] { platform::set_pixel(15, 14); }, {}},
        {"pixel off screen", [] { platform::set_pixel(-1, 400); }, {}},
    };
    for (const ClipCase& c : cases) {
        for (int mode : {platform::video::Cga, platform::video::Ega}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            platform::set_video_mode(mode);
            // Both corners are inside the region: the line at y 12 lights x 10 to 14, and the line
            // from (0, 0) to (9, 30) never reaches x 10.
            platform::set_clip_region(10, 10, 14, 14);
            platform::set_color(1);
            c.draw();
            EXPECT_EQ(lit_pixels(1), c.expected);
        }
    }
}

// Colours 0 to 3 pass through unchanged. Above 3, lines and text agree on the CGA colour they
// draw, but the BIOS pixel service differs for 4, 12 and 14; EGA keeps 14.
TEST_F(Graphics, CgaColoursAboveThreeTakeTheNearestHue) {
    struct Case {
        int color, line, text, bios;  // pixel drawn by a line, by text, by the BIOS service
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 2, 2, 0},
        {7, 3, 3, 3}, {9, 1, 1, 1}, {12, 2, 2, 0}, {14, 3, 3, 2}, {15, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        platform::set_video_mode(platform::video::Cga);
        platform::set_color(c.color);
        platform::draw_line(1, 1, 1, 1);
        EXPECT_EQ(get_pixel(1, 1), c.line);
        platform::set_graphics_text_color(c.color);
        // Text row 2, column 1 is the CGA cell from (0, 8) to (7, 15), so the full block covers
        // (3, 10).
        platform::set_graphics_text_position(2, 1);
        platform::output_graphics_text("\xDB");
        EXPECT_EQ(get_pixel(3, 10), c.text);
        platform::bios_write_pixel(5, 1, c.color);
        EXPECT_EQ(get_pixel(5, 1), c.bios);
    }
    platform::set_video_mode(platform::video::Ega);
    platform::set_color(14);
    platform::set_pixel(1, 1);
    EXPECT_EQ(get_pixel(1, 1), 14);
}

// Bit 7 of the colour turns a BIOS write into an exclusive or: in CGA 1 ^ 3 is 2 and 3 ^ 3 is 0,
// and in EGA 2 ^ 15 is 13. A second identical write restores the background.
TEST_F(Graphics, ExclusiveOrPixelWritesTwiceRestore) {
    struct Case {
        int mode, background, color, after_one;
    };
    const Case cases[] = {
        {platform::video::Cga, 1, 3, 2}, {platform::video::Cga, 0, 2, 2}, {platform::video::Cga, 3, 3, 0},
        {platform::video::Ega, 2, 15, 13}, {platform::video::Ega, 1, 5, 4}, {platform::video::Ega, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.background * 10 + c.color);
        platform::set_video_mode(c.mode);
        platform::bios_write_pixel(5, 7, c.background);
        ASSERT_EQ(get_pixel(5, 7), c.background);
        platform::bios_write_pixel(5, 7, 0x80 | c.color);
        EXPECT_EQ(get_pixel(5, 7), c.after_one);
        platform::bios_write_pixel(5, 7, 0x80 | c.color);
        EXPECT_EQ(get_pixel(5, 7), c.background);
    }
}

// Even lines go in bank 0 and odd lines in bank 1 at 0x2000, with 80 bytes per line pair and four
// pixels per byte, leftmost in the top two bits. So (5, 2) is byte 80 * 1 + 1 = 0x51 with mask
// 0x30, and (6, 3) is the same byte in bank 1 with mask 0x0C.
TEST_F(Graphics, CgaPixelsLieInTheirBankAndByte) {
    struct Case {
        int x, y;
        std::size_t offset;  // from segment 0xB800
        std::uint8_t mask;
    };
    const Case cases[] = {
        {0, 0, 0x0000, 0xC0},           {3, 1, 0x2000, 0x03},           {5, 2, 0x0051, 0x30},
        {6, 3, 0x2051, 0x0C},           {319, 198, 80 * 99 + 79, 0x03}, {319, 199, 0x2000 + 80 * 99 + 79, 0x03},
        {160, 101, 0x2000 + 80 * 50 + 40, 0xC0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        platform::set_video_mode(platform::video::Cga);
        platform::set_color(3);
        platform::set_pixel(c.x, c.y);
        std::span<std::uint8_t> memory = platform::cga_video_memory();
        ASSERT_EQ(memory.size(), 0x4000u);
        for (std::size_t i = 0; i < memory.size(); ++i) {
            // Every other byte must stay zero, so a pixel written twice or into the wrong bank
            // fails.
            ASSERT_EQ(memory[i], i == c.offset ? c.mask : 0) << "offset " << i;
        }
        // and back: a byte written into the bank shows as the pixel
        platform::set_video_mode(platform::video::Cga);
        // Keeping only the low bit of each two-bit pair writes colour 1 straight into the bank.
        platform::cga_bank(c.offset >= 0x2000 ? 1 : 0)[c.offset % 0x2000] = static_cast<std::uint8_t>(c.mask & 0x55);
        EXPECT_EQ(get_pixel(c.x, c.y), 1);
    }
}

TEST_F(Graphics, ComplementingAWordInvertsEightPixels) {
    platform::set_video_mode(platform::video::Cga);
    platform::cga_complement_word(1, 80 * 3 + 4);  // screen line 7, pixels 16..23
    for (int x = 14; x < 26; ++x) EXPECT_EQ(get_pixel(x, 7), x >= 16 && x < 24 ? 3 : 0) << x;
    EXPECT_EQ(get_pixel(16, 6), 0);
}

TEST_F(Graphics, OneLineImagesRoundTrip) {
    struct Case {
        int mode, width;
        std::size_t size;
        std::uint8_t header[4];
    };
    // The header holds width and height as little-endian 16-bit numbers (640 is 0x80 0x02). EGA
    // rows are four one-bit planes, so 640 pixels take 4 + 4 * 80 = 324 bytes and 13 pixels take 4
    // + 4 * 2. CGA uses two bits per pixel, so 320 pixels take 4 + 80 = 84.
    const Case cases[] = {
        {platform::video::Ega, 640, 324, {0x80, 0x02, 0x01, 0x00}},
        {platform::video::Ega, 13, 4 + 4 * 2, {13, 0, 1, 0}},
        {platform::video::Cga, 320, 84, {0x40, 0x01, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 1000 + c.width);
        platform::set_video_mode(c.mode);
        const int colors = c.mode == platform::video::Cga ? 4 : 16;
        for (int x = 0; x < c.width; ++x) platform::bios_write_pixel(x, 20, (x * 7 + x / 5) % colors);
        ASSERT_EQ(platform::image_size(0, 20, c.width - 1, 20), c.size);
        std::vector<std::uint8_t> image(c.size);
        platform::get_image(0, 20, c.width - 1, 20, image.data());
        EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 4),
                  std::vector<std::uint8_t>(c.header, c.header + 4));
        platform::put_image(0, 40, image.data(), platform::PutAction::Replace);
        // Checking two pixels past the width shows that Replace writes nothing beyond the image.
        for (int x = 0; x < c.width + 2; ++x) EXPECT_EQ(get_pixel(x, 40), get_pixel(x, 20)) << x;
        platform::put_image(0, 40, image.data(), platform::PutAction::Xor);
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(get_pixel(x, 40), 0) << x;
    }
}

TEST_F(Graphics, EgaImagePlanesHoldTheColourBits) {
    platform::set_video_mode(platform::video::Ega);
    platform::bios_write_pixel(0, 0, 0b0101);  // planes 0 and 2
    platform::bios_write_pixel(9, 0, 0b1010);  // planes 1 and 3
    std::vector<std::uint8_t> image(platform::image_size(0, 0, 639, 0));
    platform::get_image(0, 0, 639, 0, image.data());
    // After the 4-byte header each plane takes 80 bytes. Pixel 0 is the top bit of a plane's first
    // byte and pixel 9 is bit 0x40 of its second, and each colour bit appears only in its own
    // plane.
    const std::size_t plane[4] = {4, 84, 164, 244};
    EXPECT_EQ(image[plane[0]], 0x80);
    EXPECT_EQ(image[plane[2]], 0x80);
    EXPECT_EQ(image[plane[1] + 1], 0x40);
    EXPECT_EQ(image[plane[3] + 1], 0x40);
    EXPECT_EQ(image[plane[1]], 0x00);
    EXPECT_EQ(image[plane[0] + 1], 0x00);
}

TEST_F(Graphics, ImagesPutInsideTheClipRegionOnly) {
    platform::set_video_mode(platform::video::Ega);
    for (int x = 0; x < 640; ++x) platform::bios_write_pixel(x, 0, 12);
    std::vector<std::uint8_t> image(324);
    platform::get_image(0, 0, 639, 0, image.data());
    // The put at row 13 lies outside the clip region, rows 14 to 321, and leaves that row black.
    platform::set_clip_region(0, 14, 639, 321);
    platform::put_image(0, 13, image.data(), platform::PutAction::Replace);
    platform::put_image(0, 14, image.data(), platform::PutAction::Replace);
    EXPECT_EQ(get_pixel(100, 13), 0);
    EXPECT_EQ(get_pixel(100, 14), 12);
}

struct TextCase {
    int mode, row, column, glyph_height, x0, y0;
};

TEST_F(Graphics, TextGlyphsSitOnTheirGrid) {
    // A glyph's corner is (8 * (column - 1), height * (row - 1)): CGA (25, 40) gives (312, 192),
    // and EGA (3, 5) with 14-line glyphs gives (32, 28).
    const TextCase cases[] = {
        {platform::video::Cga, 1, 1, 8, 0, 0},     {platform::video::Cga, 2, 3, 8, 16, 8},
        {platform::video::Cga, 25, 40, 8, 312, 192}, {platform::video::Ega, 1, 1, 14, 0, 0},
        {platform::video::Ega, 3, 5, 14, 32, 28},  {platform::video::Ega, 24, 80, 14, 632, 322},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.row) + "," + std::to_string(c.column));
        platform::set_video_mode(c.mode);
        EXPECT_EQ(platform::glyph_height(), c.glyph_height);
        platform::set_graphics_text_color(3);
        platform::set_graphics_text_position(c.row, c.column);
        platform::output_graphics_text("A");
        const std::uint8_t* rows = platform::glyph_rows(c.glyph_height, 'A');
        PixelSet expected;
        // Expected pixels come from the font's own rows, bit 7 leftmost; the count check stops an
        // empty glyph from passing.
        for (int r = 0; r < c.glyph_height; ++r) {
            for (int b = 0; b < 8; ++b) {
                if ((rows[r] >> (7 - b)) & 1) expected.insert({c.x0 + b, c.y0 + r});
            }
        }
        EXPECT_GT(expected.size(), 10u);
        EXPECT_EQ(lit_pixels(3), expected);
    }
}

TEST_F(Graphics, FontsCoverCodePage437) {
    struct Case {
        unsigned char code;
        bool blank;
    };
    // Space and code 0 must be blank in both fonts, and every other code listed must draw
    // something.
    const Case cases[] = {{' ', true}, {0, true}, {'A', false}, {0xC4, false}, {0xDB, false}, {0xE0, false}};
    for (int height : {8, 14}) {
        for (const Case& c : cases) {
            const std::uint8_t* rows = platform::glyph_rows(height, c.code);
            int set = 0;
            for (int r = 0; r < height; ++r) set += rows[r] != 0;
            EXPECT_EQ(set == 0, c.blank) << "height " << height << " code " << int(c.code);
        }
    }
    // The full block fills its cell.
    for (int r = 0; r < 14; ++r) EXPECT_EQ(platform::glyph_rows(14, 0xDB)[r], 0xFF);
}

TEST_F(Graphics, TeletypeWritesAtTheCursorAndAdvances) {
    struct Case {
        int mode;
        const char* text;
        int row, column;  // cursor afterwards
    };
    // Starting from row 5, column 10: a carriage return goes to column 1, a line feed goes to row
    // 6 keeping the column, the bell moves nothing, and 40 characters on CGA's 40-column rows wrap
    // to row 6, column 10.
    const Case cases[] = {
        {platform::video::Cga, "AB", 5, 12},   {platform::video::Cga, "\r", 5, 1},
        {platform::video::Cga, "\n", 6, 10},   {platform::video::Cga, "\b\b", 5, 8},
        {platform::video::Ega, "ABC", 5, 13},  {platform::video::Cga, "0123456789012345678901234567890123456789", 6, 10},
        {platform::video::Ega, "\a", 5, 10},
    };
    // Writing into the bottom right cell does not scroll until more comes.
    platform::set_video_mode(platform::video::Cga);
    platform::set_graphics_text_position(25, 40);
    platform::teletype(0xDB, 3);
    EXPECT_EQ(platform::graphics_text_row(), 25);
    EXPECT_EQ(platform::get_pixel(312 + 3, 192 + 3), 3);
    // The second block finds no room after row 25. The lit pixel at y 187 and column 2 show the
    // text moved up a row and the new block went to the start of the bottom row.
    platform::teletype(0xDB, 3);
    EXPECT_EQ(platform::get_pixel(312 + 3, 184 + 3), 3);  // scrolled up one row
    EXPECT_EQ(platform::graphics_text_column(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::set_video_mode(c.mode);
        platform::set_graphics_text_position(5, 10);
        for (const char* p = c.text; *p; ++p) platform::teletype(static_cast<unsigned char>(*p), 7);
        EXPECT_EQ(platform::graphics_text_row(), c.row);
        EXPECT_EQ(platform::graphics_text_column(), c.column);
    }
}

TEST_F(Graphics, TeletypeWithBit7ExclusiveOrsTheGlyph) {
    platform::set_video_mode(platform::video::Cga);
    platform::set_graphics_text_position(1, 1);
    // Attribute 0x83 is colour 3 with bit 7 set, so repeating the glyph in the same place clears
    // every pixel the first one lit.
    platform::teletype('X', 0x83);
    const PixelSet once = lit_pixels(3);
    EXPECT_FALSE(once.empty());
    platform::set_graphics_text_position(1, 1);
    platform::teletype('X', 0x83);
    EXPECT_TRUE(lit_pixels(3).empty());
}

TEST_F(Graphics, TextModeHasNoPicture) {
    EXPECT_EQ(platform::video_mode(), platform::video::Text);
    // Mode 13 gives 0 and leaves no picture: get_pixel answers -1, there is no CGA memory, and no
    // PNG is written.
    EXPECT_EQ(platform::set_video_mode(13), 0);
    EXPECT_EQ(platform::get_pixel(0, 0), -1);
    EXPECT_TRUE(platform::cga_video_memory().empty());
    EXPECT_FALSE(platform::write_png("/tmp/never.png"));
}

TEST_F(Graphics, SnapshotIsAFaithfulPng) {
    platform::set_video_mode(platform::video::Cga);
    platform::select_palette(1);
    // Pixel x of row 0 gets colour x, so the PNG's first four RGB triples, packed below as
    // 0xRRGGBB, must match palette 1.
    for (int c = 0; c < 4; ++c) platform::bios_write_pixel(c, 0, c);
    const std::string path = ::testing::TempDir() + "graphics_snapshot.png";
    std::string error;
    ASSERT_TRUE(platform::write_png(path.c_str(), &error)) << error;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(platform::read_png_rgb(path.c_str(), w, h, rgb, error)) << error;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    const std::uint32_t expected[4] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
    for (int c = 0; c < 4; ++c) {
        std::uint32_t got = (rgb[c * 3] << 16) | (rgb[c * 3 + 1] << 8) | rgb[c * 3 + 2];
        EXPECT_EQ(got, expected[c]) << c;
    }
    std::remove(path.c_str());
}

TEST_F(Graphics, HeadlessSnapshotsOfGraphicsModesArePngFiles) {
    const std::string path = ::testing::TempDir() + "headless_snapshot.png";
    struct Case {
        int mode;
        bool png;
        int width, height;
    };
    for (Case c : {Case{platform::video::Ega, true, 640, 350}, Case{platform::video::Cga, true, 320, 200},
                   Case{platform::video::Text, false, 0, 0}}) {
        SCOPED_TRACE(c.mode);
        // Removing the file first gives the read-back meaning: in text mode the hook returns
        // false, reading fails, and the width and height stay 0.
        std::remove(path.c_str());
        platform::set_video_mode(c.mode);
        ASSERT_NE(platform::GraphicsSnapshotHook, nullptr);
        EXPECT_EQ(platform::GraphicsSnapshotHook(path), c.png);
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        std::string error;
        EXPECT_EQ(platform::read_png_rgb(path.c_str(), w, h, rgb, error), c.png);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    std::remove(path.c_str());
}

// Beside the picture, NAME.text holds the text written on the screen, a
// line per text row as wide as the mode's text grid, blanks where nothing
// was written, code page 437 as UTF-8.
TEST_F(Graphics, HeadlessSnapshotsOfGraphicsModesCarryTheirText) {
    const std::string png = ::testing::TempDir() + "headless_text.png";
    const std::string text = ::testing::TempDir() + "headless_text.text";
    struct Case {
        int mode;
        std::size_t columns;
    };
    for (Case c : {Case{platform::video::Ega, 80}, Case{platform::video::Cga, 40}}) {
        SCOPED_TRACE(c.mode);
        std::remove(text.c_str());
        platform::set_video_mode(c.mode);
        platform::set_graphics_text_position(24, 3);
        platform::output_graphics_text("Az/ El");
        // The last two cells of row 25 get the degree sign and C, so the text reaches the row's
        // end.
        platform::set_graphics_text_position(25, static_cast<int>(c.columns) - 1);
        platform::output_graphics_text("\xF8" "C");  // a degree sign
        ASSERT_TRUE(platform::GraphicsSnapshotHook(png));
        std::FILE* f = std::fopen(text.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string content;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) content.append(buf, n);
        std::fclose(f);
        std::vector<std::string> rows;
        // Only newline-terminated lines are counted, so 25 rows means every row, the last
        // included, ends with a newline.
        for (std::size_t at = 0, end; (end = content.find('\n', at)) != std::string::npos; at = end + 1)
            rows.push_back(content.substr(at, end - at));
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[0], std::string(c.columns, ' '));
        // Column 3 leaves two blanks before the text, and the row is padded to full width.
        EXPECT_EQ(rows[23], "  Az/ El" + std::string(c.columns - 8, ' '));
        EXPECT_EQ(rows[24], std::string(c.columns - 2, ' ') + "\u00B0C");
    }
    std::remove(png.c_str());
    std::remove(text.c_str());
}

}  // namespace
