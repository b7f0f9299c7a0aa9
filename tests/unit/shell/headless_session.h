// Runs UI code in-process on the headless front-end with a key script.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/frontends/headless.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace testing_support {

// Starts a headless front-end reading `script`, at 2018-01-21 00:00 UTC.
inline void start_headless(const std::string& script) {
    setenv("KORMELIN_KEYS", script.c_str(), 1);
    unsetenv("KORMELIN_SNAPSHOTS");
    std::string error;
    platform::clear_keys();
    platform::reset_screen();
    platform::set_frontend(platform::make_headless_frontend(error));
    platform::clock_use_virtual(1516492800);  // 2018-01-21T00:00:00Z
}

// The text of `count` cells from an absolute screen position.
inline std::string screen_text_at(int row, int col, int count) {
    std::string out;
    for (int c = col; c < col + count; ++c) out += static_cast<char>(platform::read_cell(row, c).ch);
    return out;
}

inline int foreground_at(int row, int col) { return platform::cell_foreground(platform::read_cell(row, col).attr); }
inline bool blinks_at(int row, int col) { return platform::cell_blinks(platform::read_cell(row, col).attr); }

}  // namespace testing_support
