// The multisatellite visibility grid (menu L): every satellite of the
// current satellite group from one observer, one page per UTC day, one row
// per satellite.
#pragma once

#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

// The menu function.
void multisat_grid();

// The pages from the day of `epoch` for the group in SatGroupList, observer
// the run's observer (epoch_text's year gives the sidereal reference).
void run_multisat_grid(ReportRun& run, timecal::JulianDay epoch, const char* epoch_text);

}  // namespace reports
