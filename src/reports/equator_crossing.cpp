/*
 * Lists one line per revolution of a satellite: the apogee when its eccentricity exceeds
 * ApogeeEccentricity, the ascending node otherwise. run_equator_crossing places the station as
 * observer, prepares and checks the elements, and takes the last perigee before the epoch. Each
 * turn of its loop calls event_line, which puts the event at a time measured from that perigee,
 * propagates to it and fills a CrossingRow and run.line. event_line then moves the model past the
 * event and returns the next perigee through tp. Each row then goes through the batch limit, row
 * output, the screen and paging. equator_crossing_report asks for the satellite and epoch and then
 * runs the same loop.
 */
#include "reports/equator_crossing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/propagation.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "reports/report_model.h"
#include "reports/row_output.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace reports {
namespace {

constexpr double TwoPi = 6.28318530718;
constexpr double SiderealDegreesPerDay = 360.98564724;
// Both land the model at tp + 1.01 periods: an apogee sits half a period after perigee, and 0.5 +
// 0.51 = 1.01. last_perigee then finds the next perigee, just behind the model.
constexpr double AfterApogee = 0.51, AfterNode = 1.01;  // of a period

// The perigee before the model's time.
double last_perigee(const orbit::Model& m) {
    // Mean anomaly (rad) divided by 2π times n (rev/day) gives the days since perigee; for n = 2
    // and M = π that is π/(4π) = 0.25 day, half the 0.5-day period.
    return m.time - m.state.mean_anomaly / (m.elements.mean_motion * TwoPi);
}

void propagate_at(orbit::Model& m, const data::SatRecord& rec, timecal::JulianDay t) {
    m.time = t;
    orbit::propagate(m, orbit::Full, rec);
}

// The event line of the revolution after the perigee tp; the model left
// past the event with the next perigee returned in tp.
CrossingRow event_line(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, double& tp,
                       timecal::JulianDay& event) {
    // Period in days; n = 14 rev/day gives 0.0714 day, or 102.9 min once multiplied by 1440 below.
    const double period = 1.0 / m.elements.mean_motion;
    const bool apogee = rec.eccentricity > ApogeeEccentricity;
    // Apogee comes half a period after perigee, where the mean anomaly is π.
    if (apogee) event = tp + 0.5 * period;
    else event = tp + node_mean_anomaly(m.elements.current_arg_perigee, rec.eccentricity) /
                          (m.elements.mean_motion * TwoPi);
    // The sub-satellite point is read at the event itself, before the model moves on.
    propagate_at(m, rec, event);
    orbit::satellite_subpoint(m);
    // Longitude shift per revolution: the sidereal turn of 360.9856°/day plus j2_rate weighted by
    // cos(inclination), times the period in days. With a period of 0.0714 day and the j2 term set
    // aside, that is about 25.78°.
    const double increment =
        (std::cos(rec.inclination * DegreesToRadians) * m.elements.j2_rate + SiderealDegreesPerDay) * period;
    CrossingRow row;
    row.time = m.time;
    row.apogee = apogee;
    row.longitude = m.state.subsat_longitude;
    row.latitude = m.state.subsat_latitude;
    row.arg_perigee = m.elements.current_arg_perigee;
    row.increment = increment;
    row.period = period * 1440.0;
    data::LineWriter line(run.line, ReportLineSize);
    write_crossing_line(line, row);
    // A node event is measured from tp rather than from the event time, so both cases end just
    // past the next perigee.
    m.time = apogee ? m.time + AfterApogee * period : tp + AfterNode * period;
    // The elements are prepared again after the jump of a revolution, before the full propagation.
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    tp = last_perigee(m);
    return row;
}

data::CityRecord station_observer() {
    data::CityRecord c{};
    c.latitude = data::Qth.latitude;
    c.longitude = data::Qth.longitude;
    c.height = data::Qth.height;
    return c;
}

}  // namespace

void write_crossing_line(data::LineWriter& line, const CrossingRow& row) {
    char text[20];
    std::int16_t st = 0;
    timecal::julian_to_text(row.time, text, st, 0);
    line.text(text).text("     ").put(row.apogee ? 'A' : 'E').text("      ").fixed(row.longitude, 5, 1);
    line.text("   ").fixed(row.latitude, 5, 1).text("     ").fixed(row.arg_perigee, 5, 1);
    line.text("          ").fixed(row.increment, 6, 2).text("        ").fixed(row.period, 6, 2);
}

std::string crossing_line_text(const CrossingRow& row) {
    char text[ReportLineSize];
    data::LineWriter line(text, sizeof text);
    write_crossing_line(line, row);
    return text;
}

Row crossing_row(const CrossingRow& r, const data::SatRecord& rec) {
    Row row(rec);
    row.time("time_utc", r.time).text("event", r.apogee ? "apogee" : "ascending_node");
    row.number("longitude_west_deg", r.longitude).number("latitude_deg", r.latitude);
    row.number("arg_perigee_deg", r.arg_perigee).number("increment_deg", r.increment).number("period_min", r.period);
    return row;
}

double node_mean_anomaly(double arg_perigee, double eccentricity) {
    const double e = eccentricity;
    // The ascending node lies where the argument of latitude is 0, so its true anomaly is 2π − ω.
    const double nu = TwoPi - arg_perigee * DegreesToRadians;
    // True anomaly to eccentric anomaly, and Kepler's equation below gives the mean anomaly. For ω
    // = 90° and e = 0: ν = 3π/2, atan(tan(3π/4)) = −π/4, so E = −π/2, which is wrapped to 3π/2,
    // and M = 3π/2.
    double ecc_anomaly = 2.0 * std::atan(std::tan(nu / 2.0) * std::sqrt((1.0 - e) / (1.0 + e)));
    // atan returns values in (−π/2, π/2), so E lies in (−π, π); negative values are moved into [0,
    // 2π).
    if (ecc_anomaly < 0.0) ecc_anomaly += TwoPi;
    return ecc_anomaly - e * std::sin(ecc_anomaly);
}

int run_equator_crossing(ReportRun& run, const data::SatRecord& rec, timecal::JulianDay epoch, const char* epoch_text) {
    run.state = screen::RunGoing;
    orbit::Model m = screen::home_model();
    place_observer(m, rec, station_observer(), reference_year(epoch_text));
    m.time = epoch;
    orbit::prepare_elements(m, rec);
    // Unusable or decayed elements end the report with 1 before any propagation or screen output.
    if (refuse_unusable(run, m, rec) || refuse_decayed(run, m)) return 1;
    orbit::propagate(m, orbit::Full, rec);
    clear_report_screen(run);
    // The first event is measured from the perigee before the epoch.
    double tp = last_perigee(m);
    run.screen.line = 1;

    const SatName name(rec);
    std::int16_t& state = run.state;
    while (!run.stopped()) {
        // Keys are read only while the screen is shown.
        if (run.screen.on && platform::key_waiting()) read_report_key(run);
        if (run.stopped()) break;
        // report_goes_on decides from the model time whether the listing may go further.
        if (!report_goes_on(run, m, rec, m.time)) break;
        if (run.screen.line == 1) new_screen_page(run, name.text, m.time);
        const double previous = tp;
        timecal::JulianDay event = 0.0;
        const CrossingRow row = event_line(run, m, rec, tp, event);
        // Elements that are no orbit would give no event or no next
        // revolution: the loop must always move on.
        if (!std::isfinite(event) || !std::isfinite(tp) || !(tp > previous)) {
            report_problem(run, "These elements give no next revolution");
            break;
        }
        // The batch limit is tested against the event time, after the line has been composed.
        if (!batch_allows(run, event)) break;
        if (writes_rows(run)) output_row(run, crossing_row(row, rec));
        show_report_line(run);
        output_line(run, run.line);
        batch_count_line(run);
        ++run.screen.line;
        page_ends_output(run, EqxApogeeCode, name.text);
        // With the data window full, the scroll state scrolls and the other states prompt first;
        // single-step mode does both after every line.
        if ((run.screen.line > DataBottom && state != screen::RunScroll) || state == screen::RunSingleStep)
            prompt_in_full_window(run);
        if ((run.screen.line > DataBottom && state == screen::RunScroll) || state == screen::RunSingleStep)
            scroll_data_window(run);
    }
    if (run.screen.on) platform::full_window();
    return 0;
}

void equator_crossing_report() {
    ReportRun& run = ScreenRun;
    run.printer.line_count = 3;
    run.state = screen::RunGoing;
    data::SatRecord rec{};
    if (!select_report_satellite(rec, false)) return;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    timecal::JulianDay epoch = screen::DefaultModel.time;
    enter_epoch(epoch, epoch_text, status);
    // Only a status of 0 from enter_epoch lets the report run.
    if (run.stopped() || status != 0) {
        platform::full_window();
        return;
    }
    run_equator_crossing(run, rec, epoch, epoch_text);
}

}  // namespace reports
