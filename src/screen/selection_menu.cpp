/*
 * Runs the satellite and city selection menus: a paged grid of slots, a number field typed at the
 * bottom, and, while no key is waiting, a sweep that checks one slot per turn and recolours it by
 * whether the satellite is above or below the horizon. Menu holds the page, the number typed so
 * far and the sweep position. A decision ends selection_menu: a valid number copies the slot into
 * the record or WorkCity, Enter alone in a city menu sets RunOwnStation, and Q sets RunStop. The
 * caller then reads RunState and the indexes.
 */
#include "screen/selection_menu.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/clock_lines.h"
#include "screen/default_model.h"
#include "screen/menu_traits.h"
#include "screen/run_state.h"
#include "data/tables.h"
#include "screen/screen_model.h"
#include "time/julian.h"

namespace screen {
namespace {

// A page holds 18 rows by 4 columns. slot_index counts down each column, then across the columns,
// then across pages, e.g. page 1, row 2, column 3 is (1*4+3)*18+2 = 128.
constexpr int Rows = 18;
constexpr int Columns = 4;

// The number field has room for four digits; once a number has four, further
// digits are ignored.
constexpr int MaxNumber = 1000;

// kind SelectSatellite makes a satellite menu; every other kind is a city menu. record receives
// the choice in a satellite menu and is the satellite the city sweep propagates. last_second
// starts at -1 so the clocks are drawn on the first turn.
struct Menu {
    data::SatRecord* record;
    int kind;
    int page = 0;
    int number = 0;
    int sweep_row = 0, sweep_col = 0;
    std::int64_t last_second = -1;

    bool cities() const { return kind != SelectSatellite; }
    int slots() const { return cities() ? data::CitySlots : data::SatSlots; }
    int pages() const { return cities() ? 2 : 3; }
};

// Colours come from the stored status of the slot; a decayed status gets a different colour in the
// satellite menu than in the city menu, and any other status falls back to 7.
std::uint8_t entry_colour(const Menu& m, int index) {
    int status = m.cities() ? data::CityStatus[index] : data::SatStatus[index];
    switch (status) {
        case data::StatusBelow: return 2;
        case data::StatusAbove: return 14;
        case data::StatusDecayed: return m.cities() ? 7 : 28;
        default: return 7;
    }
}

int slot_index(int page, int row, int col) { return (page * Columns + col) * Rows + row; }

void draw_menu(Menu& m) {
    platform::set_text_color(7);
    platform::clear_screen();
    platform::put_text_at(25, 16, "     ");
    // Redrawing throws away a partly typed number and the chosen index, so a page change or a
    // refused number starts the field afresh.
    m.number = 0;
    if (m.cities()) CityIndex = 0;
    else SatIndex = 0;
    if (m.cities()) platform::put_text_at(2, 28, "City Selection Menu");
    else platform::put_text_at(2, 25, "Satellite Selection Menu");
    bool short_prompt = m.kind == SelectSatellite || m.kind == SelectCity || running_menu().short_satellite_prompt;
    platform::put_text_at(24, 10, short_prompt ? "Enter the number of the selection, page key, or Q to quit"
                                               : "Enter number to select or page key, enter=your QTH, Q=Quit");
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            int i = slot_index(m.page, r, c);
            // Slots past the end of the table on the last page are left blank.
            if (i >= m.slots()) continue;
            const char* name = m.cities() ? data::CityTable[i].name : data::SatTable[i].name;
            char text[40];
            // Numbers are shown counting from 1, and names are cut or padded to 15 characters so
            // that each entry fits its 20-column cell.
            std::snprintf(text, sizeof text, "%3d. %-15.15s", i + 1, name);
            platform::set_text_color(entry_colour(m, i));
            platform::put_text_at(r + 3, 20 * c + 1, text);
        }
    platform::set_text_color(7);
    platform::put_text_at(25, 10, "Enter:");
}

void recolour_entry(int row, int col, int colour) {
    platform::recolor(row + 3, 20 * col + 1, 20, platform::make_attr(colour, 0, false));
}

// The sweep goes down a column and then on to the next, wrapping from the fourth column back to
// the first. It never changes the page, so only the shown page is swept.
void advance_sweep(Menu& m) {
    if (++m.sweep_row >= Rows) {
        m.sweep_row = 0;
        m.sweep_col = (m.sweep_col + 1) % Columns;
    }
}

void sweep_satellite(Menu& m) {
    screen::DefaultModel.time = screen::julian_day_now();
    int i = slot_index(m.page, m.sweep_row, m.sweep_col);
    if (i >= data::SatSlots) {  // only on the last page: start again at its first entry
        m.sweep_row = 0;
        m.sweep_col = 0;
        i = slot_index(m.page, 0, 0);
    }
    const data::SatRecord& sat = data::SatTable[i];
    if (data::is_empty(sat)) {
        data::SatStatus[i] = data::StatusUnknown;
    } else {
        orbit::prepare_elements(screen::DefaultModel, sat);
        // A mean motion above 17.5 rev/day once prepared marks the slot decayed, and it is not
        // propagated.
        if (screen::DefaultModel.elements.mean_motion > 17.5) {
            data::SatStatus[i] = data::StatusDecayed;
            recolour_entry(m.sweep_row, m.sweep_col, 12);
        } else {
            orbit::propagate(screen::DefaultModel, orbit::Fast, sat);
            // A product of exactly zero counts as below here, while sweep_city counts it as above.
            std::uint8_t status = screen::DefaultModel.state.horizon_product > 0.0 ? data::StatusAbove : data::StatusBelow;
            // Recoloured only when the status changes; a decayed slot is recoloured on every pass.
            if (status != data::SatStatus[i]) recolour_entry(m.sweep_row, m.sweep_col, status == data::StatusAbove ? 14 : 2);
            data::SatStatus[i] = status;
        }
    }
    advance_sweep(m);
}

void sweep_city(Menu& m) {
    screen::DefaultModel.time = screen::julian_day_now();
    int i = slot_index(m.page, m.sweep_row, m.sweep_col);
    if (i >= data::CitySlots) {
        m.sweep_row = 0;
        m.sweep_col = 0;
        i = slot_index(m.page, 0, 0);
    }
    const data::CityRecord& city = data::CityTable[i];
    // Empty city slots keep their status and colour.
    if (!data::is_empty(city)) {
        // Each swept city becomes the default model's observer in turn, and set_observer also
        // reloads the home station, so the model's observer is the last city swept until something
        // sets it again.
        screen::set_observer(city.latitude, city.longitude, city.height);
        orbit::prepare_elements(screen::DefaultModel, *m.record);
        orbit::propagate(screen::DefaultModel, orbit::Fast, *m.record);
        std::uint8_t status = screen::DefaultModel.state.horizon_product >= 0.0 ? data::StatusAbove : data::StatusBelow;
        if (status != data::CityStatus[i]) recolour_entry(m.sweep_row, m.sweep_col, status == data::StatusAbove ? 14 : 2);
        data::CityStatus[i] = status;
    }
    advance_sweep(m);
}

void show_clocks(Menu& m) {
    std::int64_t now = platform::clock_seconds();
    // Redrawn at most once a second; the cursor and attribute are saved and restored so the typing
    // position in the number field is not moved.
    if (now == m.last_second) return;
    m.last_second = now;
    int saved_row = platform::cursor_row(), saved_col = platform::cursor_col();
    std::uint8_t saved_attr = platform::current_attribute();
    show_clock_lines(now);
    platform::set_attribute(saved_attr);
    platform::set_cursor(saved_row, saved_col);
}

// The column where the next digit goes: the field starts at 16, just after "Enter:". After 12 has
// been typed the next digit goes to 18, and Backspace from 123 leaves 12 and blanks column 18,
// where the 3 was.
int digit_column(int number) {
    if (number == 0) return 16;
    if (number < 10) return 17;
    if (number < 100) return 18;
    return 19;
}

// Returns true when the menu has decided.
bool take_number(Menu& m) {
    // Zero, or a number past the table's slots, redraws the menu (clearing the field) and keeps
    // waiting. An empty slot within range is still taken.
    if (m.number < 1 || m.number > m.slots()) {
        draw_menu(m);
        return false;
    }
    int index = m.number - 1;
    if (m.cities()) {
        CityIndex = static_cast<std::int16_t>(index);
        WorkCity = data::CityTable[index];
    } else {
        SatIndex = static_cast<std::int16_t>(index);
        *m.record = data::SatTable[index];
    }
    return true;
}

// Handles one key; true when the menu has decided.
bool handle_key(Menu& m, int key) {
    if (key >= '0' && key <= '9') {
        // Once the number reaches four digits (1000 or more), further digits are ignored.
        if (m.number >= MaxNumber) return false;  // the field holds four digits
        char digit[2] = {static_cast<char>(key), 0};
        platform::put_text_at(25, digit_column(m.number), digit);
        m.number = m.number * 10 + (key - '0');
        return false;
    }
    switch (key) {
        case platform::key::Backspace:
            m.number /= 10;
            platform::put_text_at(25, digit_column(m.number), " ");
            return false;
        case platform::key::Enter:
            // Enter with nothing typed picks the station in a city menu only; in a satellite menu
            // it goes on to take_number and is refused.
            if (m.cities() && m.number == 0) {
                RunState = RunOwnStation;
                return true;
            }
            return take_number(m);
        case 'Q':
        case 'q':
            RunState = RunStop;
            return true;
        case 0: {
            // A 0 key is followed by a scan code. Pages wrap both ways, so PgUp on the first page
            // goes to the last; any other extended key only redraws.
            int code = platform::read_key();
            if (code == platform::scan::PgUp) m.page = (m.page + m.pages() - 1) % m.pages();
            else if (code == platform::scan::PgDn) m.page = (m.page + 1) % m.pages();
            draw_menu(m);
            return false;
        }
        default:
            return false;
    }
}

}  // namespace

void selection_menu(data::SatRecord* record, int kind) {
    Menu m{record, kind};
    draw_menu(m);
    // A city menu without a satellite (an empty slot) has nothing to colour by.
    bool sweeping = !(m.cities() && (!running_menu().sweeps_city_menu || data::is_empty(*record)));
    for (;;) {
        platform::set_cursor(1, 60);
        // The sweep runs only while no key is waiting, so propagation does not hold up typing.
        // Afterwards the cursor goes back to the number field.
        if (!platform::key_waiting()) {
            if (sweeping) {
                if (m.cities()) sweep_city(m);
                else sweep_satellite(m);
                platform::set_cursor(25, digit_column(m.number));
            }
            platform::idle();
        }
        // Checked again after the sweep and the idle turn, so a key pressed meanwhile is handled
        // in this same turn.
        if (platform::key_waiting() && handle_key(m, platform::read_key())) return;
        show_clocks(m);
    }
}

}  // namespace screen
