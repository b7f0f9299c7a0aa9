#include "platform/frontends/curses_colors.h"

#include <map>
#include <utility>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>

namespace platform {
namespace {

// PC colour number -> curses colour number (the PC puts blue at 1, curses red).
constexpr short PcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                 COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Pool {
    bool colors = false;
    bool bright = false;  // 16 colours
    std::map<std::pair<short, short>, short> pairs;
    short next = 1;
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

void start_curses_colors() {
    Pool& p = pool();
    p.colors = has_colors();
    p.bright = p.colors && COLORS >= 16;
    p.pairs.clear();
    p.next = 1;
}

CursesColors curses_colors(int fg, int bg) {
    Pool& p = pool();
    CursesColors out;
    if (!p.colors) return out;
    short cf = PcToCurses[fg & 7], cb = PcToCurses[bg & 7];
    if ((fg & 8) != 0) {
        if (p.bright) cf = static_cast<short>(cf + 8);
        else out.bold = true;
    }
    if ((bg & 8) != 0 && p.bright) cb = static_cast<short>(cb + 8);
    // Pair 0 is the terminal's white on black: 8-colour terminals have one
    // pair fewer than the 64 combinations.
    if (cf == COLOR_WHITE && cb == COLOR_BLACK) return out;
    const auto key = std::make_pair(cf, cb);
    if (auto found = p.pairs.find(key); found != p.pairs.end()) {
        out.pair = found->second;
        return out;
    }
    if (p.next >= COLOR_PAIRS) return out;
    out.pair = p.next++;
    init_pair(out.pair, cf, cb);
    p.pairs.emplace(key, out.pair);
    return out;
}

}  // namespace platform
