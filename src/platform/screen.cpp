/*
 * Keeps one 80x25 text screen as a single shared state: cells, a text window, the cursor, the
 * current attribute, the cursor shape and a change counter. Output calls take window-relative
 * positions, wrap at the window's right edge and scroll only the window's rectangle, while the
 * cell calls use absolute positions on the whole screen. Every change goes through set_cell, touch
 * or cursor_moved, so that front-ends can poll screen_generation and redraw from screen_cells only
 * when something visible changed.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

// Cursor and window are absolute, from 1; attribute 0x07 is light grey on black, and shape 6..7 is
// a visible underline-style cursor.
struct ScreenState {
    ScreenImage cells;
    int left = 1, top = 1, right = ScreenCols, bottom = ScreenRows;  // window, absolute
    int row = 1, col = 1;                                              // cursor, absolute
    std::uint8_t attr = 0x07;
    int shape_start = 6, shape_end = 7;
    std::uint64_t generation = 0;
};

// A function-local static is built on its first use, so every caller sees the same state whatever
// order globals are initialised in.
ScreenState& S() {
    static ScreenState s = [] {
        ScreenState init;
        for (auto& r : init.cells) r.fill(Cell{});
        return init;
    }();
    return s;
}

// The generation moves only when what a front-end shows changes: a cell,
// or the cursor while it is visible. Rewriting the same text costs no frame.
void touch() { ++S().generation; }
// Bit 0x20 of the start scan line hides the cursor, and a hidden cursor's moves show nothing, so
// they cost no frame.
void cursor_moved() {
    if ((S().shape_start & 0x20) == 0) touch();
}

// Sets a cell; true when it changed.
bool set_cell(Cell& at, Cell value) {
    if (at == value) return false;
    at = value;
    return true;
}

// Fills the cells [c0, c1] of absolute row r (from 1); true when any changed.
bool fill_row(int r, int c0, int c1, Cell value) {
    bool changed = false;
    for (int c = c0; c <= c1; ++c) changed |= set_cell(S().cells[r - 1][c - 1], value);
    return changed;
}

// Shifts only columns left..right of rows top+1..bottom up by one and blanks the bottom row in the
// current attribute.
void scroll_window_up() {
    ScreenState& s = S();
    for (int r = s.top; r < s.bottom; ++r)
        for (int c = s.left; c <= s.right; ++c) s.cells[r - 1][c - 1] = s.cells[r][c - 1];
    for (int c = s.left; c <= s.right; ++c) s.cells[s.bottom - 1][c - 1] = Cell{' ', s.attr};
    touch();
}

// At the window's bottom row the window scrolls instead, and the cursor stays on that row.
void newline() {
    ScreenState& s = S();
    s.col = s.left;
    if (s.row < s.bottom) {
        ++s.row;
        cursor_moved();
    } else {
        scroll_window_up();
    }
}

}  // namespace

void reset_screen() {
    ScreenState& s = S();
    for (auto& r : s.cells) r.fill(Cell{});
    s.left = 1, s.top = 1, s.right = ScreenCols, s.bottom = ScreenRows;
    s.row = 1, s.col = 1;
    s.attr = 0x07;
    s.shape_start = 6, s.shape_end = 7;
    touch();
}

void text_window(int left, int top, int right, int bottom) {
    // Out-of-range windows are ignored, as the PC's window call does.
    if (left < 1 || top < 1 || right > ScreenCols || bottom > ScreenRows || left > right || top > bottom) return;
    ScreenState& s = S();
    s.left = left, s.top = top, s.right = right, s.bottom = bottom;
    // The cursor always ends at the new window's top-left corner.
    if (s.row != top || s.col != left) {
        s.row = top, s.col = left;
        cursor_moved();
    }
}

void full_window() { text_window(1, 1, ScreenCols, ScreenRows); }

void set_cursor(int row, int col) {
    ScreenState& s = S();
    // With the window at left 10, top 5, set_cursor(2, 3) gives absolute row 6, column 12;
    // positions outside the window are ignored.
    int r = s.top + row - 1, c = s.left + col - 1;
    if (r < s.top || r > s.bottom || c < s.left || c > s.right) return;
    if (s.row == r && s.col == c) return;
    s.row = r, s.col = c;
    cursor_moved();
}

int cursor_row() { return S().row - S().top + 1; }
int cursor_col() { return S().col - S().left + 1; }
int cursor_abs_row() { return S().row; }
int cursor_abs_col() { return S().col; }

void set_text_color(int color) {
    ScreenState& s = S();
    // Colour 20, for example, gives blink with foreground 4; masking with 0x70 keeps the
    // background and drops any old blink bit.
    bool blink = color > 15;
    int fg = blink ? (color - 16) & 0x0F : color & 0x0F;
    s.attr = static_cast<std::uint8_t>((s.attr & 0x70) | fg | (blink ? 0x80 : 0));
}

void set_background(int color) {
    ScreenState& s = S();
    // Mask 0x8F keeps foreground and blink; only three bits of colour are used.
    s.attr = static_cast<std::uint8_t>((s.attr & 0x8F) | ((color & 0x07) << 4));
}

void set_attribute(std::uint8_t attr) { S().attr = attr; }
std::uint8_t current_attribute() { return S().attr; }

void put_char(char ch) {
    ScreenState& s = S();
    switch (ch) {
        case '\n':
            newline();
            return;
        case '\r':
            s.col = s.left;
            cursor_moved();
            return;
        case '\a':
            return;
        case '\b':
            // Backspace only moves left, never past the window's left edge, and erases nothing.
            if (s.col > s.left) --s.col;
            cursor_moved();
            return;
        default:
            break;
    }
    // Writing the same character and attribute changes no cell, but the cursor still advances.
    if (set_cell(s.cells[s.row - 1][s.col - 1], Cell{static_cast<std::uint8_t>(ch), s.attr})) touch();
    else cursor_moved();
    // Passing the right edge wraps through newline, which may scroll the window.
    if (++s.col > s.right) newline();
}

void put_text(const char* text) {
    for (; *text; ++text) put_char(*text);
}

void put_text_at(int row, int col, const char* text) {
    set_cursor(row, col);
    put_text(text);
}

// The first attempt formats into 512 bytes from a copy, because vsnprintf consumes its va_list; a
// longer result, say 600 characters, is formatted again into 601 heap bytes from the original. A
// negative result means a format error, and nothing is written.
int vprint(const char* format, va_list args) {
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return n;
    if (static_cast<std::size_t>(n) < sizeof small) {
        put_text(small);
        return n;
    }
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    put_text(big.data());
    return n;
}

int print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vprint(format, args);
    va_end(args);
    return n;
}

int print_at(int row, int col, const char* format, ...) {
    set_cursor(row, col);
    va_list args;
    va_start(args, format);
    int n = vprint(format, args);
    va_end(args);
    return n;
}

void clear_window() {
    ScreenState& s = S();
    bool changed = false;
    // Blanks the window in the current attribute and homes the cursor, with at most one bump for
    // the whole clear.
    for (int r = s.top; r <= s.bottom; ++r) changed |= fill_row(r, s.left, s.right, Cell{' ', s.attr});
    const bool moved = s.row != s.top || s.col != s.left;
    s.row = s.top, s.col = s.left;
    if (changed) touch();
    else if (moved) cursor_moved();
}

void clear_screen() {
    full_window();
    clear_window();
}

void clear_to_eol() {
    ScreenState& s = S();
    // Blanks from the cursor to the window's right edge; the cursor stays put.
    if (fill_row(s.row, s.col, s.right, Cell{' ', s.attr})) touch();
}

Cell read_cell(int row, int col) {
    // Positions off the screen read as the default blank cell.
    if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols) return Cell{};
    return S().cells[row - 1][col - 1];
}

void write_cell(int row, int col, Cell cell) {
    if (row < 1 || row > ScreenRows || col < 1 || col > ScreenCols) return;
    if (set_cell(S().cells[row - 1][col - 1], cell)) touch();
}

void recolor(int row, int col, int count, std::uint8_t attr) {
    if (row < 1 || row > ScreenRows) return;
    bool changed = false;
    // Clips to the screen: col -2 with count 5 recolours columns 1 and 2 only.
    for (int c = std::max(col, 1); c < col + count && c <= ScreenCols; ++c) {
        std::uint8_t& a = S().cells[row - 1][c - 1].attr;
        changed |= a != attr;
        a = attr;
    }
    if (changed) touch();
}

void read_text(int row, int col, int count, char* out) {
    int n = 0;
    // Writes count characters plus a NUL, so out needs count+1 bytes; cells past the screen's edge
    // read as spaces.
    for (int c = col; n < count; ++c, ++n) out[n] = static_cast<char>(read_cell(row, c).ch);
    out[n] = 0;
}

SavedScreen save_screen() {
    const ScreenState& s = S();
    // The cursor shape and the counter are not saved.
    return SavedScreen{s.cells, s.left, s.top, s.right, s.bottom, s.row, s.col, s.attr};
}

void restore_screen(const SavedScreen& saved) {
    ScreenState& s = S();
    // Only cells and cursor count as visible change; the window and attribute are restored without
    // a bump.
    const bool changed = s.cells != saved.cells || s.row != saved.cursor_row || s.col != saved.cursor_col;
    s.cells = saved.cells;
    s.left = saved.win_left, s.top = saved.win_top, s.right = saved.win_right, s.bottom = saved.win_bottom;
    s.row = saved.cursor_row, s.col = saved.cursor_col;
    s.attr = saved.attr;
    if (changed) touch();
}

// A shape change always bumps, since both shape and visibility show on screen.
void set_cursor_shape(int start, int end) {
    if (S().shape_start == start && S().shape_end == end) return;
    S().shape_start = start;
    S().shape_end = end;
    touch();
}
int cursor_shape_start() { return S().shape_start; }
int cursor_shape_end() { return S().shape_end; }
bool cursor_visible() { return (S().shape_start & 0x20) == 0; }

// A reference to the live cells, which later output changes in place.
const ScreenImage& screen_cells() { return S().cells; }
std::uint64_t screen_generation() { return S().generation; }

}  // namespace platform
