// Menu M, the keplerian editor menu: hand editing, the imports, removal of
// decayed satellites, squeezing the files and swapping two slots, with the
// status panel running while it waits.
#pragma once

#include <string>
#include <vector>

#include "screen/session.h"

namespace editors {

namespace kep_menu_text {
constexpr const char* Title = "OBRA's KORMELIN 5.0";
constexpr const char* Subtitle = "Keplerian Data Editor";
constexpr const char* Choose = "Choose keplerian editing function you desire";
constexpr const char* Enter = "Enter Selection:";
constexpr const char* FormatQuestion = "A=AMSAT format, N=NASA/NORAD: ? . . ";
constexpr const char* FormatError = "Type a A or an N!!!: Strike any key when ready";
constexpr const char* DecayedLine = "%s is decayed\n\r";
constexpr const char* WriteQuestion = "Write changes to kepfile ?";
constexpr const char* Squeezed = "Keplerian & City Element File Squeezed! Strike a key";
constexpr const char* Swap1 = "You will be requested to enter two satellite numbers. Their\n";
constexpr const char* Swap2 = "positions will be swapped.  Strike any key when ready.";
constexpr const char* WriteFailed = "\nCould not write ";
constexpr const char* WriteFailedEnd = "\nThe file on disk is unchanged; the changes are discarded.\nStrike a key";
}  // namespace kep_menu_text

// Current mean motion above which function 6 calls a satellite decayed (rev/day).
constexpr double CrashMeanMotion = 17.5;

void kep_editor_menu(screen::Session& session);

// Table work behind functions 6, 7 and 8, without the screen.
// Occupied slots whose mean motion at `now` is above 17.5 rev/day.
std::vector<int> find_decayed_slots(double now);
// Empties the slots and marks their status unknown.
void remove_slots(const std::vector<int>& slots);
// Occupied slots to the front in order, the rest emptied; every status byte
// back to unknown. Satellites and cities.
void squeeze_satellites();
void squeeze_cities();
// Exchanges two whole records.
void swap_slots(int first, int second);

}  // namespace editors
