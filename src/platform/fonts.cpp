/*
 * Turns the two embedded PSF1 console fonts into 256-entry tables indexed by code page 437 byte,
 * each glyph padded to 14 rows, and hands out row pointers from them. build_table checks the
 * header, maps code points to font glyphs through the font's Unicode table (or by position without
 * one), then copies each CP437 character's rows; table_for builds each table once, on first use.
 */
#include "platform/fonts.h"

#include <array>
#include <cstddef>

#include "platform/cp437.h"

namespace platform {

// Embedded at build time (fonts.cmake): the PSF1 console fonts.
extern const unsigned char FontVga8Psf[];
extern const std::size_t FontVga8PsfSize;
extern const unsigned char FontVga14Psf[];
extern const std::size_t FontVga14PsfSize;

namespace {

constexpr int MaxHeight = 14;
using GlyphTable = std::array<std::array<std::uint8_t, MaxHeight>, 256>;

// PSF1: magic 36 04, mode, glyph height; 256 or 512 glyphs; with mode bit 1
// a Unicode table follows: per glyph, 16-bit code points up to 0xFFFF, with
// 0xFFFE introducing multi-character sequences (not used here).
GlyphTable build_table(const unsigned char* psf, std::size_t size, int height) {
    GlyphTable table{};
    // A header that does not match (wrong magic, or a glyph height other than the one asked for)
    // yields an all-blank table rather than an error.
    if (size < 4 || psf[0] != 0x36 || psf[1] != 0x04 || psf[3] != height) return table;
    const int mode = psf[2];
    const int count = (mode & 1) ? 512 : 256;
    // Example: 256 glyphs of height 14 end at 4 + 3584 = 3588 bytes; the Unicode table, if
    // present, starts there.
    const std::size_t glyphs_end = 4 + static_cast<std::size_t>(count) * static_cast<std::size_t>(height);
    if (size < glyphs_end) return table;

    std::array<int, 0x10000> glyph_of{};
    glyph_of.fill(-1);
    if (mode & 2) {
        std::size_t at = glyphs_end;
        for (int g = 0; g < count && at + 1 < size; ++g) {
            bool in_sequence = false;
            while (at + 1 < size) {
                unsigned code = psf[at] | (psf[at + 1] << 8);
                at += 2;
                if (code == 0xFFFF) break;
                if (code == 0xFFFE) in_sequence = true;
                // The first glyph to claim a code point keeps it; after 0xFFFE the codes belong to
                // a sequence and are skipped up to the glyph's 0xFFFF terminator.
                if (!in_sequence && glyph_of[code] < 0) glyph_of[code] = g;
            }
        }
    } else {
        for (int g = 0; g < 256; ++g) glyph_of[static_cast<std::size_t>(g)] = g;
    }

    for (int c = 0; c < 256; ++c) {
        char32_t u = c == 0 ? U' ' : Cp437ToUnicode[c];
        int g = u < 0x10000 ? glyph_of[u] : -1;
        if (g < 0) continue;  // stays blank
        const unsigned char* rows = psf + 4 + static_cast<std::size_t>(g) * static_cast<std::size_t>(height);
        for (int r = 0; r < height; ++r) table[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = rows[r];
    }
    return table;
}

const GlyphTable& table_for(int height) {
    static const GlyphTable vga8 = build_table(FontVga8Psf, FontVga8PsfSize, 8);
    static const GlyphTable vga14 = build_table(FontVga14Psf, FontVga14PsfSize, 14);
    // Any height other than 8 gets the 14-row table.
    return height == 8 ? vga8 : vga14;
}

}  // namespace

const std::uint8_t* glyph_rows(int height, unsigned char code) { return table_for(height)[code].data(); }

}  // namespace platform
