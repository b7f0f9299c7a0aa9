// The virtual 80x25 text screen: the truth that front-ends present.
#pragma once

#include <array>
#include <cstdarg>
#include <cstdint>

namespace platform {

constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;

// Attribute byte as on the PC: foreground 0-15 in bits 0-3, background 0-7
// in bits 4-6, blink in bit 7.
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

inline int cell_foreground(std::uint8_t attr) { return attr & 0x0F; }
inline int cell_background(std::uint8_t attr) { return (attr >> 4) & 0x07; }
inline bool cell_blinks(std::uint8_t attr) { return (attr & 0x80) != 0; }
inline std::uint8_t make_attr(int fg, int bg, bool blink) {
    return static_cast<std::uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4) | (blink ? 0x80 : 0));
}

using ScreenImage = std::array<std::array<Cell, ScreenCols>, ScreenRows>;

struct SavedScreen {
    ScreenImage cells;
    int win_left, win_top, win_right, win_bottom;
    int cursor_row, cursor_col;  // absolute, from 1
    std::uint8_t attr;
};

// Text window, rows and columns from 1, inclusive; output and cursor
// positions are relative to it.
void text_window(int left, int top, int right, int bottom);
void full_window();
void set_cursor(int row, int col);         // relative to the window
int cursor_row();                          // relative to the window
int cursor_col();
void set_text_color(int color);            // above 15: colour less 16, blinking
void set_background(int color);            // 0-7
void set_attribute(std::uint8_t attr);
std::uint8_t current_attribute();

// Output at the cursor with wrapping and scrolling inside the window;
// '\n' goes to column 1 of the next row, '\r' to column 1.
void put_char(char c);
void put_text(const char* text);
void put_text_at(int row, int col, const char* text);  // window-relative
int print(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vprint(const char* format, va_list args);
int print_at(int row, int col, const char* format, ...) __attribute__((format(printf, 3, 4)));

void clear_window();
void clear_screen();       // whole screen, window reset to the whole screen
void clear_to_eol();

// Absolute-position access (rows and columns from 1).
Cell read_cell(int row, int col);
void write_cell(int row, int col, Cell cell);
void recolor(int row, int col, int count, std::uint8_t attr);  // attributes only
// Text of `count` cells from an absolute position (forms are read back).
void read_text(int row, int col, int count, char* out);

SavedScreen save_screen();
void restore_screen(const SavedScreen& saved);

// Cursor: the PC's shape as start and end scan lines; start bit 0x20 hides it.
void set_cursor_shape(int start, int end);
int cursor_shape_start();
int cursor_shape_end();
bool cursor_visible();

// For front-ends: the cells and a counter bumped on every change of a cell,
// and of the cursor while it is visible (writing what is there already is
// no change).
const ScreenImage& screen_cells();
std::uint64_t screen_generation();
// Absolute cursor position (from 1).
int cursor_abs_row();
int cursor_abs_col();

void reset_screen();

}  // namespace platform
