// Program entry and exit: the command line, the data and map files, the whole run.
#pragma once

namespace shell {

// Banner texts of the main menu.
inline constexpr const char* BannerTitle = "OBRA's KORMELIN 5.02";
inline constexpr const char* BannerSubtitle = "TRACKING PROGRAM BY OBRA";

// Reads the command line into the file names and MenuCode; returns false
// when it is not valid (the caller shows the usage line).
bool parse_command_line(int argc, char** argv);

// Reads the three data files into the tables; a missing file ends the
// program with its message and status 1. A missing station file is followed
// by a line that tells a new user how to begin.
void load_data_files();

// Reads the map files of the current adapter (maps::load_map_images); a
// missing one ends the program with "map not found", the places looked in
// and status 1.
void load_map_files();

// The whole program: start-up, main loop, shutdown. Returns the exit status.
int run_program(int argc, char** argv);

}  // namespace shell
