// The picture a terminal shows of a graphics mode: areas as background
// colour, lines and marks as dots, the text rows as text.
#include "platform/frontends/cell_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"

namespace {

using platform::CellPicture;
using platform::PictureCell;

constexpr int Sea = 1, Land = 2, White = 15, Yellow = 14;

// An EGA map: sea on the left half, land on the right, text rows black.
void draw_ega_areas() {
    platform::reset_graphics();
    platform::set_video_mode(platform::video::Ega);
    platform::set_fill_colors((1u << Sea) | (1u << Land));
    for (int y = 14; y < 322; ++y)
        for (int x = 0; x < 640; ++x) platform::bios_write_pixel(x, y, x < 320 ? Sea : Land);
}

std::string row_text(const CellPicture& p, int row, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += static_cast<char>(p.at(row, c).glyph);
    return s;
}

TEST(CellPicture, AreasAreBackgroundsAndACrossIsDotsWhereItWasDrawn) {
    draw_ega_areas();
    // A 15 x 15 cross centred on pixel (100, 150): cell row 10, column 12.
    platform::set_color(White);
    platform::draw_line(93, 150, 107, 150);
    platform::draw_line(100, 143, 100, 157);
    const CellPicture p = platform::cell_picture(true);
    ASSERT_EQ(p.columns, 80);
    ASSERT_EQ(p.rows, 25);
    const PictureCell& centre = p.at(10, 12);
    EXPECT_GE(centre.glyph, U'\u2801');
    EXPECT_LE(centre.glyph, U'\u28FF');
    EXPECT_EQ(centre.fg, White);
    EXPECT_EQ(centre.bg, Sea);
    // Away from the cross: plain background, sea and land.
    EXPECT_EQ(p.at(5, 5), (PictureCell{U' ', Sea, Sea, false}));
    EXPECT_EQ(p.at(5, 60), (PictureCell{U' ', Land, Land, false}));
    platform::reset_graphics();
}

TEST(CellPicture, EgaTextRowsReadAsText) {
    draw_ega_areas();
    platform::set_graphics_text_color(White);
    platform::set_graphics_text_position(25, 1);
    platform::output_graphics_text(" 123/ 45    10/ 51");
    platform::set_graphics_text_position(1, 1);
    platform::output_graphics_text("ISS (ZARYA)");
    const CellPicture p = platform::cell_picture(true);
    EXPECT_EQ(row_text(p, 24, 0, 18), " 123/ 45    10/ 51");
    EXPECT_EQ(row_text(p, 0, 0, 11), "ISS (ZARYA)");
    EXPECT_TRUE(p.at(24, 1).text);
    EXPECT_EQ(p.at(24, 1).fg, White);
    EXPECT_EQ(p.at(24, 1).bg, 0);
    platform::reset_graphics();
}

TEST(CellPicture, TextDrawnOverIsPictureAgain) {
    draw_ega_areas();
    platform::set_graphics_text_color(White);
    platform::set_graphics_text_position(5, 10);
    platform::output_graphics_text("A");
    EXPECT_TRUE(platform::cell_picture(true).at(4, 9).text);
    platform::set_color(Yellow);
    platform::draw_line(72, 60, 79, 67);  // through the glyph's cell
    const PictureCell cell = platform::cell_picture(true).at(4, 9);
    EXPECT_FALSE(cell.text);
    EXPECT_NE(cell.glyph, U'A');
    platform::reset_graphics();
}

TEST(CellPicture, CgaFieldsInReverseVideoKeepTheirWordsWhole) {
    platform::reset_graphics();
    platform::set_video_mode(platform::video::Cga);
    // A 40-column field at text (22, 2): white on black, then inverted.
    platform::set_graphics_text_position(22, 2);
    for (char ch : std::string("Azim")) platform::teletype(static_cast<unsigned char>(ch), 3);
    for (int k = 0; k < 4; ++k)
        for (int q = 0; q < 4; ++q) {
            const std::size_t offset = static_cast<std::size_t>(80 * (4 * 21 + q) + 2 * (2 + k - 1));
            platform::cga_complement_word(0, offset);
            platform::cga_complement_word(1, offset);
        }
    const CellPicture p = platform::cell_picture(true);
    // Text column 2 starts at terminal column 2 (from 0); the letters follow
    // one another, the rest of the field's width is blank.
    EXPECT_EQ(row_text(p, 21, 2, 8), "Azim    ");
    EXPECT_EQ(p.at(21, 2).fg, 0);
    EXPECT_EQ(p.at(21, 2).bg, 15);
    EXPECT_EQ(p.at(21, 9).bg, 15);
    platform::reset_graphics();
}

TEST(CellPicture, WithoutFillColoursTheCommonestColourIsTheBackground) {
    platform::reset_graphics();
    platform::set_video_mode(platform::video::Ega);
    platform::set_color(Yellow);
    platform::draw_line(0, 7, 639, 7);  // row 0 of cells, through the middle
    const CellPicture p = platform::cell_picture(true);
    EXPECT_EQ(p.at(0, 40).bg, 0);
    EXPECT_EQ(p.at(0, 40).fg, Yellow);
    EXPECT_EQ(p.at(0, 40).glyph, platform::braille_of(0x30));  // the third dot row, both dots
    platform::reset_graphics();
}

TEST(CellPicture, BrailleDotsInTheirPlaces) {
    struct Case {
        const char* what;
        unsigned dots;
        char32_t braille;
    };
    const Case cases[] = {
        {"none", 0x00, U' '},
        {"top left", 0x01, U'\u2801'},
        {"top right", 0x02, U'\u2808'},
        {"third row left", 0x10, U'\u2804'},
        {"bottom left", 0x40, U'\u2840'},
        {"bottom right", 0x80, U'\u2880'},
        {"all", 0xFF, U'\u28FF'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::braille_of(c.dots), c.braille);
    }
}

TEST(CellPicture, AsciiShapesForTerminalsWithoutUnicode) {
    struct Case {
        const char* what;
        unsigned dots;  // two columns, four rows, row by row
        char shape;
    };
    const Case cases[] = {
        {"nothing", 0x00, ' '},
        {"a row across", 0x0C, '-'},
        {"the bottom row", 0xC0, '_'},
        {"a column down", 0x55, '|'},
        {"a cross", 0x5D, '+'},
        {"falling diagonal", 0x81, '\\'},
        {"rising diagonal", 0x42, '/'},
        {"a dot low", 0x40, '.'},
        {"everything", 0xFF, '#'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::ascii_shape_of(c.dots), c.shape);
    }
}

}  // namespace
