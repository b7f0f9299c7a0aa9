#include "shell/menu_functions.h"

#include <array>

#include "editors/kep_editor_menu.h"
#include "maps/state.h"
#include "orbit/pass_search.h"
#include "orbit/state.h"
#include "platform/printer.h"
#include "reports/report_frame.h"
#include "reports/rotor_entry.h"
#include "reports/schedule.h"
#include "reports/state.h"
#include "reports/track.h"
#include "shell/run_state.h"
#include "shell/screen_model.h"

namespace shell {
namespace {

using MenuFunction = void (*)();

// Menu letters in order A..T; nullptr where the letter runs nothing.
std::array<MenuFunction, 20> menu_table() {
    std::array<MenuFunction, 20> t{};
    t[0] = reports::schedule;        // A
    t[1] = reports::track_report;    // B
    t[9] = reports::visual_report;   // J
    t[12] = editors::kep_editor_menu;  // M
    return t;
}

}  // namespace

void run_menu_function(int menu_code) {
    static const auto table = menu_table();
    if (menu_code < 0 || menu_code >= static_cast<int>(table.size())) return;
    if (MenuFunction f = table[static_cast<std::size_t>(menu_code)]) f();
}

void end_function_output() {
    if (reports::PrinterOn == 1) {
        platform::printer_write("\f");
        platform::printer_flush();
        reports::PrinterOn = 0;
    }
    // A pipe hands the printout on when it is closed; a failure is shown.
    reports::close_printer();
    if (reports::DumpOn == 1) reports::dump_off();
}

void reset_function_state() {
    RunState = 1;
    reports::ScreenLineCount = 1;
    orbit::ModelStep = 0.0;
    orbit::SearchDirection = 0;
    orbit::SearchResumed = 0;
    orbit::SkipRevolution = 0;
    reports::SubfunctionKey = 0;
    reports::RotorTableOn = false;
    shell::ReportKeyHook = reports::read_report_key;
}

void clear_printer_flag() { reports::PrinterOn = 0; }
void city_group_changed() { maps::MapOverlayDone = 0; }

}  // namespace shell
