// Equator crossings and apogees (menu I): one line per revolution, the
// apogee of an eccentric orbit or the ascending node of any other, with the
// sub-satellite point, the argument of perigee, the longitude increment
// from one revolution to the next and the period.
#pragma once

#include <string>

#include "data/number_text.h"
#include "data/records.h"
#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

// The menu function.
void equator_crossing_report();

// Above this eccentricity the report lists apogees, otherwise nodes.
constexpr double ApogeeEccentricity = 0.1;

// Mean anomaly (rad, [0, 2pi]) of the ascending node for an argument of
// perigee (deg) and an eccentricity.
double node_mean_anomaly(double arg_perigee, double eccentricity);

// One revolution's event as its line shows it.
struct CrossingRow {
    timecal::JulianDay time = 0.0;
    bool apogee = false;                     // else the ascending node
    double longitude = 0.0, latitude = 0.0;  // deg, longitude west
    double arg_perigee = 0.0;                // deg
    double increment = 0.0;                  // deg of longitude from one revolution to the next
    double period = 0.0;                     // min
};
void write_crossing_line(data::LineWriter& line, const CrossingRow& row);
std::string crossing_line_text(const CrossingRow& row);
class Row;
// The event as a row for a script (reports/row_output.h).
Row crossing_row(const CrossingRow& row, const data::SatRecord& rec);

// The event loop for rec from `epoch` (epoch_text its date text, whose year
// gives the sidereal reference), seen from the station. Returns 0, or 1
// when the elements give no revolution to follow.
int run_equator_crossing(ReportRun& run, const data::SatRecord& rec, timecal::JulianDay epoch, const char* epoch_text);

}  // namespace reports
