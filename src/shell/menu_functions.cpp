/*
 * Pairs each main-menu line with its screen place and the function its letter runs, and lets the
 * main loop run a chosen code. Before each function the main loop calls end_function_output and
 * then reset_function_state, so that a function never inherits the last one's printout, dump file,
 * line count, pass-search flags or key hook.
 */
#include "shell/menu_functions.h"


#include "editors/city_editor.h"
#include "editors/kep_editor_menu.h"
#include "editors/station_editor.h"
#include "maps/multi_map.h"
#include "maps/single_map.h"
#include "maps/state.h"
#include "orbit/pass_search.h"
#include "orbit/state.h"
#include "platform/printer.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/rotor_entry.h"
#include "reports/equator_crossing.h"
#include "reports/multisat_grid.h"
#include "reports/mutual_window.h"
#include "reports/satellite_grid.h"
#include "reports/schedule.h"
#include "screen/report_state.h"
#include "reports/track.h"
#include "serial/terminal_emulator.h"
#include "realtime/multi_observer.h"
#include "realtime/multi_satellite.h"
#include "realtime/single_satellite.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"

namespace shell {

// The shell drives the run control and the helpers of the screen layer.
using namespace screen;
namespace {

// The functions that do not take the session yet.
template <void (*F)()>
void without_session(screen::Session&) {
    // Each instantiation is a distinct function, which fits a no-argument function into the
    // table's function-pointer field.
    F();
}

// Entries A to L at column 10, the rest at column 45.
constexpr MenuEntry MainMenu[] = {
    {"A = SCHEDULE", 4, 10, without_session<reports::schedule>},
    {"B = TRACK", 5, 10, without_session<reports::track_report>},
    {"C = MUTUAL WINDOW", 6, 10, without_session<reports::mutual_window>},
    {"D = REAL TIME 1 SAT (Text)", 7, 10, realtime::single_satellite},
    {"E = REAL TIME 1 SAT (Map)", 8, 10, without_session<maps::single_map_menu_function>},
    {"F = REALTIME MULTISAT (Text)", 9, 10, realtime::multi_satellite},
    {"G = REALTIME MULTISAT (Map)", 10, 10, maps::multi_map_menu_function},
    {"H = MULTIOBSVR 1 SAT", 11, 10, realtime::multi_observer},
    {"I = EQX/APOGEE", 12, 10, without_session<reports::equator_crossing_report>},
    {"J = VISUAL OBS", 13, 10, without_session<reports::visual_report>},
    {"K = SAT. SCHED. GRID", 14, 10, without_session<reports::satellite_grid>},
    {"L = MULTISAT VIS GRID", 15, 10, without_session<reports::multisat_grid>},
    {"M = KEPLERIAN EDITOR", 4, 45, editors::kep_editor_menu},
    {"N = QTH EDITOR", 5, 45, editors::station_editor},
    {"O = CITY EDITOR", 6, 45, editors::city_editor},
    {"                  ", 7, 45, nullptr},
    {"Q = Quit", 8, 45, nullptr},
    {"T = TERMINAL EMULATOR", 10, 45, serial::terminal_emulator},
    {"F1 = Satellite Group", 12, 45, nullptr},
    {"F2 = City Group", 13, 45, nullptr},
    {"S = SLOW/No Newton", 15, 45, nullptr},
};

}  // namespace

std::span<const MenuEntry> main_menu_entries() { return MainMenu; }

void run_menu_function(screen::Session& session, int menu_code) {
    for (const MenuEntry& e : MainMenu) {
        // Only texts of the form "X = ..." count: "F1 = Satellite Group" fails on its second
        // character, so it cannot shadow the "F = ..." entry, and the blank line fails on its
        // first.
        const bool letter = e.text[1] == ' ' && e.text[0] >= 'A' && e.text[0] <= 'Z';
        // Code 3 gives 'D' and runs realtime::single_satellite, and code 19 gives 'T' and runs the
        // terminal emulator; "Q = Quit" matches code 16 but has no function, so nothing runs.
        if (letter && e.text[0] - 'A' == menu_code && e.function != nullptr) {
            e.function(session);
            return;
        }
    }
}

void end_function_output() {
    // The form feed ejects the last page, and the flag is cleared so that the next function starts
    // without the printer.
    if (reports::ScreenRun.printer.on == 1) {
        platform::printer_write("\f");
        platform::printer_flush();
        reports::ScreenRun.printer.on = 0;
    }
    // A pipe hands the printout on when it is closed; a failure is shown.
    reports::close_printer();
    if (reports::ScreenRun.dump.on == 1) reports::dump_off();
}

void reset_function_state() {
    RunState = RunGoing;
    reports::ScreenRun.screen.line = 1;
    screen::DefaultModel.step = 0.0;
    screen::DefaultModel.search.direction = 0;
    screen::DefaultModel.search.resumed = 0;
    screen::DefaultModel.search.skip_revolution = 0;
    reports::ScreenRun.screen.subfunction_key = 0;
    reports::RotorTableOn = false;
    // A function may replace the key hook; putting it back here keeps the next function from
    // reading keys through that replacement.
    screen::ReportKeyHook = reports::read_report_key;
}

void clear_printer_flag() { reports::ScreenRun.printer.on = 0; }
void city_group_changed(screen::Session&) { maps::MapOverlayDone = 0; }

}  // namespace shell
