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
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace reports {
namespace {

using screen::RunState;

constexpr double TwoPi = 6.28318530718;
constexpr double SiderealDegreesPerDay = 360.98564724;
constexpr double AfterApogee = 0.51, AfterNode = 1.01;  // of a period

// The perigee before the model's time.
double last_perigee(const orbit::Model& m) {
    return m.time - m.state.mean_anomaly / (m.elements.mean_motion * TwoPi);
}

void propagate_at(orbit::Model& m, const data::SatRecord& rec, timecal::JulianDay t) {
    m.time = t;
    orbit::propagate(m, orbit::Full, rec);
}

// The event line of the revolution after the perigee tp; the model left
// past the event with the next perigee returned in tp.
void event_line(orbit::Model& m, const data::SatRecord& rec, double& tp, timecal::JulianDay& event) {
    const double period = 1.0 / m.elements.mean_motion;
    const bool apogee = rec.eccentricity > ApogeeEccentricity;
    if (apogee) event = tp + 0.5 * period;
    else event = tp + node_mean_anomaly(m.elements.current_arg_perigee, rec.eccentricity) /
                          (m.elements.mean_motion * TwoPi);
    propagate_at(m, rec, event);
    orbit::satellite_subpoint(m);
    const double increment =
        (std::cos(rec.inclination * DegreesToRadians) * m.elements.j2_rate + SiderealDegreesPerDay) * period;
    char text[20];
    std::int16_t st = 0;
    timecal::julian_to_text(m.time, text, st, 0);
    std::snprintf(ReportLine, ReportLineSize, "%s     %c      %5.1lf   %5.1lf     %5.1lf          %6.2lf        %6.2lf",
                  text, apogee ? 'A' : 'E', m.state.subsat_longitude, m.state.subsat_latitude,
                  m.elements.current_arg_perigee, increment, period * 1440.0);
    m.time = apogee ? m.time + AfterApogee * period : tp + AfterNode * period;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    tp = last_perigee(m);
}

void print_page_title(const data::SatRecord& rec) {
    if (!PrinterOn || PrinterLineCount <= data::Qth.linesPerPage) return;
    const SatName name(rec);
    char line[64];
    platform::printer_write("EQX/APOGEE FOR SATELLITE");
    std::snprintf(line, sizeof line, " %s\n\r", name.text);
    platform::printer_write(line);
    platform::printer_write(" DATE    Time    Longitude   Latitude    ");
    platform::printer_write("ARG. Per.     Increment       Period  \n\r");
    PrinterLineCount = 3;
}

data::CityRecord station_observer() {
    data::CityRecord c{};
    c.latitude = data::Qth.latitude;
    c.longitude = data::Qth.longitude;
    c.height = data::Qth.height;
    return c;
}

}  // namespace

double node_mean_anomaly(double arg_perigee, double eccentricity) {
    const double e = eccentricity;
    const double nu = TwoPi - arg_perigee * DegreesToRadians;
    double ecc_anomaly = 2.0 * std::atan(std::tan(nu / 2.0) * std::sqrt((1.0 - e) / (1.0 + e)));
    if (ecc_anomaly < 0.0) ecc_anomaly += TwoPi;
    return ecc_anomaly - e * std::sin(ecc_anomaly);
}

int run_equator_crossing(const data::SatRecord& rec, timecal::JulianDay epoch, const char* epoch_text) {
    RunState = screen::RunGoing;
    orbit::Model m = screen::home_model();
    place_observer(m, rec, station_observer(), reference_year(epoch_text));
    m.time = epoch;
    orbit::prepare_elements(m, rec);
    if (refuse_unusable(m, rec) || refuse_decayed(m)) return 1;
    orbit::propagate(m, orbit::Full, rec);
    if (!BatchMode) platform::clear_screen();
    double tp = last_perigee(m);
    ScreenLineCount = 1;

    const SatName name(rec);
    while (RunState != screen::RunStop) {
        if (platform::key_waiting()) read_report_key();
        if (RunState == screen::RunStop) break;
        if (!report_goes_on(m, rec, m.time)) break;
        if (ScreenLineCount == 1) new_screen_page_at(name.text, m.time);
        const double previous = tp;
        timecal::JulianDay event = 0.0;
        event_line(m, rec, tp, event);
        // Elements that are no orbit would give no event or no next
        // revolution: the loop must always move on.
        if (!std::isfinite(event) || !std::isfinite(tp) || !(tp > previous)) {
            report_problem("These elements give no next revolution");
            break;
        }
        if (!batch_allows(event)) break;
        platform::set_cursor(ScreenLineCount - DataTop + 1, 1);
        platform::put_text(ReportLine);
        if (DumpOn && DumpStream != nullptr) std::fprintf(DumpStream, "%s\n", ReportLine);
        if (PrinterOn) {
            platform::printer_write(ReportLine);
            platform::printer_write("\n\r");
            ++PrinterLineCount;
        }
        batch_count_line();
        ++ScreenLineCount;
        print_page_title(rec);
        if ((ScreenLineCount > DataBottom && RunState != screen::RunScroll) || RunState == screen::RunSingleStep) prompt_in_full_window();
        if ((ScreenLineCount > DataBottom && RunState == screen::RunScroll) || RunState == screen::RunSingleStep) scroll_data_window();
    }
    platform::full_window();
    return 0;
}

void equator_crossing_report() {
    PrinterLineCount = 3;
    RunState = screen::RunGoing;
    data::SatRecord rec{};
    if (!select_report_satellite(rec, false)) return;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    timecal::JulianDay epoch = screen::ModelTime;
    enter_epoch(epoch, epoch_text, status);
    if (RunState == screen::RunStop || status != 0) {
        platform::full_window();
        return;
    }
    run_equator_crossing(rec, epoch, epoch_text);
}

}  // namespace reports
