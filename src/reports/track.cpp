#include "reports/track.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "data/group_sites.h"
#include "data/number_text.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/propagator.h"
#include "orbit/step_search.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "reports/row_output.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_state.h"
#include "screen/report_start.h"
#include "screen/rotor.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/program_services.h"
#include "data/tables.h"
#include "time/julian.h"
#include "data/number_text.h"

namespace reports {
namespace {

constexpr double MinutesToDays = 0.0006944444444444;
constexpr double LeavePassFraction = 0.05;  // of a period, past the pass just ended
constexpr double EndOfPassFraction = 0.025;

enum PassStates : int { InsidePass = 0, LosLine = 1, AosLine = 2 };

// Where a run stands among the passes. Elements no orbit has (a mean
// anomaly so large that the phase keeps only steps of 1/128 of a
// revolution) make the satellite jump along its orbit: the set search can
// then answer with a set long before the rise of the pass it ends, and the
// rise search from there finds that rise again, for ever. A batch run stops
// there with a message instead.
struct PassProgress {
    timecal::JulianDay rise;  // the pass's AOS, or the report's start
    timecal::JulianDay previous_rise = -std::numeric_limits<double>::infinity();
    // The instant of the last line computed (written or not): no line
    // comes before it.
    timecal::JulianDay last_step = -std::numeric_limits<double>::infinity();
    // Where the set search stood when its set, found within the pass, was
    // moved after the last line: the run goes on from there, so the passes
    // after it are found as they always were. A set before the pass's rise
    // is no place to go on from (the rise search would find that rise
    // again).
    std::optional<orbit::Model> resume = std::nullopt;
};

// Further back than this before its pass's rise (in revolutions), a set is
// none of that pass: a real set search lands within the crossing's
// tolerance of the true set, which a grazing pass can put a little before
// the rise found.
constexpr double SetBeforeRiseLimit = 0.1;

// The model at a crossing found by steps, as find_crossing leaves it: the
// state there with the elevation made non-negative, the run's step back.
void stand_at_crossing(orbit::Model& m, const data::SatRecord& rec, timecal::JulianDay t, double step) {
    orbit::elevation_at(m, rec, t);
    m.state.elevation = std::fabs(m.state.elevation);
    m.step = step;
    m.search.resumed = 0;
}

// A rise search that went back to the pass just tracked (on an orbit of
// about a revolution a day its coarse steps jump over whole passes): the
// next rise after that pass's set, by steps. The crossing searches after
// it start afresh.
int rise_by_steps(orbit::Model& m, const data::SatRecord& rec, const orbit::SearchControl& control,
                  const PassProgress& progress, double step) {
    orbit::PassPair pass;
    const int status =
        orbit::pass_by_steps(m, rec, progress.last_step, orbit::PassInProgress::SkipIt, control, pass);
    if (status != orbit::CrossingFound) return status;
    stand_at_crossing(m, rec, pass.aos, step);
    m.search.skip_revolution = 0;
    return orbit::CrossingFound;
}

// A set search that answered with an instant before the last line (a
// slowly setting satellite accepted within the crossing's tolerance a
// step back, or a grazing pass whose set came before its rise): the
// satellite was up at the last line and is down at search.start, so the
// set lies between them.
void set_after_last_step(orbit::Model& m, const data::SatRecord& rec, PassProgress& progress, double step) {
    if (m.time >= progress.rise) progress.resume = m;
    const timecal::JulianDay set = orbit::last_above(m, rec, progress.last_step, m.search.start);
    stand_at_crossing(m, rec, set, step);
}

// Pass change below the horizon: the next AOS after a pass, or the LOS just
// passed. False when the report cannot go on.
bool change_pass(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, int& pass_state, bool& first_search,
                 PassProgress& progress) {
    orbit::SearchState& search = m.search;
    const orbit::SearchControl control = search_control(run);
    const double step = m.step;
    if (search.direction == 1) {
        search.start = m.time;
        if (first_search) m.time += LeavePassFraction / m.elements.mean_motion;
        else first_search = true;
        int status = orbit::find_crossing(m, rec, control);
        if (status == orbit::CrossingFound && search.start > m.time) {
            m.time = search.start;
            search.resumed = 1;
            orbit::prepare_elements(m, rec);
            orbit::propagate(m, orbit::Full, rec);
            status = orbit::find_crossing(m, rec, control);
        }
        if (status == orbit::CrossingFound && !(m.time > progress.last_step) && !run.stopped())
            status = rise_by_steps(m, rec, control, progress, step);
        if (!crossing_usable(run, m, status) || !batch_advanced(run, progress.previous_rise, m.time)) return false;
        progress.previous_rise = progress.rise = m.time;
        pass_state = AosLine;
        search.direction = -1;
        reset_city_windows(run.windows, "NIV");
    } else if (search.direction == -1) {
        search.start = m.time;
        search.resumed = 1;
        orbit::prepare_elements(m, rec);
        orbit::propagate(m, orbit::Full, rec);
        const int status = orbit::find_crossing(m, rec, control);
        if (!crossing_usable(run, m, status)) return false;
        search.direction = 1;
        pass_state = LosLine;
        if (m.time < progress.last_step) set_after_last_step(m, rec, progress, step);
        const double set_limit = progress.rise - SetBeforeRiseLimit / m.elements.mean_motion;
        if (!batch_advanced(run, set_limit, m.time)) return false;
    }
    return true;
}

int menu_code_of(int visual) { return visual == 0 ? TrackCode : VisualCode; }

void write_line_to_destinations(ReportRun& run, const char* name, int visual) {
    output_line(run, run.line);
    page_ends_output(run, menu_code_of(visual), name);
    batch_count_line(run);
}

void add_rotor_entry(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, char mode, int& pass_state) {
    const orbit::SatStateRecord& st = m.state;
    fill_rotor_position(st.elevation, st.azimuth, orbit::doppler(m, 0, mode, rec.freqText), st.mean_anomaly);
    if (pass_state == AosLine) {
        pass_state = InsidePass;
        CurrentRotorEntry.hour |= 0x80;
    }
    if (pass_state == LosLine) CurrentRotorEntry.minute |= 0x80;
    const int reply = rotor_add_entry();
    if (reply == 2) {
        platform::print("\nTable is full, no entries will be added");
        platform::print("\nStrike a key");
        while (!platform::key_waiting()) platform::idle();
        RotorTableOn = false;
    } else if (reply < 0) {
        report_problem(run, RotorLinkMessage.c_str());
        RotorTableOn = false;
    }
}

// Interactive start of B: the step, and the rotor table when asked for.
void ask_step(orbit::Model& m) {
    screen::show_cursor();
    double minutes = default_track_step(m.elements.mean_motion);
    platform::print("\n\n\nINPUT TIME STEP (MIN.):[%4.1lf]", minutes);
    platform::clear_keys();
    char input[64];
    read_input_line(input, sizeof input);
    screen::hide_cursor();
    bool rotor_wanted = false;
    parse_step_input(input, minutes, rotor_wanted);
    if (rotor_wanted) RotorTableOn = station_has_rotor(data::Qth);
    m.step = track_step_days(minutes);
}

void set_up_rotor_table(ReportRun& run, const data::SatRecord& rec) {
    platform::clear_screen();
    if (!RotorTableOn) return;
    platform::clear_screen();
    RotorInterrupt = rotor_interrupt_of(data::Qth);
    if (!rotor_driver_present()) {
        platform::clear_keys();
        platform::print("Rotor Driver not loaded");
        wait_any_key();
        RotorTableOn = false;
    }
    set_rotor_name(rec.name, sizeof rec.name);
    if (!RotorTableOn) return;
    screen::show_cursor();
    platform::print("Clear the current rotor table values ? ");
    platform::clear_keys();
    char answer[16];
    read_input_line(answer, sizeof answer);
    screen::hide_cursor();
    if ((answer[0] == 'Y' || answer[0] == 'y') && rotor_clear_table() != 0)
        report_problem(run, RotorLinkMessage.c_str());
}

// The rotor table is the screen's: a run without one never feeds it.
bool feeds_rotor(const ReportRun& run) { return run.screen.on && RotorTableOn; }

void update_windows(char (&aow)[CityWindowSlots][WindowTextSize], char (&low)[CityWindowSlots][WindowTextSize],
                    const char* date_text, std::array<std::uint8_t, CityWindowSlots>& open,
                    std::array<std::uint8_t, CityWindowSlots>& closed) {
    char time_digits[7] = {};
    std::memcpy(time_digits, date_text + 8, 6);
    for (int i = 0; i < CityWindowSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (data::CityGroupList[s] < 0) continue;
        const double e = data::GroupSites[s].elevation;
        if (e > -0.5) {
            if (open[s] == 0) {
                std::snprintf(aow[i], WindowTextSize, "%s", time_digits);
                std::snprintf(low[i], WindowTextSize, "%s", " SIV");
                open[s] = 1;
            } else if (closed[s] == 1) {
                aow[i][6] = '*';
                aow[i][7] = 0;
                closed[s] = 0;
            }
        }
        if (closed[s] == 0 && open[s] == 1 && e < -0.5) {
            closed[s] = 1;
            std::snprintf(low[i], WindowTextSize, "%s", time_digits);
        }
    }
}

}  // namespace

namespace {

// The date text of a line: as the step's calendar fields show it, cut to 16 characters.
void write_line_date(data::LineWriter& line, const timecal::CalendarFields& cal) {
    char date[20] = {};
    data::LineWriter date_line(date, 17);
    timecal::write_date_text(date_line, cal, 0);
    line.text(date);
}

}  // namespace

void write_track_line(data::LineWriter& line, const TrackRow& row) {
    write_line_date(line, row.calendar);
    line.text("  ").fixed(row.azimuth, 3, 0).put('/').fixed(row.elevation, 2, 0);
    line.text("  ").fixed(row.longitude, 3, 0).put('/').fixed(row.latitude, 3, 0);
    line.text("  ").fixed(row.range, 6, 0).put('/').fixed(std::fmax(row.phase - 0.5, 0.0), 3, 0).put('/').put(row.mode);
    line.put(' ').fixed(row.squint, 4, 0).put('/').integer(static_cast<unsigned>(row.eclipsed), 1).put('/');
    line.put(row.visible ? 'V' : ' ');
    line.text("    ").fixed(row.doppler, 6, 0).text("Hz").text("  ").fixed(row.earth_size, 3, 0);
    line.text("  ").fixed(row.sse_angle, 3, 0);
}

std::string track_line_text(const TrackRow& row) {
    char text[ReportLineSize];
    data::LineWriter line(text, sizeof text);
    write_track_line(line, row);
    return text;
}

void write_visual_line(data::LineWriter& line, const VisualRow& row) {
    char ra_text[12], dec_text[12], lst_text[12];
    timecal::format_sexagesimal(ra_text, row.right_ascension);
    timecal::format_sexagesimal(dec_text, row.declination);
    timecal::format_sexagesimal(lst_text, row.sidereal_time);
    write_line_date(line, row.calendar);
    line.text("   ").fixed(row.azimuth, 3, 0).put('/').fixed(row.elevation, 2, 0);
    line.text("   ").fixed(row.longitude, 3, 0).put('/').fixed(row.latitude, 3, 0);
    line.text("    ").text(ra_text).text("    ").text(dec_text).text("    ").text(lst_text);
}

std::string visual_line_text(const VisualRow& row) {
    char text[ReportLineSize];
    data::LineWriter line(text, sizeof text);
    write_visual_line(line, row);
    return text;
}

Row track_row(const TrackRow& r, const data::SatRecord& rec) {
    Row row(rec);
    row.time("time_utc", r.time).number("azimuth_deg", r.azimuth).number("elevation_deg", r.elevation);
    row.number("longitude_west_deg", r.longitude).number("latitude_deg", r.latitude);
    row.number("range_km", r.range).number("range_rate_km_s", r.range_rate).number("phase_256", r.phase);
    row.text("mode", r.mode == ' ' ? std::string() : std::string(1, r.mode)).number("squint_deg", r.squint);
    row.flag("eclipsed", r.eclipsed != 0).flag("visible", r.visible).number("doppler_hz", r.doppler);
    row.number("earth_size_deg", r.earth_size).number("sse_deg", r.sse_angle);
    return row;
}

Row visual_row(const VisualRow& r, const data::SatRecord& rec) {
    Row row(rec);
    row.time("time_utc", r.time).number("azimuth_deg", r.azimuth).number("elevation_deg", r.elevation);
    row.number("longitude_west_deg", r.longitude).number("latitude_deg", r.latitude);
    row.number("right_ascension_h", r.right_ascension).number("declination_deg", r.declination);
    row.number("sidereal_time_h", r.sidereal_time);
    return row;
}

double default_track_step(double mean_motion) { return mean_motion < 10.0 ? 6.0 : 1.0; }

double track_step_days(double minutes) {
    const double step = minutes * MinutesToDays;
    return step < MinimumStepDays ? MinimumStepDays : step;
}

double visual_step_days() { return VisualStepDays < MinimumStepDays ? MinimumStepDays : VisualStepDays; }

void parse_step_input(char* input, double& minutes, bool& rotor_wanted) {
    std::size_t len = std::strlen(input);
    rotor_wanted = false;
    if (len > 0 && (input[len - 1] == 'T' || input[len - 1] == 't')) {
        input[--len] = 0;
        rotor_wanted = true;
    }
    if (len > 0) minutes = data::decimal_value(input, len);
}

void reset_city_windows(CityWindows& w, const char* low_text) {
    for (int i = 0; i < CityWindowSlots; ++i) {
        std::snprintf(w.aow[i], WindowTextSize, "%s", "NIV");
        std::snprintf(w.low[i], WindowTextSize, "%s", low_text);
    }
    w.open = {};
    w.closed = {};
}

void reset_city_windows(const char* low_text) { reset_city_windows(ScreenRun.windows, low_text); }

void update_city_windows(CityWindows& w, const orbit::Model& m, const char* date_text) {
    orbit::city_look_angles(m, data::GroupSites, data::CityGroupList);
    update_windows(w.aow, w.low, date_text, w.open, w.closed);
}

void update_city_windows(const char* date_text, std::array<std::uint8_t, CityWindowSlots>& open,
                         std::array<std::uint8_t, CityWindowSlots>& closed) {
    orbit::city_look_angles(screen::DefaultModel, data::GroupSites, data::CityGroupList);
    update_windows(ScreenRun.windows.aow, ScreenRun.windows.low, date_text, open, closed);
}

int prepare_track(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, const char* epoch_text) {
    run.state = screen::RunGoing;
    m.search.resumed = 0;
    m.search.skip_revolution = 0;
    set_reference_year(m, epoch_text);
    if (rec.stabType == 0) orbit::set_attitude_vector(m, rec);
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    if (refuse_unusable(run, m, rec) || refuse_decayed(run, m)) return 1;
    orbit::propagate(m, orbit::Full, rec);
    m.search.direction = m.state.elevation > 0.0 ? -1 : 1;
    run.screen.line = 1;
    return 0;
}

void run_track(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, int visual) {
    const orbit::SatStateRecord& st = m.state;
    char name[17] = {};
    std::memcpy(name, rec.name, 16);
    char mode = ' ';
    int pass_state = AosLine;
    bool first_search = false;
    bool visible_line = false;
    PassProgress progress{m.time};
    reset_city_windows(run.windows, "NIV ");

    while (!run.stopped()) {
        if (run.screen.on && platform::key_waiting()) read_report_key(run);
        if (run.screen.line == 1) new_screen_page(run, name, m.time);

        if (st.elevation < 0.0 && !run.stopped() && !change_pass(run, m, rec, pass_state, first_search, progress)) break;
        // Every step, not only the written lines: a satellite that is never
        // visible must still end a visual run.
        if (run.stopped() || !report_goes_on(run, m, rec, m.time)) break;

        const orbit::Observation seen = orbit::observe(m, rec, mode);
        const double squint = seen.squint;
        const double phase = seen.phase;
        const char mark = (st.sun_elevation < -7.0 && st.eclipsed == 0) ? 'V' : ' ';
        // The step's instant is reckoned into calendar fields once, for the
        // line's date text and the rotor table alike, and only when either
        // is written: a visual run steps through many unseen instants.
        char date[20] = {};
        timecal::CalendarFields cal{};
        if (visual == 0 || mark == 'V' || feeds_rotor(run)) {
            cal = timecal::text_fields(m.time);
            data::LineWriter date_line(date, 17);
            timecal::write_date_text(date_line, cal, 0);
            if (feeds_rotor(run)) fill_rotor_time(cal);
        }
        const double shift = seen.doppler_shift;
        const double line_time = m.time;
        progress.last_step = line_time;

        if (visual == 0) {
            if (!batch_allows(run, line_time)) break;
            TrackRow row;
            row.time = line_time;
            row.calendar = cal;
            row.azimuth = st.azimuth;
            row.elevation = st.elevation;
            row.longitude = st.subsat_longitude;
            row.latitude = st.subsat_latitude;
            row.range = st.range;
            row.range_rate = st.range_rate;
            row.phase = phase;
            row.mode = mode;
            row.squint = squint;
            row.eclipsed = st.eclipsed;
            row.visible = mark == 'V';
            row.doppler = shift;
            row.earth_size = st.earth_size;
            row.sse_angle = st.sse_angle;
            data::LineWriter line(run.line, ReportLineSize);
            write_track_line(line, row);
            if (writes_rows(run)) output_row(run, track_row(row, rec));
            show_report_line(run);
            ++run.screen.line;
            write_line_to_destinations(run, name, visual);
            // The windows are shown on the screen alone.
            if (run.screen.on) update_city_windows(run.windows, m, date);
        } else if (mark == 'V') {
            if (!batch_allows(run, line_time)) break;
            visible_line = true;
            VisualRow row;
            row.time = line_time;
            row.calendar = cal;
            row.azimuth = st.azimuth;
            row.elevation = st.elevation;
            row.longitude = st.subsat_longitude;
            row.latitude = st.subsat_latitude;
            orbit::visual_position(m, row.sidereal_time, row.declination, row.right_ascension);
            data::LineWriter line(run.line, ReportLineSize);
            write_visual_line(line, row);
            if (writes_rows(run)) output_row(run, visual_row(row, rec));
            show_report_line(run);
            ++run.screen.line;
            write_line_to_destinations(run, name, visual);
        }

        if (feeds_rotor(run)) add_rotor_entry(run, m, rec, mode, pass_state);

        if (progress.resume) {
            m = *progress.resume;
            progress.resume.reset();
        }
        if (st.whole_orbits != std::floor(st.previous_orbit_count)) orbit::prepare_elements(m, rec);
        orbit::propagate(m, orbit::Full, rec);

        if (pass_state == LosLine) {
            m.time += EndOfPassFraction / m.elements.mean_motion;
            orbit::prepare_elements(m, rec);
            orbit::propagate(m, orbit::Full, rec);
            if (run.screen.line > DataBottom) scroll_data_window(run);
            if ((visual == 0 || visible_line) && batch_allows(run, line_time)) {
                visible_line = false;
                show_at_line(run, EndOfPassScreen);
                output_line(run, EndOfPassFile);
                page_ends_output(run, menu_code_of(visual), name);
                batch_count_line(run);
                ++run.screen.line;
                if (run.screen.line > DataBottom) scroll_data_window(run);
            }
        }

        std::int16_t& state = run.state;
        if (state == screen::RunToPassEnd && pass_state == LosLine) state = screen::RunSingleStep;
        const bool full = run.screen.line > DataBottom;
        if ((full && state != screen::RunScroll && state != screen::RunToPassEnd) || state == screen::RunSingleStep ||
            (visual == 0 && state == screen::RunGoing && pass_state == LosLine))
            prompt_in_full_window(run);
        if (run.screen.line > DataBottom &&
            (state == screen::RunScroll || state == screen::RunSingleStep || state == screen::RunToPassEnd))
            scroll_data_window(run);
    }

    if (feeds_rotor(run) && pass_state != LosLine) {
        CurrentRotorEntry.minute |= 0x80;
        rotor_add_entry();
    }
    if (run.screen.on) platform::full_window();
}

void track(int visual) {
    ReportRun& run = ScreenRun;
    orbit::Model& m = screen::DefaultModel;
    run.printer.line_count = 3;
    // The main menu leaves RunState 0; the selection below reads it.
    run.state = screen::RunGoing;
    data::SatRecord rec{};
    if (!select_report_satellite(rec, false)) return;
    RotorTableOn = false;
    if (visual == 0) {
        if (!select_report_observer(run, m, rec)) return;
    } else {
        observe_station(run, m, clock_year());
    }
    char epoch_text[20] = {};
    std::int16_t status = 1;
    enter_epoch(m.time, epoch_text, status);
    if (status != 0 || run.stopped()) return;
    if (prepare_track(run, m, rec, epoch_text) != 0) return;
    if (visual == 0) ask_step(m);
    else m.step = visual_step_days();
    if (visual == 0) set_up_rotor_table(run, rec);
    else platform::clear_screen();
    run_track(run, m, rec, visual);
}

}  // namespace reports
