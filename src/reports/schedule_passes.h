// The schedule's arithmetic on an explicit orbit model: from a start
// instant, pass after pass (AOS, MAX, LOS, the figure of the pass), and the
// line each pass is written as. The screen report and the batch reports of
// several satellites at once share it.
#pragma once

#include <cstddef>
#include <string>

#include "data/number_text.h"
#include "data/records.h"
#include "orbit/state.h"
#include "time/julian.h"

namespace reports {

// One pass as the line shows it.
struct SchedulePass {
    double aos = 0.0, max = 0.0, los = 0.0;  // JulianDay
    double figure = 0.0;
    int marker = 2;   // 2 elevation " EL", 1 coverage " * ", 0 distance
    double azimuth = 0.0;
    double orbit = 0.0;
};

// Passes whose figure is at most this (deg) are searched but not written.
constexpr double SchedulePrintedThreshold = -0.5;

// Prepares the model at m.time and starts the rise search there. False when
// the satellite is decayed (nothing to search).
bool start_schedule(orbit::Model& m, const data::SatRecord& rec);

// The next pass from m.time, after last_los, the set of the last pass
// found (-HUGE_VAL before the first). Where the pass search goes back to a
// pass found already, the pass after it is sought by steps from last_los.
// Returns orbit::CrossingFound, or the status of the search that ended it
// (orbit::SearchStopped when the control asked for a stop, also after a
// crossing was found).
int find_schedule_pass(orbit::Model& m, const data::SatRecord& rec, const orbit::SearchControl& ctl,
                       timecal::JulianDay last_los, SchedulePass& pass);

// Past the pass just found: the model moves on and the next rise search starts.
void step_past_pass(orbit::Model& m, const data::SatRecord& rec);

// The line of a pass, without its line end, cut to ScheduleLineSize - 1
// characters.
constexpr std::size_t ScheduleLineSize = 160;
void write_schedule_line(data::LineWriter& line, const SchedulePass& pass);
std::string schedule_line_text(const SchedulePass& pass);

class Row;
// The pass as a row for a script (reports/row_output.h).
Row schedule_row(const SchedulePass& pass, const data::SatRecord& rec);

}  // namespace reports
