// What the shared screen code needs to know of the running menu function,
// one row per function that differs from the rest: the menu letter's code
// and its fields. Code that behaves differently for some functions reads
// a field of the running function's row, never its letter.
#pragma once

#include <cstdint>

namespace screen {

struct MenuTraits {
    std::int16_t code = -1;             // the menu letter minus 'A'; -1 every other function
    bool epoch_names_satellite = true;  // the epoch entry shows "<satellite> EPOCH:"
    bool rotor_letter = false;          // a trailing T of the epoch asks for the rotor table
    bool city_window_keys = false;      // the page-end prompt offers 8 (city window) and 9 (to pass end)
    int epoch_day_at = 0;               // header: the epoch text from this column on is the day's start; 0 none
    const char* day_start_text = "";    // ... written there
    bool shows_pass_times = true;       // the next pass's AOS and LOS are shown where the caller asks
    bool sexagesimal_at_cursor = true;  // a sexagesimal field moves the cursor to its place
    bool short_satellite_prompt = false;  // the satellite menu's prompt without "enter=your QTH"
    bool sweeps_city_menu = true;       // the city menu colours the cities that see the satellite
    bool passes_ctrl_c = false;         // Ctrl-C goes to the serial port
    bool sky_plot_key = false;          // v switches between the display and its polar plot of the pass
};

// The row of a menu code (the default row for a function not listed).
const MenuTraits& menu_traits(int code);
// The row of the running function (MenuCode).
const MenuTraits& running_menu();

}  // namespace screen
