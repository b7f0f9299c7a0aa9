/*
 * Runs menu function H. After the group cities' sites are prepared and a satellite is chosen, each
 * loop sets the station's model to the displayed instant, propagates it, and prints the station's
 * full line and one short line per group city. It then waits for the next displayed second while
 * reading keys. ObserverDisplay carries the model, sites and mode letter through the loop. A
 * ScreenRun line count of 1 makes the next refresh redraw the fixed layout, and a pending
 * subfunction key is acted on between refreshes.
 */
#include "realtime/multi_observer.h"

#include <array>
#include <cstdio>

#include "data/group_sites.h"
#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "realtime/display_start.h"
#include "realtime/display_wait.h"
#include "realtime/group_line.h"
#include "realtime/subfunction_keys.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace realtime {
namespace {

using screen::RunState;

constexpr int RefreshInterval = 1;  // seconds of the displayed clock

// The satellite seen from the station (its own model) and the group cities
// (their sites prepared once for the whole run).
struct ObserverDisplay {
    screen::RealtimeState& realtime;
    data::SatRecord rec{};
    orbit::Model model = screen::home_model();
    std::array<data::GroupSite, data::GroupSize> sites{};
    char mode_letter = ' ';
    std::int64_t t = 0;
};

// Elevations above 0.5 deg, within 0.5 deg of the horizon, and below it get three different
// colours; for example, 0.3 deg gives 20.
int elevation_colour(double el) {
    if (el > 0.5) return 14;
    if (el > -0.5) return 20;
    return 7;
}

void draw_fixed_layout(const ObserverDisplay& d) {
    platform::full_window();
    platform::set_text_color(7);
    platform::clear_screen();
    platform::put_text_at(2, 1, "Tracking Satellite ");
    platform::set_text_color(14);
    platform::print("%.16s", d.rec.name);
    platform::set_text_color(7);
    platform::put_text(" for multiple cities");
    platform::put_text_at(3, 1, "Observer        Az/El   Lng/Lat   Range/Ph/Md   PA/E/V       Dop.    ES  SSE   ");
    platform::recolor(3, 1, platform::ScreenCols, platform::make_attr(0, 7, false));
    platform::put_text_at(25, 40, "Subfunction(d,q)");
    platform::set_cursor(4, 1);
    // Set to 3 rather than 1, so the following refreshes keep this layout instead of redrawing it.
    reports::ScreenRun.screen.line = 3;
}

void draw_clock_lines(std::int64_t t) {
    char text[25];
    utc_text(t, text);
    platform::print_at(1, 1, "GMT/UTC is %s\n\n", text);
    local_text(t, text);
    platform::print_at(1, 40, "Local Time is %s\n", text);
    // Rows from 4 on are written by draw_lines, starting at this cursor position.
    platform::set_cursor(4, 1);
}

void draw_lines(ObserverDisplay& d) {
    orbit::Model& m = d.model;
    const GroupLine line = evaluate_group_line(m, d.rec, d.mode_letter);
    platform::set_text_color(elevation_colour(m.state.elevation));
    // The station's line is named by the home call sign, bounded by the size of its array.
    platform::put_text(format_group_line(line, data::Qth.call, sizeof data::Qth.call).c_str());
    platform::put_text("\n");
    // The cities' look angles come from the same propagated model as the station's line.
    orbit::city_look_angles(m, d.sites, data::CityGroupList);
    for (int k = 0; k < data::GroupSize; ++k) {
        // Negative entries are empty group places and print no line.
        if (data::CityGroupList[static_cast<std::size_t>(k)] < 0) continue;
        const data::GroupSite& s = d.sites[static_cast<std::size_t>(k)];
        platform::set_text_color(elevation_colour(s.elevation));
        platform::print("%-15.16s%3.0lf/%3.0lf           %6.0lf\n", s.name, s.azimuth, s.elevation, s.range);
    }
    platform::set_text_color(7);
}

void refresh(ObserverDisplay& d) {
    if (reports::ScreenRun.screen.line == 1) draw_fixed_layout(d);
    d.t = displayed_now(d.realtime.TimeOffset);
    draw_clock_lines(d.t);
    orbit::Model& m = d.model;
    // Elements for the instant shown: the values are the model's at t.
    m.time = julian_day_of(d.t);
    screen::DefaultModel.time = m.time;
    m.step = 0.0;
    orbit::prepare_elements(m, d.rec);
    orbit::propagate(m, orbit::Full, d.rec);
    draw_lines(d);
}

// Until the displayed clock has moved on by the refresh interval, reading
// keys as they come; a subfunction key or a stop ends the wait at once.
void wait_for_next_second(std::int64_t offset, std::int64_t refresh_start) {
    // The wait is due once the displayed clock is at least RefreshInterval seconds past the
    // instant last drawn.
    const auto due = [offset, refresh_start] { return displayed_now(offset) - refresh_start >= RefreshInterval; };
    // wait_for_update returns false for a waiting key or a stop. Each key is read, and the wait
    // resumes unless the key set a subfunction code.
    while (!wait_for_update(due) && RunState != screen::RunStop) {
        reports::read_report_key();
        if (reports::ScreenRun.screen.subfunction_key != 0 || RunState == screen::RunStop) return;
    }
}

bool start(ObserverDisplay& d) {
    // The group lists are built before their sites are copied and prepared.
    data::build_group_lists();
    d.sites = data::GroupSites;  // names and positions of the group cities
    orbit::prepare_city_sites(d.sites, data::CityGroupList);
    // The satellite is chosen before the epoch entry; a refused choice ends the function.
    if (!reports::select_report_satellite(d.rec, false)) return false;
    std::int64_t displayed = 0;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    PassWindows windows{};
    start_display(displayed, d.realtime.TimeOffset, epoch_text, status, d.mode_letter, windows);
    if (RunState == screen::RunStop) return false;
    screen::DefaultModel.step = 0.0;
    d.t = displayed_now(d.realtime.TimeOffset);
    const data::QthRecord& q = data::Qth;
    d.model.station = screen::home_station();
    orbit::set_observer(d.model, q.latitude, q.longitude, q.height, calendar_year_of(d.t));
    // A satellite without a position at the displayed instant ends the display before it starts.
    if (reports::refuse_lost_satellite(d.model, d.rec, julian_day_of(d.t))) return false;
    orbit::set_attitude_vector(d.model, d.rec);
    return true;
}

}  // namespace

void multi_observer(screen::Session& session) {
    ObserverDisplay d{session.realtime};
    if (!start(d)) return;
    while (RunState != screen::RunStop) {
        refresh(d);
        wait_for_next_second(d.realtime.TimeOffset, d.t);
        // No rotor state is passed here, unlike the multi-satellite display.
        if (reports::ScreenRun.screen.subfunction_key != 0) act_on_subfunction_key(nullptr);
    }
    platform::set_text_color(7);
}

}  // namespace realtime
