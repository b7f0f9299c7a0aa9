// Run control shared by the main loop and every menu function.
#pragma once

#include <cstdint>

namespace shell {

inline std::int16_t MenuCode = 500;  // letter - 'A'; 100 show the menu, 99 quit, 500 start-up
inline std::int16_t RunState = 1;
inline bool SlowMode = false;
inline bool MenuBusy = false;

inline void reset_run_state() {
    MenuCode = 500;
    RunState = 1;
    SlowMode = false;
    MenuBusy = false;
}

}  // namespace shell
