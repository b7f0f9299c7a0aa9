#include "platform/frontends/graphics_view.h"

#include <array>
#include <cstring>
#include <langinfo.h>
#include <map>
#include <string>
#include <utility>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>

#include "platform/frontends/sdl_window.h"
#include "platform/graphics.h"

namespace platform {

namespace {

constexpr short FirstPair = 200;  // below are the text screen's pairs
constexpr wchar_t UpperHalfBlock = 0x2580;

// The eight curses colours in PC order and their RGB.
constexpr short PcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr std::uint32_t PcRgb[8] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA};

struct View {
    bool active = false;
    bool in_terminal = false;
    SdlWindow window;
    std::uint64_t shown_generation = ~std::uint64_t{0};
    bool force = true;
    int columns = 0, rows = 0;
    std::map<std::pair<short, short>, short> pairs;
    short next_pair = FirstPair;
};

View& view() {
    static View v;
    return v;
}

int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

int distance(std::uint32_t a, std::uint32_t b) {
    int dr = channel(a, 16) - channel(b, 16), dg = channel(a, 8) - channel(b, 8), db = channel(a, 0) - channel(b, 0);
    return dr * dr + dg * dg + db * db;
}

// Nearest colour the terminal can show: the xterm 256-colour cube or grey
// ramp, or one of the eight basic colours.
short terminal_color(std::uint32_t rgb) {
    if (COLORS >= 256) {
        constexpr int Levels[6] = {0, 95, 135, 175, 215, 255};
        auto level = [&](int v) {
            int best = 0;
            for (int i = 1; i < 6; ++i) {
                if (std::abs(Levels[i] - v) < std::abs(Levels[best] - v)) best = i;
            }
            return best;
        };
        int r = level(channel(rgb, 16)), g = level(channel(rgb, 8)), b = level(channel(rgb, 0));
        return static_cast<short>(16 + 36 * r + 6 * g + b);
    }
    int best = 0;
    for (int i = 1; i < 8; ++i) {
        if (distance(rgb, PcRgb[i]) < distance(rgb, PcRgb[best])) best = i;
    }
    return PcToCurses[best];
}

short pair_for(std::uint32_t top, std::uint32_t bottom) {
    View& v = view();
    const short fg = terminal_color(top), bg = terminal_color(bottom);
    auto key = std::make_pair(fg, bg);
    auto found = v.pairs.find(key);
    if (found != v.pairs.end()) return found->second;
    if (v.next_pair >= COLOR_PAIRS) return 0;
    const short pair = v.next_pair++;
    init_pair(pair, fg, bg);
    v.pairs.emplace(key, pair);
    return pair;
}

void draw_in_terminal() {
    View& v = view();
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

    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    HalfBlockPicture p = half_block_picture(COLS, LINES);
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < p.columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(p.columns) + static_cast<std::size_t>(c);
            const std::uint32_t top = p.top_colors[i], bottom = p.bottom_colors[i];
            wchar_t text[2] = {utf8 ? UpperHalfBlock : L' ', 0};
            const short pair = utf8 ? pair_for(top, bottom) : pair_for(top, top);
            cchar_t cc;
            setcchar(&cc, text, A_NORMAL, pair, nullptr);
            mvadd_wch(p.top + r, p.left + c, &cc);
        }
    }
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
    v.shown_generation = ~std::uint64_t{0};
    std::string error;
    if (SdlWindow::display_available() && v.window.open("Kormelin", error)) {
        v.in_terminal = false;
        return true;
    }
    v.in_terminal = true;
    return false;
}

void graphics_view_present() {
    View& v = view();
    if (!v.active) return;
    if (v.window.is_open()) {
        const std::uint64_t generation = graphics_generation();
        if (generation == v.shown_generation && !v.force) return;
        v.shown_generation = generation;
        v.force = false;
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
    v.in_terminal = false;
}

void graphics_view_poll_keys() {
    View& v = view();
    if (!v.window.is_open()) return;
    if (!v.window.pump(0)) {
        // The user closed the window: the picture moves into the terminal.
        v.window.close();
        v.in_terminal = true;
        v.force = true;
    }
}

bool graphics_view_active() { return view().active; }
bool graphics_view_in_terminal() { return view().active && view().in_terminal; }
void graphics_view_invalidate() { view().force = true; }

}  // namespace platform
