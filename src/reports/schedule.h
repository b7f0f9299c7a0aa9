// The schedule (menu A): one line per pass with AOS, MAX, LOS, a distance
// or elevation figure, the azimuth at MAX and the orbit number.
#pragma once

#include "data/records.h"
#include "reports/schedule_passes.h"

namespace reports {

// The menu function.
void schedule();

// From the checks after the epoch on: the pass loop for rec, with the
// observer, ModelTime and the epoch text set. Returns 0, or 1 when the
// satellite is decayed.
int run_schedule(const data::SatRecord& rec, const char* epoch_text);

// Composes the line of a pass in ReportLine and sends it to the printer and
// dump file when on.
void compose_schedule_line(const SchedulePass& pass);

}  // namespace reports
