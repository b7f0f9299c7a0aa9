#include "shell/main_loop.h"

#include <cctype>
#include <cstdio>

#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/menu_functions.h"
#include "shell/run_state.h"
#include "shell/startup.h"
#include "shell/station_setup.h"
#include "data/tables.h"

namespace shell {
namespace {

struct MenuEntry {
    const char* text;
    int row, column;
};

// Entries A to L at column 10, the rest at column 45.
constexpr MenuEntry MenuEntries[] = {
    {"A = SCHEDULE", 4, 10},           {"B = TRACK", 5, 10},
    {"C = MUTUAL WINDOW", 6, 10},      {"D = REAL TIME 1 SAT (Text)", 7, 10},
    {"E = REAL TIME 1 SAT (Map)", 8, 10}, {"F = REALTIME MULTISAT (Text)", 9, 10},
    {"G = REALTIME MULTISAT (Map)", 10, 10}, {"H = MULTIOBSVR 1 SAT", 11, 10},
    {"I = EQX/APOGEE", 12, 10},        {"J = VISUAL OBS", 13, 10},
    {"K = SAT. SCHED. GRID", 14, 10},  {"L = MULTISAT VIS GRID", 15, 10},
    {"M = KEPLERIAN EDITOR", 4, 45},   {"N = QTH EDITOR", 5, 45},
    {"O = CITY EDITOR", 6, 45},        {"                  ", 7, 45},
    {"Q = Quit", 8, 45},               {"T = TERMINAL EMULATOR", 10, 45},
    {"F1 = Satellite Group", 12, 45},  {"F2 = City Group", 13, 45},
    {"S = SLOW/No Newton", 15, 45},
};

void show_slow_flag() {
    platform::set_text_color(14);
    platform::put_text_at(14, 1, SlowMode ? "SLOW" : "    ");
    platform::set_text_color(7);
}

// F1/F2: asks for a group character and rebuilds what depends on it.
void choose_group(bool satellites) {
    platform::set_text_color(14);
    platform::put_text_at(16, 45, satellites ? "Sat Grp? :" : "City Grp? :");
    char group = static_cast<char>(platform::read_key());
    // An extended key gives the group 0 (every satellite or city); its second
    // code is no menu letter (PgDn would read as Q).
    if (group == 0) platform::read_key();
    platform::put_text_at(16, 45, satellites ? "          " : "           ");
    platform::set_text_color(7);
    if (satellites) {
        data::SatGroup = group;
        data::build_group_lists();
        clear_panel_pass_cache();
        reset_panel_counter();
        draw_panel_frame();
    } else {
        data::CityGroup = group;
        data::build_group_lists();
        // The track report's city windows look from these sites.
        prepare_group_cities();
        city_group_changed();
    }
}

void handle_menu_key(int key) {
    if (key == 0) {
        int code = platform::read_key();
        if (code == platform::scan::F1) choose_group(true);
        else if (code == platform::scan::F2) choose_group(false);
        return;
    }
    int upper = std::toupper(key);
    if ((upper >= 'A' && upper <= 'O') || upper == 'T') {
        MenuCode = static_cast<std::int16_t>(upper - 'A');
    } else if (upper == 'Q') {
        MenuCode = 99;
        RunState = 0;
    } else if (upper == 'S') {
        SlowMode = !SlowMode;
        show_slow_flag();
    }
}

}  // namespace

void clear_panel_pass_cache() { PanelPassCache = {}; }

void main_menu() {
    MenuBusy = true;
    clear_printer_flag();
    RunState = 0;
    platform::full_window();
    platform::set_text_color(7);
    platform::set_background(0);
    platform::clear_window();
    platform::put_text_at(2, 29, BannerTitle);
    platform::put_text_at(3, 27, BannerSubtitle);
    for (const MenuEntry& e : MenuEntries) platform::put_text_at(e.row, e.column, e.text);
    draw_panel_frame();
    if (SlowMode) show_slow_flag();

    MenuCode = 100;
    while (MenuCode == 100) {
        update_panel();
        if (platform::key_waiting()) handle_menu_key(platform::read_key());
        else platform::idle();
    }
    MenuBusy = false;
}

void main_loop() {
    while (true) {
        hide_cursor();
        end_function_output();
        observe_from_station();
        reset_function_state();
        RunState = 1;
        if (MenuCode == 100) {
            main_menu();
            // The menu leaves RunState at 0; the chosen function starts running.
            RunState = 1;
        }
        if (MenuCode == 99) break;
        run_menu_function(MenuCode);
        MenuCode = 100;
    }
}

}  // namespace shell
