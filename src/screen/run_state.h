// Run control shared by the main loop and every menu function.
#pragma once

#include <cstdint>

namespace screen {

// MenuCode: the menu letter minus 'A' for a function, and the loop's own codes.
constexpr std::int16_t menu_code(char letter) { return static_cast<std::int16_t>(letter - 'A'); }
constexpr std::int16_t MenuQuit = 99;      // the main loop ends
constexpr std::int16_t MenuShow = 100;     // the menu is shown
constexpr std::int16_t MenuStartUp = 500;  // before the first menu

// RunState: how the running function goes on. Every code has a value of its
// own, so a state meant for one reader is never taken for another's.
constexpr std::int16_t RunStop = 0;        // return to the menu at the next test (also: quit in a selection menu)
constexpr std::int16_t RunGoing = 1;       // running; after the page-end prompt: a new page
constexpr std::int16_t RunScroll = 2;      // lines keep coming without prompts
constexpr std::int16_t RunOwnStation = 3;  // a city menu's Enter without a number: the station
constexpr std::int16_t RunOtherSatellite = 4;   // D and E: an arrow key chose the next satellite
constexpr std::int16_t RunAtPrompt = 5;    // waiting at the page-end prompt
constexpr std::int16_t RunSelectSatellite = 6;  // map display: S, another satellite from the menu
constexpr std::int16_t RunSingleStep = 7;  // the prompt again after every line
constexpr std::int16_t RunCityWindow = 8;  // track report at the prompt: show the city window
constexpr std::int16_t RunToPassEnd = 9;   // track report: scroll to the end of the pass, then single step
constexpr std::int16_t RunCodes[] = {RunStop,       RunGoing,           RunScroll,     RunOwnStation,
                                     RunOtherSatellite, RunAtPrompt,    RunSelectSatellite, RunSingleStep,
                                     RunCityWindow, RunToPassEnd};

inline std::int16_t MenuCode = MenuStartUp;
inline std::int16_t RunState = RunGoing;
inline bool SlowMode = false;
inline bool MenuBusy = false;

inline void reset_run_state() {
    MenuCode = MenuStartUp;
    RunState = RunGoing;
    SlowMode = false;
    MenuBusy = false;
}

}  // namespace screen
