#include "screen/menu_traits.h"

#include "screen/run_state.h"

namespace screen {
namespace {

const MenuTraits Rows[] = {
    {.code = menu_code('B'), .rotor_letter = true, .city_window_keys = true},
    {.code = menu_code('D'), .sky_plot_key = true},
    {.code = menu_code('E'), .shows_pass_times = false},
    {.code = menu_code('F'), .epoch_names_satellite = false, .shows_pass_times = false, .sweeps_city_menu = false},
    {.code = menu_code('G'), .epoch_names_satellite = false, .sweeps_city_menu = false},
    {.code = menu_code('H'), .epoch_names_satellite = false},
    // The visual table writes its fields into its line; its observer is always the station.
    {.code = menu_code('J'), .sexagesimal_at_cursor = false, .short_satellite_prompt = true},
    {.code = menu_code('K'), .epoch_day_at = 9, .day_start_text = " 000000"},
    // A city for the group, not for one satellite: nothing to sweep.
    {.code = menu_code('L'), .epoch_names_satellite = false, .epoch_day_at = 10, .day_start_text = "000000",
     .sweeps_city_menu = false},
    {.code = menu_code('T'), .passes_ctrl_c = true},
};

const MenuTraits Default{};

}  // namespace

const MenuTraits& menu_traits(int code) {
    for (const MenuTraits& t : Rows)
        if (t.code == code) return t;
    return Default;
}

const MenuTraits& running_menu() { return menu_traits(MenuCode); }

}  // namespace screen
