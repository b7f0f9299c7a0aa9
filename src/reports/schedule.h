// The schedule (menu A): one line per pass with AOS, MAX, LOS, a distance
// or elevation figure, the azimuth at MAX and the orbit number.
#pragma once

#include "data/records.h"
#include "reports/schedule_passes.h"
#include "screen/report_run.h"

namespace reports {

// The menu function.
void schedule();

// From the checks after the epoch on: the pass loop for rec, with the
// model's observer and time and the epoch text set, on the screen or in a
// batch run alike. Returns 0, or 1 when the satellite is decayed.
int run_schedule(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, const char* epoch_text);

// Composes the line of a pass in the run's line and sends it to the
// printer, dump file and batch stream when on (the screen's run when none
// is given).
void compose_schedule_line(ReportRun& run, const SchedulePass& pass);
void compose_schedule_line(const SchedulePass& pass);

}  // namespace reports
