// The PC's graphics adapters, rebuilt in memory: CGA mode 5 (320x200, four
// colours, two interleaved banks of video memory) and EGA mode 16 (640x350,
// sixteen colours in four bit planes). Front-ends present the picture; a
// snapshot writes it as PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

namespace video {
constexpr int Text = -1;  // back to the text screen
constexpr int Cga = 5;    // 320 x 200, 4 colours
constexpr int Ega = 16;   // 640 x 350, 16 colours
}  // namespace video

// CGA video memory: segment 0xB800 holds the even screen lines, 0xBA00 the
// odd ones, 80 bytes per line, four pixels per byte (leftmost in bits 7-6).
namespace cga {
constexpr int Width = 320, Height = 200;
constexpr int BytesPerLine = 80;
constexpr std::size_t BankSize = 0x2000;     // bytes between the two segments
constexpr std::size_t MemorySize = 0x4000;
constexpr std::uint16_t EvenSegment = 0xB800, OddSegment = 0xBA00;
}  // namespace cga

namespace ega {
constexpr int Width = 640, Height = 350;
constexpr int BytesPerLine = 80;
constexpr int Planes = 4;
}  // namespace ega

// Mode 5, 16 or -1. Returns 1 on success, 0 for a mode this PC lacks.
// Entering a graphics mode clears the picture and resets colour, clip
// region, position, text position and text colour.
int set_video_mode(int mode);
int video_mode();
int graphics_width();   // 0 in text mode
int graphics_height();

// CGA palettes: 0 green/red/brown, 1 cyan/magenta/white. Returns the old one.
int select_palette(int palette);

// Drawing colour. On CGA numbers above 3 take the nearest of its colours
// in hue (4-6 and 12-13 magenta, 9-11 cyan, 7, 8, 14 and 15 white).
int set_color(int color);  // returns the old colour
int get_color();

// Drawing operations outside the clip region leave the picture alone.
void set_clip_region(int x0, int y0, int x1, int y1);

struct Point {
    int x, y;
};
Point move_to(int x, int y);  // returns the old position
Point current_position();
// Line from the current position, both ends included; the end becomes the
// current position.
void line_to(int x, int y);
void draw_line(int x0, int y0, int x1, int y1);

// Pixel in the drawing colour; returns the old pixel value or -1 if clipped.
int set_pixel(int x, int y);
int get_pixel(int x, int y);  // -1 outside the screen

// The video BIOS pixel service: colour with bit 7 set is exclusive-or'ed
// into the pixel. No clipping beyond the screen edge.
void bios_write_pixel(int x, int y, int color);

// One-line (or larger) images with a 4-byte header: width and height in
// pixels as little-endian 16-bit words, then per image row the bytes of
// planes 0 to 3 (EGA, one bit per pixel, (width + 7) / 8 bytes each) or the
// packed row (CGA, two bits per pixel, (width + 3) / 4 bytes).
enum class PutAction { Replace, Xor, And, Or, Invert };
std::size_t image_size(int x0, int y0, int x1, int y1);
void get_image(int x0, int y0, int x1, int y1, std::uint8_t* buffer);
void put_image(int x, int y, const std::uint8_t* buffer, PutAction action);

// Text in graphics mode: 40 x 25 cells of 8x8 on CGA, 80 x 25 of 8x14 on
// EGA. Row and column from 1. The teletype shares the same cursor.
void set_graphics_text_position(int row, int column);
int graphics_text_row();
int graphics_text_column();
int set_graphics_text_color(int color);  // returns the old one
// Writes the text at the text position in the text colour on colour 0,
// advancing the position.
void output_graphics_text(const char* text);
// Video BIOS teletype (interrupt 10h, AH 0Eh): writes at the cursor and
// advances it; CR, LF, BS and BEL act as control characters; bit 7 of the
// colour exclusive-ors the glyph. Scrolls the picture at the bottom.
void teletype(unsigned char c, int color);
int text_columns();  // 40 or 80 (0 in text mode)
int text_rows();
int glyph_height();  // 8 or 14

// The CGA video memory as segment offsets from 0xB800 (the odd bank starts
// at 0x2000). Empty outside mode 5.
std::span<std::uint8_t> cga_video_memory();
std::span<std::uint8_t> cga_bank(int bank);  // 0 even lines, 1 odd lines
// Complements the 16-bit word at a byte offset of a bank (offsets wrap).
void cga_complement_word(int bank, std::size_t offset);

// EGA bit plane p (0..3), 80 bytes per line. Empty outside mode 16.
std::span<std::uint8_t> ega_plane(int plane);

// The picture as 8-bit RGB, width x height x 3; empty in text mode.
std::vector<std::uint8_t> graphics_rgb(int& width, int& height);
// Colour index to RGB (0xRRGGBB) in the current mode and palette, and in
// a given mode (5 with CGA palette 0 or 1, or 16).
std::uint32_t color_rgb(int index);
std::uint32_t palette_rgb(int mode, int palette, int index);
// Counter bumped on every change of the picture (front-ends redraw on it).
std::uint64_t graphics_generation();

// The character last drawn at a text position (row, column from 1) by the
// text output or the teletype since the mode was set; 0 for none. Whether
// the cell still shows it is for the caller to check against the pixels.
unsigned char graphics_text_at(int row, int column);

// The pixel values that fill areas of the picture (a map's land and sea),
// one bit each, as opposed to lines and marks drawn over them. A coarse
// presentation (a terminal) keeps the areas as background colour and the
// rest as glyphs. 0 (the start of every mode): not said.
void set_fill_colors(std::uint16_t mask);
std::uint16_t fill_colors();

// Writes the picture as a PNG file; false (with the reason in `error` when
// given) when the file cannot be written or no graphics mode is set.
bool write_png(const char* path, std::string* error = nullptr);

// Back to start-up values (text mode, nothing drawn). Tests call it.
void reset_graphics();

}  // namespace platform
