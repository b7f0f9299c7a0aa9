/*
 * Runs the multi-satellite display. Each refresh propagates every group member's own model to the
 * displayed instant and prints its line in a colour that shows elevation and rotor choice. The
 * first member above the horizon, or the single-mode row, takes the rotor and the radio, and a
 * member's next pass is searched once its last LOS has gone by. Between refreshes, it waits at
 * least FastRefreshMilliseconds, reads a key, polls the rotor and radio links, and handles the T
 * and n subfunctions itself, passing the others on.
 */
#include "realtime/multi_satellite.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/search_rules.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "realtime/countdown_list.h"
#include "realtime/display_start.h"
#include "realtime/display_wait.h"
#include "realtime/group_line.h"
#include "realtime/rotor_tracking.h"
#include "realtime/subfunction_keys.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/selection_menu.h"

namespace realtime {
namespace {

using screen::RunState;

// One member of the group: its own model (observer, attitude and elements
// kept from refresh to refresh) and its transponder mode.
struct Member {
    orbit::Model model = screen::home_model();
    char mode_letter = ' ';
};

struct MultiDisplay {
    screen::RealtimeState& realtime;
    std::array<Member, GroupSlots> members{};
    PassWindows windows{};
    GroupRotor rotor{};
    bool rotor_taken = false;
    bool tuning_taken = false;
    // This is the phase of the near-horizon colour, flipped at most once per displayed second
    // through blink_time.
    bool blink = false;
    std::int64_t blink_time = 0;
    std::int64_t t = 0;
    // Holds the start of the last refresh on the millisecond clock; the wait is measured from it.
    std::int64_t last_refresh_ms = 0;
    DisplayLinks links;
    int tuned = -1;  // the member the radio follows
};

// Uses the same occupancy rules as the countdown list, so the rows and the countdown entries cover
// the same members.
const data::SatRecord* member_record(int k) {
    const int index = data::SatGroupList[static_cast<std::size_t>(k)];
    if (index < 0 || index >= data::SatSlots) return nullptr;
    const data::SatRecord& rec = data::SatTable[static_cast<std::size_t>(index)];
    return data::is_empty(rec) ? nullptr : &rec;
}

void prepare_members(MultiDisplay& d) {
    const data::QthRecord& q = data::Qth;
    const double year = calendar_year_of(d.t);
    for (int k = 0; k < GroupSlots; ++k) {
        const data::SatRecord* rec = member_record(k);
        if (rec == nullptr) continue;
        orbit::Model& m = d.members[static_cast<std::size_t>(k)].model;
        // Each occupied slot gets a fresh home model, with the observer set for the year of the
        // displayed instant and the member's attitude applied.
        m = screen::home_model();
        orbit::set_observer(m, q.latitude, q.longitude, q.height, year);
        orbit::set_attitude_vector(m, *rec);
    }
}

void draw_fixed_layout() {
    platform::full_window();
    platform::set_text_color(7);
    platform::clear_screen();
    platform::put_text_at(2, 1, " Satellite      Az/El   Lng/Lat   Range/Ph/Md   PA/E/V       Dop.    ES  SSE   ");
    platform::recolor(2, 1, platform::ScreenCols, platform::make_attr(0, 7, false));
    platform::put_text_at(3, 1, "QRX! Searching for AOS and LOS times ALL birds");
    platform::put_text_at(25, 39, "Subfunctions(a,q)");
    reports::ScreenRun.screen.line = 3;
}

void draw_clock_lines(std::int64_t t) {
    char text[25];
    utc_text(t, text);
    platform::print_at(1, 1, "GMT/UTC is %s", text);
    local_text(t, text);
    platform::print_at(1, 40, "Local Time is %s", text);
}

int line_colour(MultiDisplay& d, double elevation, int row) {
    // Single mode marks the row chosen for the rotor, whatever its elevation.
    const bool selected = d.rotor.mode == RotorSingle && row == d.rotor.selected_row;
    if (elevation > 0.5) {
        // rotor_taken is still false for the row about to take the rotor, because refresh_member
        // sets it only after colouring. That row therefore shows as followed.
        const bool followed = (d.rotor.mode == RotorPriority && !d.rotor_taken) || selected;
        return followed ? 13 : 14;
    }
    if (elevation > -0.5) {
        // All members share the blink state; the first near-horizon member drawn after t moves on
        // flips it.
        if (d.t > d.blink_time) {
            d.blink = !d.blink;
            d.blink_time = d.t;
        }
        return d.blink ? 12 : 4;
    }
    return selected ? 2 : 7;
}

void search_next_pass(MultiDisplay& d, int k, const data::SatRecord& rec) {
    orbit::Model& m = d.members[static_cast<std::size_t>(k)].model;
    PassWindow& w = d.windows[static_cast<std::size_t>(k)];
    // Searches only once the stored LOS lies before the model's time; the initial LOS of 0.0 makes
    // the first refresh search every member.
    if (!(w.los < m.time)) return;
    // A mean motion within 0.01 of 1.0 counts as geostationary: the member is never searched again
    // and is shown as GEO.
    if (std::fabs(m.elements.mean_motion - 1.0) <= 0.01) {
        w.los = NeverSearched;
        return;
    }
    timecal::JulianDay now = m.time;
    orbit::PassPair pass{w.aos, w.los};
    const int status = orbit::next_pass(m, rec, now, pass, w.aos_clock, w.los_clock, d.t, display_search_control());
    // A stopped search leaves the old window in place, so the next refresh searches again.
    if (status == orbit::PassSearchStopped) return;
    w.aos = pass.aos;
    w.los = pass.los;
    w.never_rises = orbit::no_pass(status, pass);
}

// The radio follows the priority satellite: the one in single mode's row,
// else the first member above the horizon; a new one is tuned afresh.
void tune_member(MultiDisplay& d, int k, const data::SatRecord& rec, orbit::Model& m, int row) {
    // Nothing happens when tuning is off and no member has been chosen.
    if (!d.links.tuning_on && d.tuned < 0) return;
    const bool single = d.rotor.mode == RotorSingle;
    const bool priority = single ? row == d.rotor.selected_row : (m.state.elevation > 0.0 && !d.tuning_taken);
    if (!priority) return;
    d.tuning_taken = true;
    // Tuning starts afresh for a new member, including after the GroupSlots marker left by
    // switch_tuning, or whenever tuning is not on. A failed start leaves tuned as it was.
    if (d.tuned != k || !d.links.tuning_on) {
        const char letter = d.members[static_cast<std::size_t>(k)].mode_letter;
        realtime::stop_tuning(d.links);
        if (!start_tuning(d.links, rec, letter)) return;
        d.tuned = k;
    }
    // The radio is corrected from the range rate on every refresh of the tuned member.
    tune_radio(d.links, m.state.range_rate);
}

void switch_tuning(MultiDisplay& d) {
    if (d.tuned >= 0 || d.links.tuning_on) {
        d.tuned = -1;
        realtime::stop_tuning(d.links);
        platform::put_text_at(25, 75, " ");
        return;
    }
    // No slot has this index, so the next priority member differs from it and gets tuned.
    d.tuned = GroupSlots;  // chosen at the next refresh
    platform::put_text_at(25, 75, "T");
}

void refresh_member(MultiDisplay& d, int k, const data::SatRecord& rec, int row) {
    Member& member = d.members[static_cast<std::size_t>(k)];
    orbit::Model& m = member.model;
    // Every member uses the instant that refresh stored in DefaultModel.
    m.time = screen::DefaultModel.time;
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    if (orbit::search::engine_lost(m)) {
        // No position: nothing for the rotor or the radio to follow.
        platform::set_text_color(line_colour(d, -90.0, row));
        platform::put_text_at(row, 1, format_lost_line(rec.name, sizeof rec.name, reports::lost_position_text(m)).c_str());
        search_next_pass(d, k, rec);
        return;
    }
    GroupLine line = evaluate_group_line(m, rec, member.mode_letter);
    const double el = m.state.elevation;
    platform::set_text_color(line_colour(d, el, row));
    platform::put_text_at(row, 1, format_group_line(line, rec.name, sizeof rec.name).c_str());
    // In priority mode, the rotor follows the first member above 0 deg in this refresh; in single
    // mode, it follows the selected row at any elevation.
    const bool follow = (d.rotor.mode == RotorPriority && !d.rotor_taken && el > 0.0) ||
                        (d.rotor.mode == RotorSingle && row == d.rotor.selected_row);
    if (follow) {
        follow_with_rotor(d.links, rec, m.state, d.t, true);
        d.rotor_taken = true;
    }
    tune_member(d, k, rec, m, row);
    search_next_pass(d, k, rec);
}

void refresh(MultiDisplay& d) {
    // Taken before drawing, so the wait interval includes the refresh's own time.
    d.last_refresh_ms = clock_milliseconds();
    if (reports::ScreenRun.screen.line == 1) draw_fixed_layout();
    d.t = displayed_now(d.realtime.TimeOffset);
    draw_clock_lines(d.t);
    screen::DefaultModel.time = julian_day_of(d.t);
    // There is one row per occupied slot from FirstSatelliteRow, so a gap in the group list leaves
    // no blank row.
    int row = FirstSatelliteRow;
    for (int k = 0; k < GroupSlots && RunState != screen::RunStop; ++k) {
        const data::SatRecord* rec = member_record(k);
        if (rec == nullptr) continue;
        refresh_member(d, k, *rec, row);
        ++row;
    }
    platform::set_text_color(7);
    draw_countdown_list(d.windows, d.t);
}

}  // namespace

void multi_satellite(screen::Session& session) {
    // The lists are built before start_display, so member_record sees the current group.
    data::build_group_lists();
    MultiDisplay d{session.realtime};
    std::int64_t displayed = 0;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    char mode_letter = ' ';
    start_display(displayed, d.realtime.TimeOffset, epoch_text, status, mode_letter, d.windows);
    if (RunState == screen::RunStop) return;
    d.t = displayed_now(d.realtime.TimeOffset);
    d.blink_time = d.t;
    orbit::year_start_julian_day(screen::DefaultModel, calendar_year_of(d.t));
    screen::DefaultModel.step = 0.0;
    platform::full_window();
    prepare_members(d);
    d.rotor.links = &d.links;
    while (RunState != screen::RunStop) {
        refresh(d);
        if (RunState == screen::RunStop) break;
        // The values change with the displayed second; the screen is
        // refreshed at the front-end's pace, and a key ends the wait.
        wait_for_update([&d] { return clock_milliseconds() - d.last_refresh_ms >= FastRefreshMilliseconds; });
        // A key is read only while no code waits, so a waiting code is acted on before the next
        // key is taken.
        if (reports::ScreenRun.screen.subfunction_key == 0 && platform::key_waiting()) reports::read_report_key();
        const LinkStops stops = poll_links(d.links);
        // A stopped rotor link turns the rotor off and blanks its indicator at column 70.
        if (stops.rotor && d.rotor.mode != RotorOff) {
            d.rotor.mode = RotorOff;
            platform::put_text_at(25, 70, "    ");
        }
        // A stopped radio link forgets the tuned member and blanks the T marker.
        if (stops.rig) {
            d.tuned = -1;
            platform::put_text_at(25, 75, " ");
        }
        // T and n are handled here and cleared; any other code goes to act_on_subfunction_key
        // together with the rotor state.
        if (reports::ScreenRun.screen.subfunction_key == 'T') {
            reports::ScreenRun.screen.subfunction_key = 0;
            switch_tuning(d);
        }
        if (reports::ScreenRun.screen.subfunction_key == 'n') {
            // The displayed instant back on the clock, for the rotor and radio.
            reports::ScreenRun.screen.subfunction_key = 0;
            d.realtime.TimeOffset = 0;
            d.last_refresh_ms = 0;
        }
        show_offset_notice(d.links, d.rotor.mode != RotorOff || d.tuned >= 0, d.realtime.TimeOffset);
        if (reports::ScreenRun.screen.subfunction_key != 0) act_on_subfunction_key(&d.rotor);
        // Cleared here so that the first qualifying member of the next refresh takes the rotor and
        // the radio.
        d.rotor_taken = false;
        d.tuning_taken = false;
    }
    // Leaving the display stops both links, so neither keeps following a member.
    d.links.rotor.stop();
    realtime::stop_tuning(d.links);
    screen::SatIndex = GroupSlots;
    d.rotor.mode = RotorOff;
    platform::set_text_color(7);
}

}  // namespace realtime
