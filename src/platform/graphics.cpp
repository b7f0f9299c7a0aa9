/*
 * Emulates CGA four-colour and EGA sixteen-colour graphics memory in one global state: pixel reads
 * and writes go through raw_get and raw_put over packed CGA bytes or four EGA bit planes, and
 * lines, images, glyphs and teletype text are all built on them. Every change raises a generation
 * counter that front-ends compare to decide whether to redraw, and graphics_rgb turns the memory
 * into an RGB picture through the palettes. set_video_mode comes first: it clears memory, resets
 * the clip, colours and text cursor, and tells the front-end. Characters drawn on the picture are
 * also kept per cell, so headless snapshots can write the text beside the PNG.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/cp437.h"
#include "platform/fonts.h"
#include "platform/frontend.h"
#include "platform/frontends/headless.h"
#include "platform/png.h"

namespace platform {
namespace {

// One EGA plane holds a bit per pixel, BytesPerLine bytes per line for Height lines.
constexpr std::size_t EgaPlaneSize = static_cast<std::size_t>(ega::BytesPerLine) * ega::Height;

// Colours are packed 0xRRGGBB: graphics_rgb takes red from bits 16 to 23, green from 8 to 15 and
// blue from 0 to 7.
constexpr std::array<std::uint32_t, 4> CgaPalette0 = {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55};
constexpr std::array<std::uint32_t, 4> CgaPalette1 = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
constexpr std::array<std::uint32_t, 16> EgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The whole emulated adapter: mode, palette, drawing colour, inclusive clip rectangle, graphics
// position, 1-based text cursor, both memories and the change counter.
struct Graphics {
    int mode = video::Text;
    int palette = 1;
    int color = 0;
    // With x1 below x0 the clip is empty, so nothing plots until set_video_mode sets it to the
    // full screen.
    int clip_x0 = 0, clip_y0 = 0, clip_x1 = -1, clip_y1 = -1;
    Point position{0, 0};
    int text_row = 1, text_column = 1;
    int text_color = 0;
    std::array<std::uint8_t, cga::MemorySize> cga_memory{};
    std::array<std::array<std::uint8_t, EgaPlaneSize>, ega::Planes> ega_planes{};
    // Raised by changes to memory, palette or fill mask; reset_graphics keeps it rising, so
    // comparing against the last shown value still detects a reset.
    std::uint64_t generation = 0;
    // The character last drawn into each text cell (0: none since the mode
    // was set): what a coarse presentation shows as text when the cell's
    // pixels still hold its glyph.
    std::array<std::uint8_t, 25 * 80> text_cells{};
    // A bit mask kept for callers; changing it counts as a change of the picture.
    std::uint16_t fill_colors = 0;
};

// The single adapter state every function here reads and writes.
Graphics g;

// Zero in text mode, so on_screen rejects every pixel there.
int width() { return g.mode == video::Cga ? cga::Width : g.mode == video::Ega ? ega::Width : 0; }
int height() { return g.mode == video::Cga ? cga::Height : g.mode == video::Ega ? ega::Height : 0; }
// Pixel values have two bits in CGA and four otherwise.
int color_mask() { return g.mode == video::Cga ? 3 : 15; }

// The drawing library's colour numbers above 3 in the four-colour mode: the
// nearest of cyan, magenta and white in hue, so that colours meant for EGA
// (red crosses, yellow footprints, white marks) stay visible on a CGA map.
// The video BIOS services take the low two bits instead, as the hardware.
constexpr int CgaLibraryColor[16] = {0, 1, 2, 3, 2, 2, 2, 3, 3, 1, 1, 1, 2, 2, 3, 3};
// Turns the drawing colour into a pixel value; EGA keeps the low four bits, so 18 becomes 2.
int library_color(int color) { return g.mode == video::Cga ? CgaLibraryColor[color & 15] : color & 15; }
bool on_screen(int x, int y) { return x >= 0 && y >= 0 && x < width() && y < height(); }
bool in_clip(int x, int y) {
    return on_screen(x, y) && x >= g.clip_x0 && x <= g.clip_x1 && y >= g.clip_y0 && y <= g.clip_y1;
}

std::size_t cga_byte(int x, int y) {
    return static_cast<std::size_t>(y & 1) * cga::BankSize + static_cast<std::size_t>(y >> 1) * cga::BytesPerLine +
           static_cast<std::size_t>(x >> 2);
}
// The leftmost pixel of a byte sits in its top two bits: x & 3 = 0 shifts by 6, x & 3 = 3 by 0.
int cga_shift(int x) { return 6 - 2 * (x & 3); }

// Pixel access without clipping; callers check on_screen.
int raw_get(int x, int y) {
    // In EGA a pixel's four bits lie one per plane at the same byte and bit; plane p gives bit p
    // of the value.
    if (g.mode == video::Cga) return (g.cga_memory[cga_byte(x, y)] >> cga_shift(x)) & 3;
    std::size_t at = static_cast<std::size_t>(y) * ega::BytesPerLine + static_cast<std::size_t>(x >> 3);
    int bit = 7 - (x & 7);
    int value = 0;
    for (int p = 0; p < ega::Planes; ++p) value |= ((g.ega_planes[static_cast<std::size_t>(p)][at] >> bit) & 1) << p;
    return value;
}

// Writes without clipping and counts as a change even when the value stays the same.
void raw_put(int x, int y, int value) {
    if (g.mode == video::Cga) {
        std::uint8_t& byte = g.cga_memory[cga_byte(x, y)];
        int shift = cga_shift(x);
        byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((value & 3) << shift));
    } else {
        std::size_t at = static_cast<std::size_t>(y) * ega::BytesPerLine + static_cast<std::size_t>(x >> 3);
        auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        for (int p = 0; p < ega::Planes; ++p) {
            std::uint8_t& byte = g.ega_planes[static_cast<std::size_t>(p)][at];
            byte = (value >> p) & 1 ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
        }
    }
    ++g.generation;
}

void plot_clipped(int x, int y) {
    if (in_clip(x, y)) raw_put(x, y, library_color(g.color));
}

// CGA text uses 8-line glyphs in 40 columns, EGA 14-line glyphs in 80.
int glyph_h() { return g.mode == video::Cga ? 8 : 14; }
int columns() { return g.mode == video::Cga ? 40 : g.mode == video::Ega ? 80 : 0; }
constexpr int Rows = 25;

// Moves the picture up one text row and clears the bottom row.
void scroll_up() {
    // The remembered characters move up with the pixels; text_cells always has a stride of 80, so
    // a 40-column row leaves its second half unused.
    std::copy(g.text_cells.begin() + 80, g.text_cells.end(), g.text_cells.begin());
    std::fill(g.text_cells.end() - 80, g.text_cells.end(), std::uint8_t{0});
    int h = glyph_h();
    // Only the pixel rows under the 25 text rows scroll, at most 25 × glyph height; each row takes
    // the one h below it and the last h rows become 0.
    int rows_used = std::min(height(), Rows * h);
    for (int y = 0; y < rows_used; ++y) {
        for (int x = 0; x < width(); ++x) raw_put(x, y, y + h < rows_used ? raw_get(x, y + h) : 0);
    }
}

// Rows and columns are 1-based; cells out of range are dropped without notice.
void remember_text(int row, int column, unsigned char code) {
    if (row >= 1 && row <= 25 && column >= 1 && column <= 80)
        g.text_cells[static_cast<std::size_t>((row - 1) * 80 + (column - 1))] = code;
}

// Draws an 8-pixel-wide glyph at a 1-based text cell. Plain mode sets glyph pixels to the colour
// and clears the rest to 0; XOR mode flips only the glyph's set pixels and leaves the background.
// Pixels off the screen are skipped, but the clip region is not applied.
void draw_glyph(int row, int column, unsigned char code, int color, bool xor_mode) {
    remember_text(row, column, code);
    const int h = glyph_h();
    const std::uint8_t* rows = glyph_rows(h, code);
    const int x0 = (column - 1) * 8, y0 = (row - 1) * h;
    const int fg = color;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < 8; ++c) {
            int x = x0 + c, y = y0 + r;
            if (!on_screen(x, y)) continue;
            bool set = (rows[r] >> (7 - c)) & 1;
            if (xor_mode) {
                if (set) raw_put(x, y, raw_get(x, y) ^ fg);
            } else {
                raw_put(x, y, set ? fg : 0);
            }
        }
    }
}

// Past the last cell of the last row the cursor waits below the screen; the
// picture scrolls only when more output comes, so text may end in the
// bottom right corner without scrolling the map away.
void settle_cursor() {
    if (g.text_row > Rows) {
        scroll_up();
        g.text_row = Rows;
    }
}

// A newline first settles a pending wrap, then moves down or scrolls: from a wrapped cursor on row
// 26 it scrolls once to reach row 25 and scrolls again for the newline.
void next_text_line() {
    settle_cursor();
    g.text_column = 1;
    if (g.text_row < Rows) {
        ++g.text_row;
    } else {
        scroll_up();
    }
}

void advance_text() {
    if (++g.text_column > columns()) {
        g.text_column = 1;
        ++g.text_row;  // settled by the next output
    }
}

// Bytes per image row: CGA packs four pixels per byte; EGA stores one bit per pixel per plane,
// each plane padded to whole bytes. Example: w = 10 gives 3 bytes in CGA and 4 × 2 = 8 in EGA.
std::size_t row_bytes(int w) {
    return g.mode == video::Cga ? static_cast<std::size_t>((w + 3) / 4)
                                : static_cast<std::size_t>(ega::Planes) * static_cast<std::size_t>((w + 7) / 8);
}

// Invert ignores the destination and flips every bit of the source; callers mask the result to the
// pixel width.
int combine(int dst, int src, PutAction action) {
    switch (action) {
    case PutAction::Replace: return src;
    case PutAction::Xor: return dst ^ src;
    case PutAction::And: return dst & src;
    case PutAction::Or: return dst | src;
    case PutAction::Invert: return ~src;
    }
    return src;
}

// The text written on the graphics screen, a line per text row; cells
// nothing was written to are blanks.
bool write_graphics_text(const std::string& path) {
    std::string out;
    // Only columns() cells per row are written: 40 in CGA, 80 in EGA.
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 1; c <= columns(); ++c) {
            const unsigned char ch = g.text_cells[static_cast<std::size_t>((r - 1) * 80 + (c - 1))];
            out += ch == 0 ? std::string(" ") : cp437_to_utf8(ch);
        }
        out += '\n';
    }
    // Returns false if opening, writing or closing fails; after a short write the file is still
    // closed.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && written;
}

// Headless snapshots of a graphics mode are PNG files of the picture, with
// the text on it beside them (NAME.text), so that scripts can read it.
bool snapshot_picture(const std::string& path) {
    if (g.mode == video::Text || !write_png(path.c_str())) return false;
    // For example, shot.png gets shot.text beside it.
    const std::string base = path.substr(0, path.size() - 4);  // less ".png"
    write_graphics_text(base + ".text");
    return true;
}

}  // namespace

// Null until the first set_video_mode call, which points it at snapshot_picture even when that
// mode is rejected.
bool (*GraphicsSnapshotHook)(const std::string& path) = nullptr;

// Returns 1, or 0 for an unknown mode with the state left as it was apart from the hook. Memory is
// cleared, palette 1 chosen and the drawing colour set to the highest pixel value: 3 in CGA, 15 in
// EGA, 0 in text mode.
int set_video_mode(int mode) {
    GraphicsSnapshotHook = &snapshot_picture;
    if (mode != video::Text && mode != video::Cga && mode != video::Ega) return 0;
    g.mode = mode;
    g.cga_memory.fill(0);
    for (auto& plane : g.ega_planes) plane.fill(0);
    g.palette = 1;
    g.color = mode == video::Text ? 0 : color_mask();
    g.text_color = g.color;
    g.clip_x0 = 0;
    g.clip_y0 = 0;
    g.clip_x1 = width() - 1;
    g.clip_y1 = height() - 1;
    g.position = {0, 0};
    g.text_row = 1;
    g.text_column = 1;
    g.text_cells.fill(0);
    g.fill_colors = 0;
    ++g.generation;
    // The front-end is told last, after all state is reset, so a redraw it forces sees the new
    // mode.
    if (Frontend* f = frontend()) f->video_mode_changed(mode);
    return 1;
}

int video_mode() { return g.mode; }
int graphics_width() { return width(); }
int graphics_height() { return height(); }

// Only the low bit is kept, so 2 selects palette 0; the previous palette is returned.
int select_palette(int palette) {
    int old = g.palette;
    g.palette = palette & 1;
    ++g.generation;
    return old;
}

// Any value is stored; library_color masks it when plotting.
int set_color(int color) {
    int old = g.color;
    g.color = color;
    return old;
}
int get_color() { return g.color; }

// Corners may come in any order; the rectangle is inclusive and may reach past the screen, where
// on_screen still limits plotting.
void set_clip_region(int x0, int y0, int x1, int y1) {
    g.clip_x0 = std::min(x0, x1);
    g.clip_x1 = std::max(x0, x1);
    g.clip_y0 = std::min(y0, y1);
    g.clip_y1 = std::max(y0, y1);
}

Point move_to(int x, int y) {
    Point old = g.position;
    g.position = {x, y};
    return old;
}
Point current_position() { return g.position; }

// The classic integer (Bresenham) line: one pixel per step of the longer
// axis, the error term deciding the steps of the shorter one.
void line_to(int x1, int y1) {
    if (g.mode == video::Text) return;
    int x = g.position.x, y = g.position.y;
    const int dx = std::abs(x1 - x), sx = x < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y), sy = y < y1 ? 1 : -1;
    // Example from (0,0) to (4,2): dx = 4, dy = −2, err starts at 2, and the pixels are (0,0),
    // (1,1), (2,1), (3,2), (4,2), one per step of x.
    int err = dx + dy;
    for (;;) {
        plot_clipped(x, y);
        if (x == x1 && y == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // The endpoint becomes the start of the next line_to, so connected lines share their joints.
    g.position = {x1, y1};
}

void draw_line(int x0, int y0, int x1, int y1) {
    move_to(x0, y0);
    line_to(x1, y1);
}

// Returns −1 in text mode or outside the clip, else the pixel's previous value.
int set_pixel(int x, int y) {
    if (g.mode == video::Text || !in_clip(x, y)) return -1;
    int old = raw_get(x, y);
    raw_put(x, y, library_color(g.color));
    return old;
}

int get_pixel(int x, int y) {
    if (g.mode == video::Text || !on_screen(x, y)) return -1;
    return raw_get(x, y);
}

// The colour is masked to the pixel width and bit 7 XORs it onto the pixel; only the screen edges
// limit it, not the clip. Example in CGA: 0x82 XORs 2 into the pixel.
void bios_write_pixel(int x, int y, int color) {
    if (g.mode == video::Text || !on_screen(x, y)) return;
    int value = color & color_mask();
    raw_put(x, y, (color & 0x80) ? raw_get(x, y) ^ value : value);
}

// A 4-byte header of width and height, each 16-bit little-endian, then h rows of row_bytes(w).
// Example: EGA 16 × 2 gives 4 + 2 × 8 = 20 bytes.
std::size_t image_size(int x0, int y0, int x1, int y1) {
    int w = std::abs(x1 - x0) + 1, h = std::abs(y1 - y0) + 1;
    return 4 + static_cast<std::size_t>(h) * row_bytes(w);
}

// The buffer must hold image_size bytes for the same corners; pixels off the screen are stored as
// 0, and each EGA row holds its four planes one after another.
void get_image(int x0, int y0, int x1, int y1, std::uint8_t* buffer) {
    if (g.mode == video::Text) return;
    int left = std::min(x0, x1), top = std::min(y0, y1);
    int w = std::abs(x1 - x0) + 1, h = std::abs(y1 - y0) + 1;
    buffer[0] = static_cast<std::uint8_t>(w & 0xFF);
    buffer[1] = static_cast<std::uint8_t>(w >> 8);
    buffer[2] = static_cast<std::uint8_t>(h & 0xFF);
    buffer[3] = static_cast<std::uint8_t>(h >> 8);
    std::uint8_t* out = buffer + 4;
    const std::size_t bytes = row_bytes(w);
    for (int r = 0; r < h; ++r, out += bytes) {
        std::memset(out, 0, bytes);
        for (int c = 0; c < w; ++c) {
            int x = left + c, y = top + r;
            int v = on_screen(x, y) ? raw_get(x, y) : 0;
            if (g.mode == video::Cga) {
                out[c >> 2] = static_cast<std::uint8_t>(out[c >> 2] | (v << cga_shift(c)));
            } else {
                std::size_t plane_bytes = static_cast<std::size_t>((w + 7) / 8);
                for (int p = 0; p < ega::Planes; ++p) {
                    if ((v >> p) & 1) out[static_cast<std::size_t>(p) * plane_bytes + static_cast<std::size_t>(c >> 3)] |=
                        static_cast<std::uint8_t>(0x80 >> (c & 7));
                }
            }
        }
    }
}

// Width and height come from the buffer's header; pixels outside the clip are skipped and each
// result is masked to the pixel width.
void put_image(int x0, int y0, const std::uint8_t* buffer, PutAction action) {
    if (g.mode == video::Text) return;
    const int w = buffer[0] | (buffer[1] << 8), h = buffer[2] | (buffer[3] << 8);
    const std::uint8_t* in = buffer + 4;
    const std::size_t bytes = row_bytes(w);
    const std::size_t plane_bytes = static_cast<std::size_t>((w + 7) / 8);
    for (int r = 0; r < h; ++r, in += bytes) {
        const int y = y0 + r;
        // Whole EGA lines on byte boundaries are copied plane by plane.
        if (g.mode == video::Ega && action == PutAction::Replace && (x0 & 7) == 0 && (w & 7) == 0 &&
            in_clip(x0, y) && in_clip(x0 + w - 1, y)) {
            // The row lies on one line, so testing its two ends against the rectangular clip
            // covers every pixel between them.
            for (int p = 0; p < ega::Planes; ++p) {
                std::memcpy(&g.ega_planes[static_cast<std::size_t>(p)][static_cast<std::size_t>(y) * ega::BytesPerLine +
                                                                        static_cast<std::size_t>(x0 >> 3)],
                            in + static_cast<std::size_t>(p) * plane_bytes, plane_bytes);
            }
            ++g.generation;
            continue;
        }
        for (int c = 0; c < w; ++c) {
            const int x = x0 + c;
            if (!in_clip(x, y)) continue;
            int v = 0;
            if (g.mode == video::Cga) {
                v = (in[c >> 2] >> cga_shift(c)) & 3;
            } else {
                for (int p = 0; p < ega::Planes; ++p) {
                    v |= ((in[static_cast<std::size_t>(p) * plane_bytes + static_cast<std::size_t>(c >> 3)] >> (7 - (c & 7))) & 1)
                         << p;
                }
            }
            raw_put(x, y, combine(raw_get(x, y), v, action) & color_mask());
        }
    }
}

// Clamped into range; in text mode columns() is 0, so the column stays 1.
void set_graphics_text_position(int row, int column) {
    g.text_row = std::clamp(row, 1, Rows);
    g.text_column = std::clamp(column, 1, std::max(1, columns()));
}
// A pending wrap on row 26 is reported as row 25.
int graphics_text_row() { return std::min(g.text_row, Rows); }
int graphics_text_column() { return g.text_column; }

int set_graphics_text_color(int color) {
    int old = g.text_color;
    g.text_color = color;
    return old;
}

// Only newline is treated as a control; every other byte, 7 and 13 included, draws its glyph in
// text_color.
void output_graphics_text(const char* text) {
    if (g.mode == video::Text) return;
    for (; *text; ++text) {
        auto c = static_cast<unsigned char>(*text);
        if (c == '\n') {
            next_text_line();
            continue;
        }
        settle_cursor();
        draw_glyph(g.text_row, g.text_column, c, library_color(g.text_color), false);
        advance_text();
    }
}

// The bell is ignored, backspace moves left without erasing, line feed moves down (scrolling at
// row 25) without going to column 1, and carriage return goes to column 1. Bit 7 of color draws
// the glyph in XOR.
void teletype(unsigned char c, int color) {
    if (g.mode == video::Text || c == 7) return;
    // A pending wrap is settled before any control code, so a line feed after a wrap scrolls
    // twice.
    settle_cursor();
    switch (c) {
    case 8:
        if (g.text_column > 1) --g.text_column;
        return;
    case 10:
        if (g.text_row < Rows) {
            ++g.text_row;
        } else {
            scroll_up();
        }
        return;
    case 13: g.text_column = 1; return;
    default: break;
    }
    draw_glyph(g.text_row, g.text_column, c, color & color_mask(), (color & 0x80) != 0);
    advance_text();
}

// Both this and text_rows give 0 in text mode.
int text_columns() { return columns(); }
int text_rows() { return g.mode == video::Text ? 0 : Rows; }
int glyph_height() { return g.mode == video::Text ? 0 : glyph_h(); }

// The span is empty outside CGA mode.
std::span<std::uint8_t> cga_video_memory() {
    if (g.mode != video::Cga) return {};
    ++g.generation;  // the caller is about to write
    return {g.cga_memory.data(), g.cga_memory.size()};
}

// bank & 1 picks bank 0 of even lines or bank 1 of odd lines.
std::span<std::uint8_t> cga_bank(int bank) {
    if (g.mode != video::Cga) return {};
    ++g.generation;
    return {g.cga_memory.data() + static_cast<std::size_t>(bank & 1) * cga::BankSize, cga::BankSize};
}

// Flips all bits of two consecutive bytes, wrapping to the start of memory past its end; each of
// their four pixels goes from value v to 3 − v.
void cga_complement_word(int bank, std::size_t offset) {
    if (g.mode != video::Cga) return;
    for (std::size_t i = 0; i < 2; ++i) {
        std::size_t at = (static_cast<std::size_t>(bank & 1) * cga::BankSize + offset + i) % cga::MemorySize;
        g.cga_memory[at] = static_cast<std::uint8_t>(~g.cga_memory[at]);
    }
    ++g.generation;
}

// The span is empty outside EGA mode or for a plane number out of range.
std::span<std::uint8_t> ega_plane(int plane) {
    if (g.mode != video::Ega || plane < 0 || plane >= ega::Planes) return {};
    ++g.generation;
    return {g.ega_planes[static_cast<std::size_t>(plane)].data(), EgaPlaneSize};
}

// Uses the given mode and palette, not the current ones; any mode but CGA uses the EGA table, and
// the index is masked, so EGA index 17 gives entry 1.
std::uint32_t palette_rgb(int mode, int palette, int index) {
    if (mode == video::Cga) return (palette ? CgaPalette1 : CgaPalette0)[static_cast<std::size_t>(index & 3)];
    return EgaPalette[static_cast<std::size_t>(index & 15)];
}

std::uint32_t color_rgb(int index) { return palette_rgb(g.mode, g.palette, index); }

// Produces w × h × 3 bytes, rows top to bottom, through the current palette; in text mode w and h
// are 0 and the vector is empty.
std::vector<std::uint8_t> graphics_rgb(int& w, int& h) {
    w = width();
    h = height();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    std::size_t at = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = color_rgb(raw_get(x, y));
            rgb[at++] = static_cast<std::uint8_t>(c >> 16);
            rgb[at++] = static_cast<std::uint8_t>(c >> 8);
            rgb[at++] = static_cast<std::uint8_t>(c);
        }
    }
    return rgb;
}

std::uint64_t graphics_generation() { return g.generation; }

// Returns 0 in text mode, out of range, or for a cell not written since the mode was set.
unsigned char graphics_text_at(int row, int column) {
    if (g.mode == video::Text || row < 1 || row > 25 || column < 1 || column > columns()) return 0;
    return g.text_cells[static_cast<std::size_t>((row - 1) * 80 + (column - 1))];
}

// Setting the same mask again is not counted as a change.
void set_fill_colors(std::uint16_t mask) {
    if (g.fill_colors == mask) return;
    g.fill_colors = mask;
    ++g.generation;
}
std::uint16_t fill_colors() { return g.fill_colors; }

// error may be null; a reason is stored only on failure.
bool write_png(const char* path, std::string* error) {
    std::string reason;
    if (g.mode == video::Text) {
        if (error) *error = "not in a graphics mode";
        return false;
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb = graphics_rgb(w, h);
    bool ok = write_png_rgb(path, w, h, rgb.data(), reason);
    if (!ok && error) *error = reason;
    return ok;
}

// Restores every default, text mode included, while keeping the generation rising so a watcher
// sees the reset as a change. Unlike set_video_mode it neither tells the front-end nor sets the
// snapshot hook.
void reset_graphics() {
    std::uint64_t generation = g.generation;
    g = Graphics{};
    g.generation = generation + 1;
}

}  // namespace platform
