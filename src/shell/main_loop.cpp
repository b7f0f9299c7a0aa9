#include "shell/main_loop.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "orbit/engine.h"
#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/engine_choice.h"
#include "shell/menu_functions.h"
#include "screen/program_services.h"
#include "screen/run_state.h"
#include "shell/startup.h"
#include "shell/station_setup.h"
#include "data/tables.h"

namespace shell {

// The shell drives the run control and the helpers of the screen layer.
using namespace screen;
namespace {

void show_slow_flag() {
    platform::set_text_color(14);
    platform::put_text_at(14, 1, SlowMode ? "SLOW" : "    ");
    platform::set_text_color(7);
}

// A run on another engine than the classic one says so in a row the menu
// leaves blank (row 9, under "Q = Quit"); the classic menu stays as it was.
void show_engine() {
    const char* label = orbit::engine_label(screen::run_engine().engine);
    if (label == nullptr) return;
    platform::set_text_color(14);
    platform::put_text_at(9, 45, (std::string("Engine: ") + label).c_str());
    platform::set_text_color(7);
}

// F1/F2: asks for a group character and rebuilds what depends on it.
void choose_group(screen::Session& session, bool satellites) {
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
        clear_panel_pass_cache(session);
        reset_panel_counter(session);
        draw_panel_frame();
    } else {
        data::CityGroup = group;
        data::build_group_lists();
        // The track report's city windows look from these sites.
        prepare_group_cities();
        city_group_changed(session);
    }
}

void handle_menu_key(screen::Session& session, int key) {
    if (key == 0) {
        int code = platform::read_key();
        if (code == platform::scan::F1) choose_group(session, true);
        else if (code == platform::scan::F2) choose_group(session, false);
        return;
    }
    int upper = std::toupper(key);
    if ((upper >= 'A' && upper <= 'O') || upper == 'T') {
        MenuCode = static_cast<std::int16_t>(upper - 'A');
    } else if (upper == 'Q') {
        MenuCode = MenuQuit;
        RunState = RunStop;
    } else if (upper == 'S') {
        SlowMode = !SlowMode;
        show_slow_flag();
    }
}

}  // namespace

void main_menu(screen::Session& session) {
    MenuBusy = true;
    clear_printer_flag();
    RunState = RunStop;
    platform::full_window();
    platform::set_text_color(7);
    platform::set_background(0);
    platform::clear_window();
    platform::put_text_at(2, 29, BannerTitle);
    platform::put_text_at(3, 27, BannerSubtitle);
    for (const MenuEntry& e : main_menu_entries()) platform::put_text_at(e.row, e.column, e.text);
    draw_panel_frame();
    if (SlowMode) show_slow_flag();
    show_engine();

    MenuCode = MenuShow;
    while (MenuCode == MenuShow) {
        shell::update_panel(session);
        if (platform::key_waiting()) handle_menu_key(session, platform::read_key());
        else platform::idle();
    }
    MenuBusy = false;
}

void main_loop(screen::Session& session) {
    while (true) {
        hide_cursor();
        end_function_output();
        observe_from_station();
        reset_function_state();
        RunState = RunGoing;
        if (MenuCode == MenuShow) {
            main_menu(session);
            // The menu leaves RunState at 0; the chosen function starts running.
            RunState = RunGoing;
        }
        if (MenuCode == MenuQuit) break;
        run_menu_function(session, MenuCode);
        MenuCode = MenuShow;
    }
}

}  // namespace shell
