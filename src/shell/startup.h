// Program entry and exit, the Ctrl-C handling and show_error.
#pragma once

#include <string>

namespace shell {

// Banner texts of the main menu.
inline constexpr const char* BannerTitle = "OBRA's KORMELIN 5.02";
inline constexpr const char* BannerSubtitle = "TRACKING PROGRAM BY OBRA";

// Error reporting: 0 usage (exit 0), 5 fatal (exit 1), 9 port setting string
// (message, wait for a key, return).
void show_error(int kind, const char* text);

// Reads the command line into the file names and MenuCode; returns false
// when it is not valid (the caller shows the usage line).
bool parse_command_line(int argc, char** argv);

// Reads the three data files into the tables; a missing file ends the
// program with its message and status 1. A missing station file is followed
// by a line that tells a new user how to begin.
void load_data_files();

// Element sets older than this are named once at start-up on today's date.
constexpr double OldElementDays = 30.0;
constexpr int OldElementsPauseIterations = 200;  // about 4 s to read the note
// The note for the sets of data::SatTable older than OldElementDays at
// `today` (a Julian day), empty when there are none.
std::string old_elements_note(double today);
// Shows that note on the start screen when the clock shows today's date.
void note_old_elements();

// Reads the map files of the current adapter (maps::load_map_images); a
// missing one ends the program with "map not found", the places looked in
// and status 1.
void load_map_files();

// The whole program: start-up, main loop, shutdown. Returns the exit status.
int run_program(int argc, char** argv);

// Ctrl-C: the handler and what it does in the terminal emulator.
void install_ctrl_c_handler();
void restore_ctrl_c_handling();
// Set by the terminal emulator: sends one byte to its port.
extern void (*CtrlCPassOn)(unsigned char byte);

// The cursor shape saved at start-up; editors show the cursor with it.
void save_cursor_shape();
void show_cursor();
void hide_cursor();

}  // namespace shell
