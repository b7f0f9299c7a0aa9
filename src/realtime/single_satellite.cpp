/*
 * Runs the single-satellite real-time display. start picks a satellite and an epoch and turns the
 * epoch into TimeOffset; single_satellite then loops until RunState becomes RunStop. Each loop
 * draws the fixed layout when the screen line is 1 and searches for the next pass when needed. It
 * then waits until an update is due, sets the displayed instant, evaluates the satellite in the
 * shared screen::DefaultModel, and draws it before feeding the sky view, rotor and radio. Keys
 * land in reports::ScreenRun.screen.subfunction_key and are handled last; a satellite change goes
 * through reload, which stops the rotor, tuning and logging.
 */
#include "realtime/single_satellite.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "realtime/display_start.h"
#include "realtime/display_wait.h"
#include "realtime/optional_blocks.h"
#include "realtime/rotor_tracking.h"
#include "realtime/sky_view.h"
#include "realtime/state.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/rotor.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "time/julian.h"
#include "screen/selection_menu.h"

namespace realtime {
namespace {

using screen::DefaultModel;
using screen::RunState;

// Row of the AOS countdown; the LOS countdown is drawn on the row below.
constexpr int NextPassRow = 12;
// Seconds times this give hours for the sexagesimal text; for example, 5400 s gives 1.5 h.
constexpr double SecondsToHours = 0.0002777777778;
constexpr double SearchedMeanMotion = 1.1;  // rev/day: slower satellites are never searched

// One run of the display.
struct SingleDisplay {
    screen::Session& session;
    screen::RealtimeState& realtime = session.realtime;
    data::SatRecord rec{};
    std::int64_t previous_update = 0;     // clock seconds of the last update
    std::int64_t previous_update_ms = 0;  // the same in milliseconds (fast refresh)
    std::int64_t t = 0;                   // displayed instant
    // Times of the pass shown in the next-pass block, kept between loops so the search runs only
    // after los has gone by.
    PassWindow window{};
    char mode_letter = ' ';
    // A nonzero value makes draw_values redraw the mode letter in colour, with one colour for 1
    // and another for any other value.
    int warning = 0;
    // squint and beacon are set by evaluate at each update and printed by draw_values.
    double squint = 0.0;
    double beacon = 0.0;
    bool update_now = true;  // the next update comes without waiting
    DisplayLinks links;      // rotor and radio
    SkyView sky;             // the polar plot in place of the screen (key v)
};

// A los of -9999 is below any later model time, so find_next_pass, which searches once the model
// time exceeds los, searches on its next call.
void reset_window(PassWindow& w) {
    w = PassWindow{};
    w.aos = 0.0;
    w.los = -9999.0;
}

double mean_motion() { return screen::DefaultModel.elements.mean_motion; }

// Satellite menu until a slot with a name is chosen; false when the user quit.
bool choose_satellite(data::SatRecord& rec) { return reports::select_report_satellite(rec, false); }

// Converts the displayed instant (clock seconds plus offset) into the Julian day the model
// propagates to.
void set_model_time(SingleDisplay& d) { DefaultModel.time = julian_day_of(d.t); }

// Elements must be prepared before propagating; both steps work on the shared DefaultModel.
void prepare_and_propagate(const data::SatRecord& rec) {
    orbit::prepare_elements(screen::DefaultModel, rec);
    orbit::propagate(screen::DefaultModel, orbit::Full, rec);
}

// Clears the screen and redraws every label. Setting the screen line to 3 stops the main loop from
// redrawing until start or reload sets it back to 1.
void draw_fixed_layout(const SingleDisplay& d) {
    platform::full_window();
    platform::set_text_color(7);
    platform::clear_screen();
    reports::ScreenRun.screen.line = 3;
    const data::QthRecord& q = data::Qth;
    platform::put_text_at(1, 61, "Time step: ");
    platform::put_text_at(2, 12, "Latitude Longitude  Altitude     Esize    SSE ang   Mode  Ph  PA");
    platform::print_at(3, 1, "%.16s", d.rec.name);
    platform::print_at(4, 1, "%.12s", q.call);
    platform::print_at(4, 12, "%7.3lf   %7.3lf  %9.3lf", q.latitude, q.longitude, q.height * 0.001);
    platform::print_at(8, 13, "Azimuth Elevation      Range   Velocity\n");
    platform::print_at(9, 1, "%.16s:\nsun:", d.rec.name);
    platform::print_at(22, 37, "Beacon:\n");
    platform::put_text_at(25, 31, "Subfunctions(a,G,c,r,s,d,i,S,q,->,<-)");
    if (d.realtime.DisplayFlags.next_pass) platform::print_at(11, 1, "Next pass at %.12s\nAOS:\nLOS:\nDuration\n", q.call);
    draw_block_headings(d.realtime.DisplayFlags);
    platform::print_at(1, 72, "%ld", static_cast<long>(d.realtime.TimeStep));
}

// The next pass when the block is on and the shown one has ended.
void find_next_pass(SingleDisplay& d) {
    if (!d.realtime.DisplayFlags.next_pass || !(DefaultModel.time > d.window.los)) return;
    if (mean_motion() > SearchedMeanMotion) {
        timecal::JulianDay now = DefaultModel.time;
        orbit::PassPair pass{d.window.aos, d.window.los};
        // The search moves the shared model, so its time is written back from now afterwards. The
        // elements are prepared again at the end for the same reason.
        const int status = orbit::next_pass(screen::DefaultModel, d.rec, now, pass, d.window.aos_clock,
                                            d.window.los_clock, d.t, display_search_control());
        if (status == orbit::PassFound) screen::show_pass_times(d.window.aos_clock, d.window.los_clock, NextPassRow);
        // A stopped search keeps the old window, so los is still past and the search is tried
        // again on the next loop.
        if (status != orbit::PassSearchStopped) {
            d.window.aos = pass.aos;
            d.window.los = pass.los;
            d.window.never_rises = orbit::no_pass(status, pass);
        }
        DefaultModel.time = now;
    } else {
        d.window.los = NeverSearched;
    }
    orbit::prepare_elements(screen::DefaultModel, d.rec);
}

// A step of zero or less refreshes every FastRefreshMilliseconds. Otherwise an update is due once
// TimeStep clock seconds have passed; for example, with a step of 5 and a last update at 100, an
// update is due at 105.
bool update_due(SingleDisplay& d) {
    if (d.update_now) return true;
    if (d.realtime.TimeStep <= 0) return clock_milliseconds() - d.previous_update_ms >= FastRefreshMilliseconds;
    return platform::clock_seconds() - d.previous_update >= d.realtime.TimeStep;
}

void new_instant(SingleDisplay& d) {
    const std::int64_t clock = platform::clock_seconds();
    // previous_update keeps the plain clock, so the step is measured in real seconds and not in
    // displayed time.
    d.t = clock + d.realtime.TimeOffset;
    d.previous_update = clock;
    d.previous_update_ms = clock_milliseconds();
    d.update_now = false;
    set_model_time(d);
}

void draw_time_line(const SingleDisplay& d) {
    char text[25];
    utc_text(d.t, text);
    platform::print_at(1, 1, "%s", text);
    platform::put_text(" UTC");
    // The station record keeps its own spelling of the zone.
    char zone[4] = {};
    for (int i = 0; i < 3; ++i)
        zone[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(data::Qth.timeZone[i])));
    // A zone of GMT, in any letter case, prints only the UTC time.
    if (std::strncmp(zone, "GMT", 3) == 0) return;
    local_text(d.t, text);
    platform::print("   %s", text);
    platform::print(" %s", zone);
}

void evaluate(SingleDisplay& d) {
    const data::SatRecord& rec = d.rec;
    // Order matters. Propagation fills the state that the subpoint, sun/eclipse, mode and squint
    // steps read, and the beacon Doppler uses the mode letter found just before it.
    prepare_and_propagate(rec);
    orbit::satellite_subpoint(screen::DefaultModel);
    orbit::sun_and_eclipse(screen::DefaultModel, rec);
    orbit::mode_letter(screen::DefaultModel, orbit::orbit_phase(screen::DefaultModel), rec, d.mode_letter, d.warning);
    d.squint = orbit::squint_angle(screen::DefaultModel, rec);
    d.beacon = orbit::doppler(screen::DefaultModel, 0, d.mode_letter, rec.freqText);
}

void draw_countdown(const SingleDisplay& d) {
    if (!d.realtime.DisplayFlags.next_pass) return;
    // A mean motion within 0.01 of 1 rev/day (0.99 to 1.01) is shown as GEO and gets no countdown.
    if (std::fabs(mean_motion() - 1.0) <= 0.01) {
        platform::put_text_at(NextPassRow, 40, "--- GEO ---");
        return;
    }
    if (d.window.never_rises) {
        platform::put_text_at(NextPassRow, 40, "- NO PASS -");
        return;
    }
    if (d.window.los >= NeverSearched) {
        // Not searched (at most 1.1 rev/day): there is no pass to count down to.
        platform::put_text_at(NextPassRow, 40, "- NO SEARCH -");
        return;
    }
    char text[16];
    // Each countdown is the displayed time minus the AOS or LOS clock time, in hours. For example,
    // 90 s before AOS gives −0.025 h, and the value turns positive once that time has passed.
    timecal::format_sexagesimal(text, static_cast<double>(d.t - d.window.aos_clock) * SecondsToHours);
    platform::print_at(NextPassRow, 40, "%s", text);
    timecal::format_sexagesimal(text, static_cast<double>(d.t - d.window.los_clock) * SecondsToHours);
    platform::print_at(NextPassRow + 1, 40, "%s", text);
}

void draw_values(SingleDisplay& d) {
    const orbit::SatStateRecord& s = DefaultModel.state;
    draw_time_line(d);
    char line[128];
    // orbit_phase minus 0.5, shown as 0 whenever it is not above zero.
    const double phase = orbit::orbit_phase(screen::DefaultModel) - 0.5;
    std::snprintf(line, sizeof line, "%7.3lf   %7.3lf   %9.3lf   %7.3lf  %7.3lf     %c   %3.0lf %3.0lf",
                  s.subsat_latitude, s.subsat_longitude, orbit::height(screen::DefaultModel), s.earth_size, s.sse_angle, d.mode_letter,
                  phase > 0.0 ? phase : 0.0, d.squint);
    platform::put_text_at(3, 12, line);
    if (d.warning != 0) {
        platform::set_text_color(d.warning == 1 ? 14 : 12);
        platform::print_at(3, 65, "%c", d.mode_letter);
        platform::set_text_color(7);
    }
    // A satellite above the horizon draws its look-angle row in another colour, and colour 7 is
    // set again after it.
    if (s.elevation > 0.0) platform::set_text_color(14);
    platform::print_at(9, 13, "%7.3lf   %7.3lf %c%9.3lf  %9.5lf", s.azimuth, s.elevation, orbit::visible(screen::DefaultModel) ? 'V' : ' ',
                       s.range, s.range_rate);
    platform::set_text_color(7);
    platform::print_at(10, 13, "%7.3lf   %7.3lf", s.sun_azimuth, s.sun_elevation);
    draw_countdown(d);
    platform::print_at(22, 45, "%9.4lf", d.beacon);
    draw_block_values(d.realtime.DisplayFlags, d.rec);
}

// Lowers the flag, stops the rotor link and blanks the A marker.
void stop_rotor(SingleDisplay& d) {
    d.realtime.DisplayFlags.rotor = false;
    d.links.rotor.stop();
    platform::put_text_at(3, 77, " ");
}

void switch_rotor(SingleDisplay& d) {
    if (d.realtime.DisplayFlags.rotor) {
        stop_rotor(d);
        return;
    }
    // On refusal the flag stays off and the marker stays blank; start_rotor_tracking has already
    // shown the reason.
    if (!start_rotor_tracking(d.links)) return;
    d.realtime.DisplayFlags.rotor = true;
    platform::put_text_at(3, 77, "A");
}

// Radio tuning: "T" at (3, 79), the frequencies sent on row 23.
constexpr int TuningRow = 23;

void stop_tuning(SingleDisplay& d) {
    // Runs when tuning is on or the rig still reports on, so a running link is stopped too. It
    // also blanks the T marker and row 23.
    if (!d.links.tuning_on && !d.links.rig.on()) return;
    realtime::stop_tuning(d.links);
    platform::put_text_at(3, 79, " ");
    platform::put_text_at(TuningRow, 1, std::string(79, ' ').c_str());
}

void switch_tuning(SingleDisplay& d) {
    if (d.links.tuning_on) {
        stop_tuning(d);
        return;
    }
    // Tuning uses the mode letter of the last evaluation.
    if (!start_tuning(d.links, d.rec, d.mode_letter)) return;
    platform::put_text_at(3, 79, "T");
}

void draw_tuning(const SingleDisplay& d) {
    if (!d.links.tuning_on) return;
    // With no uplink (0 Hz or less), only the downlink is shown. Frequencies are kept in Hz and
    // printed in MHz (×1e-6).
    const radio::DopplerTuning tuning = d.links.rig.tuning();
    const radio::TuningFrequencies& f = tuning.last_sent();
    char line[96];
    if (f.uplink_hz > 0.0)
        std::snprintf(line, sizeof line, "Radio  down %13.6lf  up %13.6lf MHz  offset %+8.0lf Hz", f.downlink_hz * 1e-6,
                      f.uplink_hz * 1e-6, tuning.offset_hz());
    else
        std::snprintf(line, sizeof line, "Radio  down %13.6lf MHz  offset %+8.0lf Hz", f.downlink_hz * 1e-6,
                      tuning.offset_hz());
    std::string text = line;
    // Padded to 79 columns, so a shorter line fully overwrites a longer one.
    text.resize(79, ' ');
    platform::put_text_at(TuningRow, 1, text.c_str());
}

// The links' results: a lost link ends its tracking or tuning.
void poll_display_links(SingleDisplay& d) {
    const LinkStops stops = poll_links(d.links);
    // The rotor flag and the A marker are cleared only if tracking was on.
    if (stops.rotor && d.realtime.DisplayFlags.rotor) {
        d.realtime.DisplayFlags.rotor = false;
        platform::put_text_at(3, 77, " ");
    }
    if (stops.rig) {
        // The frequencies of a lost link are no longer the radio's.
        platform::put_text_at(3, 79, " ");
        platform::put_text_at(TuningRow, 1, std::string(79, ' ').c_str());
    }
}

void switch_next_pass(SingleDisplay& d) {
    // Resetting los makes a block that was just turned on search at once. Turning the block off
    // blanks rows 11 to 14.
    d.window.los = -9999.0;
    d.realtime.DisplayFlags.next_pass = !d.realtime.DisplayFlags.next_pass;
    if (d.realtime.DisplayFlags.next_pass) {
        platform::print_at(11, 1, "Next pass at %.12s\nAOS:\nLOS:\nDuration\n", data::Qth.call);
        return;
    }
    platform::set_cursor(11, 1);
    const std::string blank(70, ' ');
    for (int i = 0; i < 4; ++i) platform::print("%s\n", blank.c_str());
}

// The next (step +1) or previous (-1) slot with a name, wrapping round.
void step_satellite(int step) {
    // Tries at most SatSlots slots, so with every slot empty it ends on the start index after one
    // full turn. With 4 slots, index 3 and step +1 gives 0; index 0 and step −1 gives (0 − 1 + 4)
    // % 4 = 3.
    int i = screen::SatIndex;
    for (int n = 0; n < data::SatSlots; ++n) {
        i = (i + step + data::SatSlots) % data::SatSlots;
        if (!data::is_empty(data::SatTable[static_cast<std::size_t>(i)])) break;
    }
    screen::SatIndex = static_cast<std::int16_t>(i);
    RunState = screen::RunOtherSatellite;
}

void pause_display() {
    while (true) {
        // A zero code has its following code read and dropped. Only a space ends the pause.
        const int k = platform::read_key();
        if (k == 0)
            platform::read_key();
        else if (k == ' ')
            return;
    }
}

void reload(SingleDisplay& d) {
    d.rec = data::SatTable[static_cast<std::size_t>(screen::SatIndex)];
    orbit::set_attitude_vector(screen::DefaultModel, d.rec);
    prepare_and_propagate(d.rec);
    reports::ScreenRun.screen.subfunction_key = 0;
    reports::ScreenRun.screen.line = 1;
    RunState = screen::RunGoing;
    reset_window(d.window);
    d.sky.forget_pass();
    d.realtime.DisplayFlags.rotor = false;
    d.links.rotor.stop();
    realtime::stop_tuning(d.links);
    end_logging(d.session);
}

// Acts on reports::ScreenRun.screen.subfunction_key; false when the display is to end at once.
bool act_on_key(SingleDisplay& d) {
    const int code = reports::ScreenRun.screen.subfunction_key;
    reports::ScreenRun.screen.subfunction_key = 0;
    // A satellite change already requested through RunState reloads even when the key itself
    // changes nothing.
    bool reload_now = RunState == screen::RunOtherSatellite;
    // What asks on the text screen shows it first.
    if (d.sky.on() && (code == 'S' || code == 'd' || code == 'G')) d.sky.leave();
    switch (code) {
        case 'v':
            if (d.sky.on()) d.sky.leave();
            else d.sky.enter();
            break;
        case 's':
            switch_next_pass(d);
            break;
        case 'a':
            switch_rotor(d);
            break;
        case 'T':
            switch_tuning(d);
            break;
        case 'n':
            // The displayed instant back on the clock, for the rotor and radio.
            d.realtime.TimeOffset = 0;
            break;
        case 'S': {
            data::SatRecord chosen{};
            // Quitting the menu ends logging and tells the caller to end the display at once.
            if (!choose_satellite(chosen)) {
                end_logging(d.session);
                return false;
            }
            reload_now = true;
            break;
        }
        case platform::scan::Right:
            step_satellite(1);
            reload_now = true;
            break;
        case platform::scan::Left:
            step_satellite(-1);
            reload_now = true;
            break;
        case ' ':
            pause_display();
            break;
        // Any other code goes to the optional blocks; codes they do not handle are ignored.
        default:
            act_on_block_key(d.session, code);
            break;
    }
    if (reload_now) reload(d);
    // What the key changed is shown at once, not after the time step.
    if (RunState != screen::RunStop) d.update_now = true;
    return true;
}

bool start(SingleDisplay& d) {
    if (!choose_satellite(d.rec)) return false;
    timecal::JulianDay epoch = 0.0;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    reports::enter_epoch(epoch, epoch_text, status);
    if (RunState == screen::RunStop) return false;
    // Each run starts with a 1 s step, every block off and an empty pass window.
    d.realtime.TimeStep = 1;
    d.mode_letter = ' ';
    d.realtime.DisplayFlags = {};
    reset_window(d.window);
    screen::DefaultModel.step = 0.0;
    screen::DefaultModel.attitude = {};
    reports::ScreenRun.screen.subfunction_key = 0;
    RunState = screen::RunGoing;
    reports::ScreenRun.screen.line = 1;
    const std::int64_t clock = platform::clock_seconds();
    // TimeOffset is the distance from now to the chosen epoch in seconds, so the display starts at
    // the epoch and then advances with the clock.
    d.realtime.TimeOffset = offset_seconds(epoch, julian_day_of(clock));
    new_instant(d);
    // new_instant clears update_now, so it is set again to make the first loop update without
    // waiting.
    d.update_now = true;
    orbit::year_start_julian_day(screen::DefaultModel, calendar_year_of(d.t));
    set_model_time(d);
    // A satellite refused at the displayed time ends the display before anything is drawn.
    if (reports::refuse_lost_satellite(screen::DefaultModel, d.rec, DefaultModel.time)) return false;
    orbit::set_attitude_vector(screen::DefaultModel, d.rec);
    prepare_and_propagate(d.rec);
    return true;
}

}  // namespace

void single_satellite(screen::Session& session) {
    SingleDisplay d{session};
    if (!start(d)) return;
    while (RunState != screen::RunStop) {
        // start and reload set the line to 1, and draw_fixed_layout sets it to 3, so the layout is
        // drawn once per satellite.
        if (reports::ScreenRun.screen.line == 1) draw_fixed_layout(d);
        find_next_pass(d);
        if (RunState == screen::RunStop) break;
        const bool due = wait_for_update([&d] { return update_due(d); });
        if (due) {
            new_instant(d);
            evaluate(d);
            draw_values(d);
            log_transfer(d.session);
        }
        // The sky view is drawn only at updates; it gets the rotor flag and the last rotor
        // pointing along with the look angles.
        if (due && d.sky.on())
            d.sky.draw(d.rec, d.t, DefaultModel.state.azimuth, DefaultModel.state.elevation,
                       {d.realtime.DisplayFlags.rotor, reports::LastRotorAzimuth, reports::LastRotorElevation});
        // A code left by a key read during the search is acted on first.
        if (reports::ScreenRun.screen.subfunction_key == 0 && platform::key_waiting()) reports::read_report_key();
        poll_display_links(d);
        // Besides the state, the rotor is given a flag that is true while the elevation is above
        // −5 degrees.
        if (due && d.realtime.DisplayFlags.rotor) follow_with_rotor(d.links, d.rec, DefaultModel.state, d.t, DefaultModel.state.elevation > -5.0);
        if (due && d.links.tuning_on) {
            tune_radio(d.links, DefaultModel.state.range_rate);
            draw_tuning(d);
        }
        // Checked on every loop, so the notice appears or goes as soon as following or the offset
        // changes.
        show_offset_notice(d.links, d.realtime.DisplayFlags.rotor || d.links.tuning_on, d.realtime.TimeOffset);
        // On an early end, the quit path in act_on_key has already ended logging; here the sky
        // view, rotor and tuning are stopped.
        if (reports::ScreenRun.screen.subfunction_key != 0 && !act_on_key(d)) {
            d.sky.leave();
            d.links.rotor.stop();
            realtime::stop_tuning(d.links);
            return;
        }
    }
    // The normal end after RunStop stops every link and lowers the rotor and logging flags for the
    // next display.
    d.sky.leave();
    d.links.rotor.stop();
    realtime::stop_tuning(d.links);
    end_logging(d.session);
    d.realtime.DisplayFlags.rotor = false;
    d.realtime.DisplayFlags.logging = false;
}

}  // namespace realtime
