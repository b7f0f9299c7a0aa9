// The schedule (menu A): one line per pass with AOS, MAX, LOS, a distance
// or elevation figure, the azimuth at MAX and the orbit number.
#pragma once

#include "data/records.h"

namespace reports {

// The menu function.
void schedule();

// From the checks after the epoch on: the pass loop for rec, with the
// observer, ModelTime and the epoch text set. Returns 0, or 1 when the
// satellite is decayed.
int run_schedule(const data::SatRecord& rec, const char* epoch_text);

// One pass as the line shows it.
struct SchedulePass {
    double aos = 0.0, max = 0.0, los = 0.0;  // JulianDay
    double figure = 0.0;
    int marker = 2;   // 2 elevation " EL", 1 coverage " * ", 0 distance
    double azimuth = 0.0;
    double orbit = 0.0;
};

// Composes the line of a pass in ReportLine, sending each piece to the
// printer and dump file when on.
void compose_schedule_line(const SchedulePass& pass);

}  // namespace reports
