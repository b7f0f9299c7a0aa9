// What the main loop runs for each menu letter, and the per-function
// clean-up around it.
#pragma once

#include <span>

#include "screen/session.h"

namespace shell {

// One line of the main menu: its text and place, and for a menu letter
// ("A = ...") the function the letter runs (nullptr: the menu handles the
// key itself, or the letter runs nothing).
struct MenuEntry {
    const char* text;
    int row, column;
    void (*function)(screen::Session&);
};
std::span<const MenuEntry> main_menu_entries();

// Runs the function of a menu code (letter minus 'A'); codes that name no
// function do nothing.
void run_menu_function(screen::Session& session, int menu_code);

// Before each function: end the printout with a form feed, close the dump
// file and any other stream the last function left open.
void end_function_output();
// Puts the shared per-function state back (RunState, ScreenLineCount,
// DefaultModel.step, the pass search flags, SubfunctionKey, RotorTableOn).
void reset_function_state();
void clear_printer_flag();
// F2 changed the city group: the maps must draw the new cities.
void city_group_changed(screen::Session& session);
void reset_panel_counter(screen::Session& session);

}  // namespace shell
