#include "reports/schedule_passes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "orbit/elements.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/step_search.h"
#include "reports/row_output.h"
#include "screen/report_frame.h"
#include "time/julian.h"

namespace reports {
namespace {

constexpr double EarthRadius = 6378.166;
constexpr double EarthDiameter = 12756.332;
constexpr double LosFallback = 0.000173611;  // day, 15 s after AOS
constexpr double NextPassFraction = 0.025;   // of a period

double mean_motion(const orbit::Model& m) { return m.elements.mean_motion; }

void propagate_at(orbit::Model& m, const data::SatRecord& rec, double t) {
    m.time = t;
    m.step = 0.0;
    orbit::propagate(m, orbit::Full, rec);
}

// A stop asked for during the search ends the report, even after a crossing.
int checked(int status, const orbit::SearchControl& ctl) {
    if (ctl.stop_requested && ctl.stop_requested()) return orbit::SearchStopped;
    return status;
}

}  // namespace

bool start_schedule(orbit::Model& m, const data::SatRecord& rec) {
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    if (orbit::is_decayed(m)) return false;
    orbit::propagate(m, orbit::Full, rec);
    m.search.direction = 1;
    m.search.resumed = 0;
    m.search.skip_revolution = 0;
    return true;
}

namespace {

// The rise and set of the pass by the pass search, with the ranges there.
int crossings_of_pass(orbit::Model& m, const data::SatRecord& rec, const orbit::SearchControl& ctl,
                      SchedulePass& pass, double& aos_range, double& los_range) {
    orbit::SatStateRecord& st = m.state;
    int status = checked(orbit::find_rise(m, rec, ctl), ctl);
    if (status != orbit::CrossingFound) return status;
    pass.aos = m.time;
    aos_range = st.range;
    m.search.direction = -1;
    m.search.start = m.time;
    m.step = mean_motion(m) < 10.0 ? 0.01 : 0.001;
    orbit::propagate(m, orbit::Full, rec);
    status = checked(orbit::find_crossing(m, rec, ctl), ctl);
    if (status != orbit::CrossingFound) return status;
    if (m.time < pass.aos) propagate_at(m, rec, pass.aos + LosFallback);
    pass.los = m.time;
    los_range = st.range;
    return orbit::CrossingFound;
}

// The range at t, elements prepared there.
double range_at(orbit::Model& m, const data::SatRecord& rec, double t) {
    m.time = t;
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    return m.state.range;
}

// The rise and set of the pass after t0 by steps, with the ranges there;
// the next crossing search starts afresh after it.
int stepped_pass(orbit::Model& m, const data::SatRecord& rec, const orbit::SearchControl& ctl, double t0,
                 SchedulePass& pass, double& aos_range, double& los_range) {
    orbit::PassPair found;
    const int status =
        checked(orbit::pass_by_steps(m, rec, t0, orbit::PassInProgress::SkipIt, ctl, found), ctl);
    if (status != orbit::CrossingFound) return status;
    pass.aos = found.aos;
    pass.los = found.los;
    aos_range = range_at(m, rec, pass.aos);
    los_range = range_at(m, rec, pass.los);
    m.search.resumed = 0;
    m.search.skip_revolution = 0;
    return orbit::CrossingFound;
}

}  // namespace

int find_schedule_pass(orbit::Model& m, const data::SatRecord& rec, const orbit::SearchControl& ctl,
                       timecal::JulianDay last_los, SchedulePass& pass) {
    orbit::SatStateRecord& st = m.state;
    double aos_range = 0.0, los_range = 0.0;
    int status = crossings_of_pass(m, rec, ctl, pass, aos_range, los_range);
    // The search went back to a pass found already: the orbit's coarse
    // steps jumped over the passes after it. On by steps from that pass's
    // set (a pass that rose again soon after it is not skipped).
    if (status == orbit::CrossingFound && !(pass.aos > last_los))
        status = stepped_pass(m, rec, ctl, last_los, pass, aos_range, los_range);
    if (status != orbit::CrossingFound) return status;
    if (rec.eccentricity > 0.1 && mean_motion(m) < 10.0) {
        const double count = st.orbit_count;
        const double apogee = pass.los + (0.5 - (count - std::floor(count))) / mean_motion(m);
        if (apogee >= pass.aos && apogee <= pass.los) {
            propagate_at(m, rec, apogee);
            pass.figure = EarthRadius * (std::cos(st.elevation * DegreesToRadians) * std::asin(st.range / st.radius) +
                                         std::acos(EarthRadius / st.radius));
            pass.marker = 0;
        } else {
            propagate_at(m, rec, los_range > aos_range ? pass.los : pass.aos);
            pass.figure = std::acos(EarthRadius / st.radius) * EarthDiameter;
            pass.marker = 1;
        }
    } else {
        propagate_at(m, rec, (pass.aos + pass.los) / 2.0);
        pass.figure = st.elevation;
        pass.marker = 2;
    }
    pass.max = m.time;
    pass.azimuth = st.azimuth;
    pass.orbit = st.whole_orbits + rec.orbitRev;
    return orbit::CrossingFound;
}

void step_past_pass(orbit::Model& m, const data::SatRecord& rec) {
    m.step = NextPassFraction / mean_motion(m);
    orbit::propagate(m, orbit::Full, rec);
    m.search.direction = 1;
    m.search.start = m.time;
}

void write_schedule_line(data::LineWriter& line, const SchedulePass& pass) {
    // Each instant's calendar is reckoned once; the set's date and time come
    // from one text.
    char aos[20], max[20], los[20];
    std::int16_t st = 0;
    timecal::julian_to_text(pass.aos, aos, st, 0);
    timecal::julian_to_text(pass.max, max, st, 0);
    timecal::julian_to_text(pass.los, los, st, 0);
    char los_date[8] = {};
    std::memcpy(los_date, los, 7);
    line.put(' ').text(aos).text("    ").text(max + 8).text("     ").text(los + 8).put(' ').text(los_date);
    line.text("   ").fixed(pass.figure, 6, 0).text(pass.marker == 2 ? " EL" : (pass.marker == 1 ? " * " : "   "));
    line.text("  ").fixed(pass.azimuth, 6, 0).text("    ").fixed(pass.orbit, 5, 0);
}

std::string schedule_line_text(const SchedulePass& pass) {
    char text[ScheduleLineSize];
    data::LineWriter line(text, sizeof text);
    write_schedule_line(line, pass);
    return text;
}

Row schedule_row(const SchedulePass& pass, const data::SatRecord& rec) {
    Row row(rec);
    row.time("aos_utc", pass.aos).time("max_utc", pass.max).time("los_utc", pass.los);
    // The figure of DX/EL: the elevation at MAX, or for an eccentric orbit a
    // distance (km) of the earth seen from the satellite.
    row.text("figure_kind", pass.marker == 2 ? "elevation" : (pass.marker == 1 ? "coverage" : "distance"));
    if (pass.marker == 2) row.number("max_elevation_deg", pass.figure).missing("figure_km");
    else row.missing("max_elevation_deg").number("figure_km", pass.figure);
    row.number("azimuth_deg", pass.azimuth).number("orbit", pass.orbit);
    return row;
}

}  // namespace reports
