// The mutual window (menu C): the intervals in which one satellite is above
// the horizon of two observers at once, one line per window with its start
// and end, duration, phases, and the instants of the smallest squint sum and
// the smallest range sum.
#pragma once

#include <string>

#include "data/number_text.h"
#include "data/records.h"
#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

// The menu function.
void mutual_window();

// Steps inside a window (days) and the bound of the search for one window:
// whichever is longer of the two, counted from where the search began.
constexpr double WindowStepSlow = 0.0069, WindowStepFast = 0.00069;
constexpr double WindowSearchLimitDays = 30.0;
constexpr double WindowSearchLimitRevolutions = 10.0;

// One window as its line shows it.
struct MutualWindow {
    timecal::JulianDay start = 0.0, end = 0.0;        // S and E
    double ma0 = 0.0, ma1 = 0.0;                      // phase at S and at E
    timecal::JulianDay min_squint_time = 0.0, min_range_time = 0.0;
    double sq0 = 0.0, sq1 = 0.0;                      // squint angles at MinSQA (deg)
    double ph_s = 0.0, ph_r = 0.0;                    // phase at MinSQA and at MinRng
};

// The window loop for rec between the run's observer and partner from
// `epoch` (epoch_text its date text, whose year gives the sidereal
// reference). Returns 0, or 1 when the satellite is decayed.
int run_mutual_window(ReportRun& run, const data::SatRecord& rec, timecal::JulianDay epoch, const char* epoch_text);

// The line of a window in the run's line.
void compose_window_line(ReportRun& run, const MutualWindow& w);
void write_window_line(data::LineWriter& line, const MutualWindow& w);
std::string window_line_text(const MutualWindow& w);
class Row;
// The window as a row for a script (reports/row_output.h).
Row window_row(const MutualWindow& w, const data::SatRecord& rec);

}  // namespace reports
