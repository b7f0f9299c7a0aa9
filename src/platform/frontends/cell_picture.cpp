/*
 * Reduces the current graphics picture to an 80 x 25 grid of terminal cells. cell_picture reads
 * every pixel once into Pixels, then for each cell's box picks a background among the fill colours
 * and turns the remaining marks into a 2 x 4 dot pattern, drawn as braille or as an ASCII shape.
 * When glyph rows line up with the cell rows, cells where a text character's glyph exactly matches
 * the pixels are overwritten with that character. Colours are turned into EGA indices by
 * ega_index_of's nearest-colour search.
 */
#include "platform/frontends/cell_picture.h"

#include <array>
#include <bit>

#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

namespace platform {
namespace {

constexpr int DotColumns = 2, DotRows = 4;

// The braille bit of each dot, in our order (row by row, left then right).
constexpr std::array<unsigned, 8> BrailleBits = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};

// The picture's pixels as EGA colour indices, read once per frame.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> value;  // the mode's pixel value
    std::array<std::uint8_t, 16> ega{};  // pixel value -> EGA index
    int at(int x, int y) const { return value[static_cast<std::size_t>(y * width + x)]; }
};

Pixels read_pixels() {
    Pixels p;
    p.width = graphics_width();
    p.height = graphics_height();
    p.value.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.value[static_cast<std::size_t>(y * p.width + x)] = static_cast<std::uint8_t>(get_pixel(x, y));
    for (int v = 0; v < 16; ++v) p.ega[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(ega_index_of(color_rgb(v)));
    return p;
}

struct Box {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};

// A text cell still shows its character when the glyph's pixels are all one
// colour and the rest another: then the colours of both are returned.
bool text_colours(const Pixels& p, const Box& b, unsigned char code, int& fg, int& bg) {
    // The glyph is taken to start at the box's left edge, 8 pixels wide; a pixel that differs from
    // the first colour seen on its side (set or clear in the glyph) rejects the cell. A glyph with
    // no set pixels, such as a space, gets fg equal to bg.
    const int h = b.y1 - b.y0;
    const std::uint8_t* rows = glyph_rows(h, code);
    fg = bg = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 8 && b.x0 + x < b.x1; ++x) {
            const int v = p.at(b.x0 + x, b.y0 + y);
            int& want = (rows[y] >> (7 - x)) & 1 ? fg : bg;
            if (want < 0) want = v;
            else if (want != v) return false;
        }
    }
    if (bg < 0) bg = fg;
    if (fg < 0) fg = bg;
    return true;
}

// A cell of the picture: the commonest fill colour as background; the other
// pixels as dots in their commonest colour.
PictureCell picture_cell(const Pixels& p, const Box& b, std::uint16_t fill, bool unicode) {
    // The background is the commonest colour present among those in the fill mask (any colour when
    // the mask is 0); a mark is any other colour that is not a fill colour.
    std::array<int, 16> count{};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) ++count[static_cast<std::size_t>(p.at(x, y) & 15)];
    int bg = -1;
    for (int v = 0; v < 16; ++v) {
        if (fill != 0 && !((fill >> v) & 1)) continue;
        if (count[static_cast<std::size_t>(v)] > 0 && (bg < 0 || count[static_cast<std::size_t>(v)] > count[static_cast<std::size_t>(bg)])) bg = v;
    }
    if (bg < 0) {  // no fill colour here: the commonest of all
        bg = 0;
        for (int v = 1; v < 16; ++v)
            if (count[static_cast<std::size_t>(v)] > count[static_cast<std::size_t>(bg)]) bg = v;
    }
    auto is_mark = [&](int v) { return v != bg && !(fill != 0 && ((fill >> v) & 1)); };
    int fg = -1;
    for (int v = 0; v < 16; ++v) {
        if (is_mark(v) && count[static_cast<std::size_t>(v)] > 0 &&
            (fg < 0 || count[static_cast<std::size_t>(v)] > count[static_cast<std::size_t>(fg)]))
            fg = v;
    }
    PictureCell cell;
    cell.bg = p.ega[static_cast<std::size_t>(bg)];
    cell.fg = fg < 0 ? cell.bg : p.ega[static_cast<std::size_t>(fg)];
    if (fg < 0) return cell;
    unsigned dots = 0;
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    for (int dy = 0; dy < DotRows; ++dy) {
        // Dots split the box evenly and are on if any pixel in their slice is a mark; an 8 x 14
        // box gives dot rows of pixels 0-3, 3-7, 7-10 and 10-14.
        const int ya = b.y0 + dy * h / DotRows, yb = b.y0 + (dy + 1) * h / DotRows;
        for (int dx = 0; dx < DotColumns; ++dx) {
            const int xa = b.x0 + dx * w / DotColumns, xb = b.x0 + (dx + 1) * w / DotColumns;
            bool on = false;
            for (int y = ya; y < yb && !on; ++y)
                for (int x = xa; x < xb && !on; ++x) on = is_mark(p.at(x, y));
            if (on) dots |= 1u << (dy * DotColumns + dx);
        }
    }
    cell.glyph = unicode ? braille_of(dots) : static_cast<char32_t>(ascii_shape_of(dots));
    return cell;
}

char32_t text_glyph(unsigned char code, bool unicode) {
    const char32_t cp = Cp437ToUnicode[code];
    // Byte 0 shows as a space whatever the table holds; without Unicode, only printable ASCII
    // survives and the rest become '?'.
    if (code == 0) return U' ';
    if (unicode) return cp;
    return cp >= 0x20 && cp < 0x7F ? cp : U'?';
}

// The text cells of one text row that still show their character.
struct TextCell {
    bool valid = false;
    unsigned char code = 0;
    int fg = 0, bg = 0;
};

}  // namespace

// Squared distance over the three 8-bit channels to the 16 EGA palette entries; ties go to the
// lower index, since only a strictly smaller distance replaces the best.
int ega_index_of(std::uint32_t rgb) {
    int best = 0;
    long best_distance = -1;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = palette_rgb(video::Ega, 0, i);
        long d = 0;
        for (int shift : {16, 8, 0}) {
            const long a = static_cast<long>((rgb >> shift) & 0xFF) - static_cast<long>((c >> shift) & 0xFF);
            d += a * a;
        }
        if (best_distance < 0 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

char32_t braille_of(unsigned dots) {
    unsigned bits = 0;
    for (std::size_t i = 0; i < BrailleBits.size(); ++i)
        if ((dots >> i) & 1) bits |= BrailleBits[i];
    // An empty pattern gives a plain space rather than the blank braille character U+2800.
    return bits == 0 ? U' ' : static_cast<char32_t>(0x2800 + bits);
}

char ascii_shape_of(unsigned dots) {
    dots &= 0xFF;
    if (dots == 0) return ' ';
    // row(r) holds the two dots of row r, bit 0 left, bit 1 right; the tests below run from most
    // to least specific. Example: rows 1, 3, 1, 0 give one full row, three rows used and both
    // columns, so '+'.
    auto row = [&](int r) { return (dots >> (2 * r)) & 3u; };
    int rows_used = 0, full_rows = 0;
    unsigned columns = 0;
    for (int r = 0; r < DotRows; ++r) {
        rows_used += row(r) != 0;
        full_rows += row(r) == 3;
        columns |= row(r);
    }
    if (full_rows > 0 && rows_used >= 3 && columns == 3 && full_rows < DotRows) return '+';
    if (full_rows == DotRows) return '#';
    const bool falls = (row(0) & 1) && (row(DotRows - 1) & 2);  // top left to bottom right
    const bool rises = (row(0) & 2) && (row(DotRows - 1) & 1);  // bottom left to top right
    if (falls && !rises) return '\\';
    if (rises && !falls) return '/';
    // A full row within at most two used rows: '_' when the bottom row is used and the top one is
    // not, otherwise '-'.
    if (full_rows > 0 && rows_used <= 2) return row(DotRows - 1) != 0 && row(0) == 0 ? '_' : '-';
    if (columns != 3 && rows_used >= 3) return '|';
    // Two dots or fewer: an apostrophe when either top row has one, otherwise '.'.
    if (std::popcount(dots) <= 2) return row(0) != 0 || row(1) != 0 ? '\'' : '.';
    return '*';
}

CellPicture cell_picture(bool unicode) {
    CellPicture out;
    if (video_mode() == video::Text) return out;
    const Pixels p = read_pixels();
    const std::uint16_t fill = fill_colors();
    out.columns = PictureColumns;
    out.rows = PictureRows;
    out.cells.assign(static_cast<std::size_t>(PictureColumns * PictureRows), PictureCell{});
    const int text_cols = text_columns();
    const int glyph_h = glyph_height();
    for (int r = 0; r < PictureRows; ++r) {
        // Boxes split the picture evenly: 640 x 350 gives 8 x 14 pixels per cell, 320 x 200 gives
        // 4 x 8.
        const int y0 = r * p.height / PictureRows, y1 = (r + 1) * p.height / PictureRows;
        for (int c = 0; c < PictureColumns; ++c) {
            const Box b{c * p.width / PictureColumns, y0, (c + 1) * p.width / PictureColumns, y1};
            out.cells[static_cast<std::size_t>(r * PictureColumns + c)] = picture_cell(p, b, fill, unicode);
        }
        // The text row over it: every cell that still shows its character.
        if (glyph_h * PictureRows != p.height || text_cols <= 0 || PictureColumns % text_cols != 0) continue;
        // Reached only when glyph rows exactly fill the picture (glyph_height x 25 == height) and
        // the text columns divide 80 evenly.
        std::array<TextCell, PictureColumns> text{};
        for (int t = 0; t < text_cols; ++t) {
            const unsigned char code = graphics_text_at(r + 1, t + 1);
            if (code == 0) continue;
            // Text column t covers pixels t*8 to t*8+8 of picture row r.
            const Box b{t * 8, r * glyph_h, t * 8 + 8, (r + 1) * glyph_h};
            TextCell& tc = text[static_cast<std::size_t>(t)];
            tc.code = code;
            tc.valid = text_colours(p, b, code, tc.fg, tc.bg);
        }
        // Wider text cells (40 columns) become runs of characters from the
        // run's first cell on, so the words stay whole.
        const int span = PictureColumns / text_cols;
        for (int t = 0; t < text_cols;) {
            if (!text[static_cast<std::size_t>(t)].valid) {
                ++t;
                continue;
            }
            int end = t;
            while (end < text_cols && text[static_cast<std::size_t>(end)].valid) ++end;
            for (int k = t; k < end; ++k) {
                const TextCell& tc = text[static_cast<std::size_t>(k)];
                PictureCell cell{text_glyph(tc.code, unicode), p.ega[static_cast<std::size_t>(tc.fg & 15)],
                                 p.ega[static_cast<std::size_t>(tc.bg & 15)], true};
                out.cells[static_cast<std::size_t>(r * PictureColumns + t * span + (k - t))] = cell;
                // The rest of the run's width: blank in the run's background.
                for (int extra = 0; extra < span - 1; ++extra) {
                    // Example, 40 text columns (span 2), run t=3 to end=6: the characters go to
                    // columns 6, 7 and 8 and their blanks to 9, 10 and 11, so the word reads
                    // contiguously and the padding follows it in each character's background.
                    const int column = t * span + (end - t) + (k - t) * (span - 1) + extra;
                    PictureCell blank{U' ', cell.bg, cell.bg, true};
                    out.cells[static_cast<std::size_t>(r * PictureColumns + column)] = blank;
                }
            }
            t = end;
        }
    }
    return out;
}

}  // namespace platform
