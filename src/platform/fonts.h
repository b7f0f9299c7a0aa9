// The 8x8 and 8x14 glyphs of code page 437 for text in graphics modes.
#pragma once

#include <cstdint>

namespace platform {

// Rows of the glyph of a code page 437 byte, one byte per row, leftmost
// pixel in bit 7; `height` is 8 or 14. A character the font lacks gets a
// blank glyph.
const std::uint8_t* glyph_rows(int height, unsigned char code);

}  // namespace platform
