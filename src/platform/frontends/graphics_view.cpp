/*
 * Shows the current graphics picture either in an SdlWindow or drawn into the curses terminal,
 * with one static View recording which is in use and what was last shown. graphics_view_open tries
 * the window and records why when it falls back to the terminal; graphics_view_present then sends
 * the RGB frame to the window (with a one-time notice in the terminal), or redraws the terminal as
 * cells at 80 x 25 and more, or as half blocks. Redraws are skipped while graphics_generation is
 * unchanged and nothing forced one.
 */
#include "platform/frontends/graphics_view.h"

#include <array>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <utility>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>

#include "platform/frontends/cell_picture.h"
#include "platform/frontends/curses_colors.h"
#include "platform/frontends/sdl_window.h"
#include "platform/graphics.h"

namespace platform {

namespace {

constexpr wchar_t UpperHalfBlock = 0x2580;

struct View {
    bool active = false;
    SdlWindow window;
    // All ones, so no real generation matches and the first present draws.
    std::uint64_t shown_generation = ~std::uint64_t{0};
    // Set on open, resize, invalidate and a closed window; the next terminal draw clears first, or
    // the window notice is shown.
    bool force = true;
    int columns = 0, rows = 0;
    std::string no_window_reason;  // why the picture is in the terminal
    bool window_failed = false;    // a display was named, but no window opened there
};

View& view() {
    static View v;
    return v;
}

bool terminal_is_utf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

void put_cell(int row, int column, char32_t glyph, int fg, int bg, bool utf8) {
    const CursesColors colors = curses_colors(fg, bg);
    wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
    // Without a UTF-8 locale, anything outside printable ASCII becomes '?'.
    if (!utf8 && (glyph < 0x20 || glyph >= 0x7F)) text[0] = L'?';
    cchar_t cc;
    setcchar(&cc, text, colors.bold ? A_BOLD : A_NORMAL, colors.pair, nullptr);
    mvadd_wch(row, column, &cc);
}

// 80 x 25 and more: cells with background areas, dotted lines and marks,
// and the picture's text rows as text.
void draw_cells(bool utf8) {
    const CellPicture p = cell_picture(utf8);
    // The picture is centred; the fallback reason goes on the row below it when one is left.
    const int left = (COLS - p.columns) / 2, top = (LINES - p.rows) / 2;
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.columns; ++c) {
            const PictureCell& cell = p.at(r, c);
            put_cell(top + r, left + c, cell.glyph, cell.fg, cell.bg, utf8);
        }
    const std::string& why = view().no_window_reason;
    if (!why.empty() && top + p.rows < LINES) mvaddnstr(top + p.rows, 0, why.c_str(), COLS);
}

// A smaller terminal: half blocks of the areas' colours, scaled to fit.
void draw_half_blocks(bool utf8) {
    HalfBlockPicture p = half_block_picture(COLS, LINES);
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < p.columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(p.columns) + static_cast<std::size_t>(c);
            const int top = ega_index_of(p.top_colors[i]), bottom = ega_index_of(p.bottom_colors[i]);
            // An upper half block in the top colour on a bottom-colour background shows two
            // stacked areas per cell; without UTF-8 only the top colour is shown.
            if (utf8) put_cell(p.top + r, p.left + c, UpperHalfBlock, top, bottom, true);
            else put_cell(p.top + r, p.left + c, U' ', top, top, false);
        }
    }
}

void draw_in_terminal() {
    View& v = view();
    // A resize changes the layout, so it forces a clear and full redraw.
    if (v.columns != COLS || v.rows != LINES) {
        v.columns = COLS;
        v.rows = LINES;
        v.force = true;
    }
    const std::uint64_t generation = graphics_generation();
    if (!v.force && generation == v.shown_generation) return;
    if (v.force) clear();
    v.force = false;
    v.shown_generation = generation;
    const bool utf8 = terminal_is_utf8();
    if (COLS >= PictureColumns && LINES >= PictureRows) draw_cells(utf8);
    else draw_half_blocks(utf8);
    curs_set(0);
    refresh();
}

// While the picture is in a window, the terminal says so once.
void show_window_notice() {
    View& v = view();
    // The notice uses up the same force flag, so it is drawn once per open and again only after a
    // forced redraw.
    if (!v.force) return;
    v.force = false;
    clear();
    mvaddstr(0, 0, "The map is in its own window.");
    mvaddstr(1, 0, "Keys work in either place: in that window or here.");
    curs_set(0);
    refresh();
}

}  // namespace

HalfBlockPicture half_block_picture(int terminal_columns, int terminal_rows) {
    HalfBlockPicture p;
    const int w = graphics_width(), h = graphics_height();
    if (w == 0 || terminal_columns <= 0 || terminal_rows <= 0) return p;
    // A cell is about twice as tall as wide, so each half is square: the
    // 4:3 screen needs columns = 4/3 x (2 x rows).
    p.rows = std::min(terminal_rows, terminal_columns * 3 / 8);
    p.columns = std::min(terminal_columns, p.rows * 8 / 3);
    if (p.rows <= 0 || p.columns <= 0) return p;
    p.left = (terminal_columns - p.columns) / 2;
    p.top = (terminal_rows - p.rows) / 2;
    const std::size_t cells = static_cast<std::size_t>(p.rows) * static_cast<std::size_t>(p.columns);
    p.top_colors.assign(cells, 0);
    p.bottom_colors.assign(cells, 0);
    const int sub_rows = 2 * p.rows;
    for (int sy = 0; sy < sub_rows; ++sy) {
        // The max keeps every sub-row and column at least one pixel tall and wide when the grid is
        // finer than the picture.
        const int y0 = sy * h / sub_rows, y1 = std::max(y0 + 1, (sy + 1) * h / sub_rows);
        for (int c = 0; c < p.columns; ++c) {
            const int x0 = c * w / p.columns, x1 = std::max(x0 + 1, (c + 1) * w / p.columns);
            // The commonest colour of the area.
            std::array<int, 16> count{};
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) ++count[static_cast<std::size_t>(get_pixel(x, y) & 15)];
            }
            int best = 0;
            for (int k = 1; k < 16; ++k) {
                if (count[static_cast<std::size_t>(k)] > count[static_cast<std::size_t>(best)]) best = k;
            }
            const std::size_t i = static_cast<std::size_t>(sy / 2) * static_cast<std::size_t>(p.columns) + static_cast<std::size_t>(c);
            (sy % 2 ? p.bottom_colors : p.top_colors)[i] = color_rgb(best);
        }
    }
    return p;
}

bool graphics_view_open(int mode) {
    (void)mode;
    View& v = view();
    v.active = true;
    v.force = true;
    // Reset so the first present after an open draws whatever the generation.
    v.shown_generation = ~std::uint64_t{0};
    if (v.window.is_open()) return true;
    std::string error;
    const bool display = SdlWindow::display_available(error);
    if (display && v.window.open("Kormelin", error)) {
        v.no_window_reason.clear();
        return true;
    }
    // window_failed stays set once a display existed but the window did not open there; a missing
    // display alone does not set it.
    v.window_failed = v.window_failed || display;
    v.no_window_reason = "The map is drawn here: " + error;
    return false;
}

const std::string& graphics_view_no_window_reason() { return view().no_window_reason; }
bool graphics_view_window_failed() { return view().window_failed; }

void graphics_view_present() {
    View& v = view();
    if (!v.active) return;
    if (v.window.is_open()) {
        show_window_notice();
        const std::uint64_t generation = graphics_generation();
        if (generation == v.shown_generation) return;
        v.shown_generation = generation;
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb = graphics_rgb(w, h);
        v.window.show(rgb, w, h);
        return;
    }
    draw_in_terminal();
}

void graphics_view_close() {
    View& v = view();
    v.window.close();
    v.active = false;
}

void graphics_view_poll_keys() {
    View& v = view();
    if (!v.window.is_open()) return;
    if (!v.window.pump(0)) {
        // The user closed the window: the picture moves into the terminal.
        v.window.close();
        // Forcing makes the next terminal draw clear away the window notice.
        v.force = true;
    }
}

bool graphics_view_active() { return view().active; }
void graphics_view_invalidate() { view().force = true; }

}  // namespace platform
