// Program entry and exit: the command line, the data and map files, the whole run.
#pragma once

#include <string>

#include "orbit/state.h"

namespace shell {

// Banner texts of the main menu.
inline constexpr const char* BannerTitle = "OBRA's KORMELIN 5.02";
inline constexpr const char* BannerSubtitle = "TRACKING PROGRAM BY OBRA";

// What the command line asks for.
enum class CommandLine { Run, Usage, Help, Version, UnknownEngine };

// Reads the command line into the file names, MenuCode and `engine` (-e):
// Usage for what the classic program refused (the caller shows its usage
// line), UnknownEngine for an -e that names no engine (its text in
// `unknown_engine`).
CommandLine parse_command_line(int argc, char** argv, orbit::Engine& engine, std::string& unknown_engine);

// --help's text: every option and the settings that matter most.
extern const char* const HelpText;

// Reads the three data files into the tables; a missing file ends the
// program with its message and status 1. A missing station file is followed
// by a line that tells a new user how to begin.
void load_data_files();

// Element sets older than this are named once at start-up on today's date.
constexpr double OldElementDays = 30.0;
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

}  // namespace shell
