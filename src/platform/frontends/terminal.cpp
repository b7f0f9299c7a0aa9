#include "platform/frontends/terminal.h"

#include <clocale>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/frontends/curses_colors.h"
#include "platform/frontends/graphics_view.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {
namespace {

// Global: curses itself keeps one terminal per process; this says whether
// it is set up.
bool curses_active = false;

// The terminal's character set is the one thing taken from the environment:
// ncurses needs it to write and read UTF-8. Numbers, times and messages stay
// in the "C" locale, so that a number the screen shows is read back by the
// forms, and no file, report or rotor and radio command ever gets a decimal
// comma. In a UTF-8 terminal the character rules are C.UTF-8's too: a
// language's own case rules (Turkish has no ASCII capital for 'i') would
// turn menu letters away. Returns whether the terminal speaks UTF-8.
bool use_terminal_charset() {
    if (!std::setlocale(LC_CTYPE, "")) return false;
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (utf8) std::setlocale(LC_CTYPE, "C.UTF-8");  // kept as it is where C.UTF-8 is missing
    return utf8;
}

void restore_terminal() {
    if (curses_active) {
        curses_active = false;
        endwin();
    }
}

void crash_handler(int sig) {
    restore_terminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

class TerminalFrontend : public Frontend {
public:
    bool start(std::string& error) {
        utf8_ = use_terminal_charset();
        if (!initscr()) {
            error = "cannot start the terminal screen";
            return false;
        }
        curses_active = true;
        std::atexit(restore_terminal);
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP}) std::signal(sig, crash_handler);
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        set_escdelay(25);
        timeout(0);
        if (has_colors()) start_color();
        start_curses_colors();
        curs_set(0);
        force_redraw();
        return true;
    }

    void present() override {
        // A graphics mode replaces the text screen: in the terminal, or in a
        // window while the terminal says where the map is.
        if (graphics_view_active()) graphics_view_present();
        if (graphics_view_active()) {
            last_present_ = clock_now();
            return;
        }
        std::uint64_t gen = screen_generation();
        if (gen == drawn_generation_ && !must_redraw_) return;
        drawn_generation_ = gen;
        if (LINES < ScreenRows || COLS < ScreenCols) {
            draw_too_small();
            return;
        }
        if (too_small_shown_) {
            too_small_shown_ = false;
            force_redraw();
        }
        const ScreenImage& cells = screen_cells();
        for (int r = 0; r < ScreenRows; ++r)
            for (int c = 0; c < ScreenCols; ++c)
                if (must_redraw_ || !(cells[r][c] == drawn_[r][c])) {
                    draw_cell(r, c, cells[r][c]);
                    drawn_[r][c] = cells[r][c];
                }
        must_redraw_ = false;
        if (cursor_visible()) {
            curs_set(1);
            move(cursor_abs_row() - 1, cursor_abs_col() - 1);
        } else {
            curs_set(0);
        }
        refresh();
        last_present_ = clock_now();
    }

    void poll_input() override {
        // A program busy computing still shows its progress now and then.
        ClockReading now = clock_now();
        if ((now.seconds - last_present_.seconds) * 100 + (now.hundredths - last_present_.hundredths) >= 10) present();
        read_input(0);
    }

    void wait_input(int milliseconds) override { read_input(milliseconds); }

    void shutdown() override {
        graphics_view_close();
        const bool was_active = curses_active;
        restore_terminal();
        // A display that was named but gave no window: said once at the end,
        // where the terminal can show it.
        if (was_active && graphics_view_window_failed())
            std::fprintf(stderr, "kormelin: %s\n", graphics_view_no_window_reason().c_str());
    }

    void video_mode_changed(int mode) override {
        if (mode == -1) {
            graphics_view_close();
            force_redraw();
        } else {
            graphics_view_open(mode);
        }
    }

private:
    void read_input(int milliseconds) {
        graphics_view_poll_keys();
        timeout(milliseconds);
        int ch = getch();
        timeout(0);
        while (ch != ERR) {
            translate(ch);
            ch = getch();
        }
    }

    // Only the "please enlarge" text shows: the program's screen is hidden.
    bool screen_hidden() const {
        return !graphics_view_active() && (LINES < ScreenRows || COLS < ScreenCols);
    }

    void translate(int ch) {
        // Keys typed while the screen cannot be seen are dropped, not acted
        // on blind nor kept for later.
        if (ch != KEY_RESIZE && screen_hidden()) return;
        switch (ch) {
            case KEY_F(1): push_extended(scan::F1); return;
            case KEY_F(2): push_extended(scan::F2); return;
            case KEY_F(3): push_extended(scan::F3); return;
            case KEY_F(4): push_extended(scan::F4); return;
            case KEY_F(5): push_extended(scan::F5); return;
            case KEY_F(6): push_extended(scan::F6); return;
            case KEY_F(7): push_extended(scan::F7); return;
            case KEY_F(8): push_extended(scan::F8); return;
            case KEY_F(9): push_extended(scan::F9); return;
            case KEY_F(10): push_extended(scan::F10); return;
            case KEY_HOME: push_extended(scan::Home); return;
            case KEY_END: push_extended(scan::End); return;
            case KEY_UP: push_extended(scan::Up); return;
            case KEY_DOWN: push_extended(scan::Down); return;
            case KEY_LEFT: push_extended(scan::Left); return;
            case KEY_RIGHT: push_extended(scan::Right); return;
            case KEY_PPAGE: push_extended(scan::PgUp); return;
            case KEY_NPAGE: push_extended(scan::PgDn); return;
            case KEY_IC: push_extended(scan::Ins); return;
            case KEY_DC: push_extended(scan::Del); return;
            case KEY_BACKSPACE: case 127: push_key(key::Backspace); return;
            case KEY_ENTER: case '\n': case '\r': push_key(key::Enter); return;
            case KEY_RESIZE:
                force_redraw();
                graphics_view_invalidate();
                return;
            case key::CtrlC: std::raise(SIGINT); return;
            case key::Escape: {
                // Alt-letter arrives as Esc then the letter.
                int next = getch();
                if (next != ERR && alt_scan_code(static_cast<char>(next)) != 0) {
                    push_extended(alt_scan_code(static_cast<char>(next)));
                    return;
                }
                push_key(key::Escape);
                if (next != ERR) translate(next);
                return;
            }
            default:
                if (ch >= 0 && ch < 256) push_key(ch);
        }
    }

    void force_redraw() {
        must_redraw_ = true;
        drawn_generation_ = ~std::uint64_t{0};
        clear();
    }

    void draw_too_small() {
        if (!too_small_shown_) {
            clear();
            too_small_shown_ = true;
        }
        curs_set(0);
        mvaddstr(0, 0, "Kormelin needs a terminal of at least 80 x 25.");
        mvaddstr(1, 0, "Please enlarge this one.");
        refresh();
    }

    attr_t attributes_for(std::uint8_t attr, short& pair) {
        int fg = cell_foreground(attr), bg = cell_background(attr);
        attr_t a = cell_blinks(attr) ? A_BLINK : A_NORMAL;
        if (!has_colors()) {
            pair = 0;
            if (bg != 0) a |= A_REVERSE;
            if (fg >= 8) a |= A_BOLD;
            return a;
        }
        const CursesColors colors = curses_colors(fg, bg);
        pair = colors.pair;
        if (colors.bold) a |= A_BOLD;
        return a;
    }

    void draw_cell(int r, int c, Cell cell) {
        short pair = 0;
        attr_t a = attributes_for(cell.attr, pair);
        wchar_t text[2] = {L' ', 0};
        char32_t cp = Cp437ToUnicode[cell.ch];
        if (utf8_) text[0] = static_cast<wchar_t>(cp);
        else text[0] = (cp >= 0x20 && cp < 0x7F) ? static_cast<wchar_t>(cp) : L'?';
        cchar_t cc;
        setcchar(&cc, text, a, pair, nullptr);
        mvadd_wch(r, c, &cc);
    }

    ScreenImage drawn_{};
    std::uint64_t drawn_generation_ = ~std::uint64_t{0};
    bool must_redraw_ = true;
    bool too_small_shown_ = false;
    bool utf8_ = true;
    ClockReading last_present_{0, 0};
};

}  // namespace

Frontend* make_terminal_frontend(std::string& error) {
    static TerminalFrontend instance;
    if (!instance.start(error)) return nullptr;
    return &instance;
}

}  // namespace platform
