// A graphics mode as a terminal can show it: 80 x 25 character cells, each
// with a background colour for the areas (a map's land and sea), a glyph in
// a foreground colour for the lines and marks drawn over them (braille dots
// where the terminal has Unicode, ASCII shapes otherwise), and the text rows
// of the picture as text. No terminal library here: the terminal front-end
// draws the cells.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

constexpr int PictureColumns = 80, PictureRows = 25;

struct PictureCell {
    char32_t glyph = U' ';
    std::uint8_t fg = 7;  // EGA colour index 0-15
    std::uint8_t bg = 0;
    bool text = false;    // a character of the picture's text
    bool operator==(const PictureCell&) const = default;
};

struct CellPicture {
    int columns = 0, rows = 0;
    std::vector<PictureCell> cells;  // row by row
    const PictureCell& at(int row, int column) const {  // from 0
        return cells[static_cast<std::size_t>(row * columns + column)];
    }
};

// The current graphics mode as 80 x 25 cells; empty in text mode.
CellPicture cell_picture(bool unicode);

// The EGA colour index nearest to an RGB colour (0xRRGGBB).
int ega_index_of(std::uint32_t rgb);

// The braille character whose dots are set in `dots` (bit 0 top left, bit 1
// top right, then row by row down to bit 7, bottom right).
char32_t braille_of(unsigned dots);
// An ASCII character of about the same shape as the 2 x 4 dots.
char ascii_shape_of(unsigned dots);

}  // namespace platform
