// The satellite schedule grid (menu K): one satellite from one observer,
// one row per UTC day from the epoch's date on.
#pragma once

#include "data/records.h"
#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

// The menu function.
void satellite_grid();

// The day rows for rec from the day of `epoch`, observer the run's
// (epoch_text's year gives the sidereal reference). Returns 0, or 1 when the
// elements give no mean motion to sample with.
int run_satellite_grid(ReportRun& run, const data::SatRecord& rec, timecal::JulianDay epoch, const char* epoch_text);

}  // namespace reports
