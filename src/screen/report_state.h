// The screen session's report run: the one run the menu functions, the
// real-time displays and the main loop share. Its state is screen::RunState,
// which the keys and the main loop drive; its screen sink is on. The
// real-time displays, the maps and the main loop reach its parts through it.
#pragma once

#include "screen/report_run.h"
#include "screen/run_state.h"

namespace reports {

inline ReportRun ScreenRun{screen::RunState};

// Puts the screen's run back to its start-up values (its screen sink on);
// closes an open dump.
void reset_report_state();

}  // namespace reports
