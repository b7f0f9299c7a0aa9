// The screen session's report run: the one run the menu functions, the
// real-time displays and the main loop share. Its state is screen::RunState,
// which the keys and the main loop drive; its screen sink is on. The names
// below are the parts of it the real-time displays, the maps and the main
// loop read between runs.
#pragma once

#include "screen/report_run.h"
#include "screen/run_state.h"

namespace reports {

inline ReportRun ScreenRun{screen::RunState};

inline std::int16_t& SubfunctionKey = ScreenRun.screen.subfunction_key;
inline std::int16_t& ScreenLineCount = ScreenRun.screen.line;
inline std::int16_t& PrinterOn = ScreenRun.printer.on;
inline std::int16_t& DumpOn = ScreenRun.dump.on;
inline char (&ReportLine)[ReportLineSize] = ScreenRun.line;
inline char (&AowText)[CityWindowSlots][WindowTextSize] = ScreenRun.windows.aow;
inline char (&LowText)[CityWindowSlots][WindowTextSize] = ScreenRun.windows.low;
inline std::array<std::uint8_t, CityWindowSlots>& WindowOpen = ScreenRun.windows.open;
inline std::array<std::uint8_t, CityWindowSlots>& WindowClosed = ScreenRun.windows.closed;

// Puts the screen's run back to its start-up values (its screen sink on);
// closes an open dump.
void reset_report_state();

}  // namespace reports
