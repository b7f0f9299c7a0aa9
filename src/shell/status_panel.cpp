// The status panel under the main menu and the keplerian editor menu.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/date_text.h"
#include "orbit/element_check.h"
#include "orbit/elements.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/clock_lines.h"
#include "screen/default_model.h"
#include "shell/main_loop.h"
#include "shell/menu_functions.h"
#include "screen/run_state.h"
#include "data/tables.h"
#include "screen/screen_model.h"
#include "time/julian.h"

namespace shell {

// The shell drives the run control and the helpers of the screen layer.
using namespace screen;
namespace {

constexpr double HundredthDay = 1.1574074074074074e-07;  // days per hundredth of a second
constexpr double GeoLos = 1e200;


void show_clocks(screen::StatusPanel& panel, std::int64_t seconds) {
    show_clock_lines(seconds);
    panel.whole_second_time = timecal::julian_day_at(seconds);
}

// Finds the pass a slot counts down, quietly.
void refresh_pass(screen::StatusPanel& panel, int k, const data::SatRecord& sat, std::int64_t now_seconds) {
    screen::PanelPass& slot = panel.PanelPassCache[k];
    double n = screen::DefaultModel.elements.mean_motion;
    if (n >= 0.99 && n <= 1.01) {
        slot.los = GeoLos;
    } else {
        // The panel's search is never stopped by the menu's RunState; a key
        // waiting while MenuBusy is set still ends it at once.
        orbit::SearchControl control = search_control();
        control.stop_requested = nullptr;
        timecal::JulianDay now = 0.0;
        orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
        const int status = orbit::next_pass(screen::DefaultModel, sat, now, pass, slot.aos_seconds, slot.los_seconds,
                                            now_seconds, control);
        if (status != orbit::PassSearchStopped) {
            slot.aos = pass.aos;
            slot.los = pass.los;
            // No rise within the search bound (an orbit inside the earth), or
            // times that are no numbers, count down to nothing.
            slot.never_rises = orbit::no_pass(status, pass);
            if (!std::isfinite(pass.los)) slot.los = GeoLos;
        }
    }
    panel.last_second = platform::clock_seconds();
}

void show_time_to_go(const screen::PanelPass& slot, int row, int col) {
    if (slot.never_rises) {
        // The orbit never comes above this station's horizon.
        platform::put_text_at(row + 2, col - 1, "NO PASS ");
        return;
    }
    if (slot.los >= GeoLos) {
        platform::put_text_at(row + 2, col - 1, "- GEO - ");
        return;
    }
    std::int64_t t = platform::clock_seconds();
    std::int64_t value = t < slot.aos_seconds ? t - slot.aos_seconds : t - slot.los_seconds;
    char text[32];
    timecal::format_sexagesimal(text, static_cast<double>(value) / 3600.0);
    platform::put_text_at(row + 2, col - 1, text + 1);
}

void show_slot(screen::StatusPanel& panel, int k) {
    const data::SatRecord& sat = data::SatTable[data::SatGroupList[k]];
    orbit::prepare_elements(screen::DefaultModel, sat);
    if (orbit::is_decayed(screen::DefaultModel) || !orbit::elements_usable_now(screen::DefaultModel, sat)) {
        data::SatGroupList[k] = -1;  // leaves the panel until the lists are rebuilt
        return;
    }
    orbit::propagate(screen::DefaultModel, orbit::Full, sat);
    platform::set_text_color(screen::DefaultModel.state.elevation > 0.0 ? data::Qth.upColor : data::Qth.downColor);
    int row = k < 7 ? 19 : 23;
    int col = (k % 7) * 10 + 6;
    platform::print_at(row, col, "%7.3lf", screen::DefaultModel.state.azimuth);
    platform::print_at(row + 1, col, "%7.3lf", screen::DefaultModel.state.elevation);
    if (panel.counter < k) return;
    if (panel.PanelPassCache[k].los < screen::DefaultModel.time) {
        refresh_pass(panel, k, sat, platform::clock_seconds());
        // A key stopped the search: nothing to count down to until the next call.
        if (panel.PanelPassCache[k].los < screen::DefaultModel.time) return;
    }
    show_time_to_go(panel.PanelPassCache[k], row, col);
}

void sweep_status(screen::StatusPanel& panel) {
    for (int i = panel.sweep; i < panel.sweep + 4 && i < data::SatSlots; ++i) {
        const data::SatRecord& sat = data::SatTable[i];
        if (data::is_empty(sat)) continue;
        orbit::prepare_elements(screen::DefaultModel, sat);
        if (orbit::is_decayed(screen::DefaultModel) || !orbit::elements_usable_now(screen::DefaultModel, sat)) {
            data::SatStatus[i] = data::StatusDecayed;
            continue;
        }
        orbit::propagate(screen::DefaultModel, orbit::Fast, sat);
        data::SatStatus[i] = screen::DefaultModel.state.horizon_product >= 0.0 ? data::StatusAbove : data::StatusBelow;
    }
    panel.sweep = panel.sweep + 4 > 196 ? 0 : panel.sweep + 4;
}

}  // namespace

void reset_panel_counter(screen::Session& session) { session.panel.counter = 0; }

void reset_panel(screen::Session& session) { session.panel = {}; }

void clear_panel_pass_cache(screen::Session& session) { session.panel.PanelPassCache = {}; }

void draw_panel_frame() {
    platform::text_window(1, 17, 80, 25);
    platform::clear_window();
    screen::DefaultModel.step = 0.0;
    platform::set_text_color(4);
    platform::put_text_at(1, 1, std::string(77, '-').c_str());
    platform::set_text_color(data::Qth.upColor);
    static const char* const labels[] = {"Sat:", "Az :", "El :", "TTG:"};
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < 4; ++i) platform::put_text_at(2 + block * 4 + i, 1, labels[i]);
    platform::set_text_color(7);
    for (int k = 0; k < 14; ++k) {
        int index = data::SatGroupList[k];
        if (index < 0) continue;
        char name[32];
        std::snprintf(name, sizeof name, "%6.16s", data::SatTable[index].name);  // never past the field
        name[9] = 0;
        platform::put_text_at(k < 7 ? 2 : 6, (k % 7) * 10 + 6, name);
    }
    platform::full_window();
}

void update_panel(screen::Session& session) {
    screen::StatusPanel& panel = session.panel;
    // Ten refreshes a second are plenty for three decimals of a degree; the
    // callers' waiting loops come here about fifty times a second, and every
    // refresh that shows new digits costs the window a frame.
    const platform::ClockReading began = platform::clock_now();
    const std::int64_t tenth = began.seconds * 10 + began.hundredths / 10;
    if (tenth == panel.last_tenth) return;
    panel.last_tenth = tenth;
    for (int k = 0; k < 14; ++k) {
        platform::ClockReading now = platform::clock_now();
        if (now.seconds != panel.last_second) {
            panel.last_second = now.seconds;
            show_clocks(panel, now.seconds);
        }
        screen::DefaultModel.time = panel.whole_second_time + now.hundredths * HundredthDay;
        if (data::SatGroupList[k] >= 0) show_slot(panel, k);
        if (platform::key_waiting()) {
            platform::set_text_color(7);
            return;
        }
    }
    panel.counter = panel.counter >= 13 ? 0 : panel.counter + 1;
    sweep_status(panel);
    platform::set_text_color(7);
}

}  // namespace shell
