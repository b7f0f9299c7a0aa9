#include "reports/mutual_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/step_search.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "reports/report_model.h"
#include "reports/row_output.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/selection_menu.h"

namespace reports {
namespace {

constexpr double LosFallback = 0.000173611;  // day, 15 s after AOS
constexpr double NextSearchFraction = 0.01;  // of a period past a LOS

enum WindowSearch { WindowFound, WindowStopped, NoWindow };

// The two observers' pass sequences, advanced alternately: always the one
// whose pass ended first, so every overlap is met once and in time order.
// Both observers' searches run on one model: the step, the search flags,
// the perigee time and the rise prediction carry from one observer's
// search to the next, and only the observer is exchanged.
struct WindowSearchState {
    orbit::Model m = screen::home_model();
    orbit::ObserverSite site[2];
    timecal::JulianDay aos[2] = {-1.0, -1.0};
    timecal::JulianDay los[2] = {-1.0, -1.0};
    timecal::JulianDay t0 = 0.0;
    timecal::JulianDay lower_bound = 0.0;  // end of the last window reported
    int k = 0;
};

double los_step(double n) { return n < 10.0 ? 0.01 : 0.001; }

void observe(WindowSearchState& s, int i) { s.m.observer = s.site[i]; }

// Next pass of observer k from t0 into aos[k] and los[k] by the pass
// search; the status of the search that ended it.
int search_pass_by_crossings(ReportRun& run, WindowSearchState& s, const data::SatRecord& rec, const orbit::SearchControl& ctl) {
    orbit::Model& m = s.m;
    m.time = s.t0;
    m.search.direction = 1;
    observe(s, s.k);
    orbit::prepare_elements(m, rec);
    // A pass in progress at t0 began at most a revolution before it.
    if (!report_goes_on(run, m, rec, s.t0 - 1.0 / m.elements.mean_motion)) {
        run.state = screen::RunStop;
        return orbit::SearchStopped;
    }
    // The step left by the last search (its LOS step) moves the start on.
    orbit::propagate(m, orbit::Full, rec);
    if (!ctl.slow_mode) {
        m.search.resumed = 0;
        m.search.skip_revolution = 0;
    }
    int status = orbit::find_rise(m, rec, ctl);
    if (status != orbit::CrossingFound) return status;
    m.search.direction = -1;
    s.aos[s.k] = m.time;
    m.search.start = m.time;
    m.step = los_step(m.elements.mean_motion);
    if (run.stopped()) return orbit::SearchStopped;
    orbit::propagate(m, orbit::Full, rec);
    status = orbit::find_crossing(m, rec, ctl);
    if (status != orbit::CrossingFound) return status;
    if (s.aos[s.k] > m.time) {
        m.time = s.aos[s.k] + LosFallback;
        m.step = 0.0;
        orbit::propagate(m, orbit::Full, rec);
    }
    s.los[s.k] = m.time;
    return orbit::CrossingFound;
}

// The pass of observer k in progress at t0, or the next one, by steps
// (orbit/step_search.h): for the searches that cannot be used there (a
// highly eccentric orbit whose coarse steps jump over whole passes and
// bring back a pass that ended before t0, or a search that reached its
// bound).
int search_pass_by_steps(WindowSearchState& s, const data::SatRecord& rec, const orbit::SearchControl& ctl) {
    observe(s, s.k);
    orbit::PassPair pass;
    const int status = orbit::pass_by_steps(s.m, rec, s.t0, orbit::PassInProgress::FromItsRise, ctl, pass);
    if (status != orbit::CrossingFound) return status;
    s.aos[s.k] = pass.aos;
    s.los[s.k] = pass.los;
    return status;
}

// Next pass of observer k from t0 into aos[k] and los[k]; false when the
// report cannot go on (stopped, or no crossing to be found). A pass that
// ended before t0 is not the pass in progress or the next one, and would
// take the search back for ever: that pass is sought again by steps.
bool search_pass(ReportRun& run, WindowSearchState& s, const data::SatRecord& rec, const orbit::SearchControl& ctl) {
    int status = search_pass_by_crossings(run, s, rec, ctl);
    if (run.stopped() || status == orbit::SearchStopped || status == orbit::SearchInterrupted)
        return false;
    if (status == orbit::CrossingFound && !(s.los[s.k] < s.t0)) return true;
    if (status != orbit::NeverRises) status = search_pass_by_steps(s, rec, ctl);
    return crossing_usable(run, s.m, status);
}

// The next window into S and E. Two observers that never see the
// satellite together would make the alternation go on for ever: the search
// ends when it has moved past its bound without a window.
WindowSearch find_window(ReportRun& run, WindowSearchState& s, const data::SatRecord& rec,
                         timecal::JulianDay& start, timecal::JulianDay& end) {
    const orbit::SearchControl ctl = search_control(run);
    const timecal::JulianDay from = s.t0;
    while (!run.stopped()) {
        if (!search_pass(run, s, rec, ctl)) return WindowStopped;
        const double n = s.m.elements.mean_motion;
        const int j = 1 - s.k;
        start = std::max(s.aos[j], s.aos[s.k]);
        end = std::min(s.los[j], s.los[s.k]);
        const bool found = start < end;
        if (s.los[j] < s.los[s.k]) {
            s.t0 = std::max({s.los[j], s.aos[s.k], s.lower_bound}) + NextSearchFraction / n;
            s.k = j;
        } else {
            s.t0 = std::max(s.los[s.k] + NextSearchFraction / n, s.lower_bound);
        }
        if (found) return WindowFound;
        const double limit = std::max(WindowSearchLimitDays, WindowSearchLimitRevolutions / n);
        if (!(s.t0 - from <= limit)) {
            report_problem(run, "No mutual window found within the search limit");
            run.state = screen::RunStop;
            return NoWindow;
        }
    }
    return WindowStopped;
}

// Observer 0, then observer 1, at the model time advanced by its step: the
// range sum and each observer's squint angle.
void evaluate_at(WindowSearchState& s, const data::SatRecord& rec, double& range_sum, double& q0, double& q1) {
    orbit::Model& m = s.m;
    observe(s, 0);
    orbit::propagate(m, orbit::Full, rec);
    range_sum = m.state.range;
    q0 = orbit::squint_angle(m, rec);
    observe(s, 1);
    m.step = 0.0;
    orbit::propagate(m, orbit::Full, rec);
    range_sum += m.state.range;
    q1 = orbit::squint_angle(m, rec);
}

// Smallest squint sum and smallest range sum inside [S, E], sampled at S,
// every inner step and E; the phase at each of these instants.
void evaluate_window(WindowSearchState& s, const data::SatRecord& rec, MutualWindow& w) {
    orbit::Model& m = s.m;
    m.time = w.start;
    orbit::prepare_elements(m, rec);
    m.step = 0.0;
    double range_sum = 0.0, q0 = 0.0, q1 = 0.0;
    evaluate_at(s, rec, range_sum, q0, q1);
    const double phase = orbit::orbit_phase(m);
    w.ma0 = w.ph_s = w.ph_r = phase;
    w.min_squint_time = w.min_range_time = w.start;
    w.sq0 = q0;
    w.sq1 = q1;
    double min_squint = q0 + q1, min_range = range_sum;

    const double step = m.elements.mean_motion < 10.0 ? WindowStepSlow : WindowStepFast;
    while (m.time < w.end) {
        m.step = step;
        if (m.time + step > w.end) {
            m.time = w.end;
            m.step = 0.0;
        }
        evaluate_at(s, rec, range_sum, q0, q1);
        if (q0 + q1 < min_squint) {
            w.min_squint_time = m.time;
            w.sq0 = q0;
            w.sq1 = q1;
            w.ph_s = orbit::orbit_phase(m);
            min_squint = q0 + q1;
        }
        if (range_sum < min_range) {
            // The phase at this instant, as PH_S takes it at MinSQA.
            w.min_range_time = m.time;
            w.ph_r = orbit::orbit_phase(m);
            min_range = range_sum;
        }
    }
    m.time = w.end;
    orbit::propagate(m, orbit::Full, rec);
    w.ma1 = orbit::orbit_phase(m);
}

void date_text(timecal::JulianDay t, char (&text)[20]) {
    std::int16_t st = 0;
    timecal::julian_to_text(t, text, st, 0);
}

void write_window_line(ReportRun& run, const char* name) {
    show_report_line(run);
    output_line(run, run.line);
    ++run.screen.line;
    if (run.screen.line > DataBottom && run.state != screen::RunScroll) prompt_in_full_window(run);
    page_ends_output(run, MutualWindowCode, name);
    if ((run.screen.line > DataBottom && run.state == screen::RunScroll) || run.state == screen::RunSingleStep)
        scroll_data_window(run);
}

// The second observer, always a city; false when both are to be chosen
// again. Enter without a number chooses no city here: the station is not
// offered.
bool select_partner(ReportRun& run, data::SatRecord& rec) {
    screen::selection_menu(&rec, screen::SelectCity);
    if (run.stopped()) return true;
    const bool no_city = run.state == screen::RunOwnStation;
    if (no_city) run.state = screen::RunGoing;
    if (no_city || screen::WorkCity.name[0] == 0) {
        refuse_choice(nullptr, "Please choose a valid city, press key to continue");
        return false;
    }
    run.partner = screen::WorkCity;
    run.partner.name[sizeof run.partner.name - 1] = 0;
    return true;
}

// A satellite with a usable slot whose mean motion is not that of a
// geostationary one (whose common visibility never ends).
bool select_window_satellite(data::SatRecord& rec) {
    while (true) {
        if (!select_report_satellite(rec, false)) return false;
        if (!in_geostationary_band(rec)) return true;
        refuse_choice(MeanMotionInvalid, ChooseValidSatellite);
    }
}

}  // namespace

void write_window_line(data::LineWriter& line, const MutualWindow& w) {
    char s[20], e[20], sqa[20], rng[20];
    date_text(w.start, s);
    date_text(w.end, e);
    date_text(w.min_squint_time, sqa);
    date_text(w.min_range_time, rng);
    line.text(s).text("   ").text(e + 8).text("  ").fixed((w.end - w.start) * 1440.0, 4, 0).put(' ');
    line.fixed(w.ma0, 4, 0).fixed(w.ma1, 4, 0).text("  ").text(sqa + 8).text("  ").text(rng + 8).put(' ');
    line.fixed(w.sq0, 4, 0).put(' ').fixed(w.sq1, 4, 0).text("    ").fixed(w.ph_s, 3, 0).text("    ").fixed(w.ph_r, 3, 0);
}

void compose_window_line(ReportRun& run, const MutualWindow& w) {
    data::LineWriter line(run.line, ReportLineSize);
    write_window_line(line, w);
}

std::string window_line_text(const MutualWindow& w) {
    char text[ReportLineSize];
    data::LineWriter line(text, sizeof text);
    write_window_line(line, w);
    return text;
}

Row window_row(const MutualWindow& w, const data::SatRecord& rec) {
    Row row(rec);
    row.time("aow_utc", w.start).time("low_utc", w.end).number("duration_min", (w.end - w.start) * 1440.0);
    row.number("phase_aow_256", w.ma0).number("phase_low_256", w.ma1);
    row.time("min_squint_utc", w.min_squint_time).time("min_range_utc", w.min_range_time);
    row.number("squint_observer_deg", w.sq0).number("squint_partner_deg", w.sq1);
    row.number("phase_min_squint_256", w.ph_s).number("phase_min_range_256", w.ph_r);
    return row;
}

int run_mutual_window(ReportRun& run, const data::SatRecord& rec, timecal::JulianDay epoch, const char* epoch_text) {
    run.state = screen::RunGoing;
    run.screen.line = 1;
    WindowSearchState s;
    const double year = reference_year(epoch_text);
    place_observer(s.m, rec, run.partner, year);
    s.site[1] = s.m.observer;
    place_observer(s.m, rec, run.observer, year);
    s.site[0] = s.m.observer;
    s.m.time = epoch;
    orbit::prepare_elements(s.m, rec);
    if (refuse_unusable(run, s.m, rec) || refuse_decayed(run, s.m)) return 1;
    s.t0 = epoch;

    const SatName name(rec);
    timecal::JulianDay reached = epoch;
    while (!run.stopped()) {
        if (run.screen.line == 1) new_screen_page(run, name.text, reached);
        MutualWindow w;
        if (find_window(run, s, rec, w.start, w.end) != WindowFound || run.stopped()) break;
        if (!batch_allows(run, w.start)) break;
        s.lower_bound = w.end;
        evaluate_window(s, rec, w);
        reached = w.end;
        compose_window_line(run, w);
        if (writes_rows(run)) output_row(run, window_row(w, rec));
        write_window_line(run, name.text);
        batch_count_line(run);
    }
    if (run.screen.on) platform::full_window();
    return 0;
}

void mutual_window() {
    ReportRun& run = ScreenRun;
    orbit::Model& m = screen::DefaultModel;
    run.state = screen::RunGoing;
    data::SatRecord rec{};
    if (!select_window_satellite(rec)) return;
    const std::int16_t sat_index = screen::SatIndex;
    while (true) {
        if (!select_report_observer(run, m, rec)) return;
        if (select_partner(run, rec)) break;
    }
    if (run.stopped()) return;
    screen::SatIndex = sat_index;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    timecal::JulianDay epoch = m.time;
    enter_epoch(epoch, epoch_text, status);
    if (run.stopped() || status != 0) return;
    run_mutual_window(run, rec, epoch, epoch_text);
}

}  // namespace reports
