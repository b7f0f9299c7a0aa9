// The cells of the schedule grids (menus K and L): one character per
// 20-minute slot of a UTC day, the transponder mode letter (or "*") when the
// satellite is above the observer's horizon in the slot, "-" when not; and
// the grid rows on the screen or, in batch runs, as text lines.
#pragma once

#include <string>

#include "data/records.h"
#include "orbit/state.h"
#include "screen/default_model.h"
#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

constexpr int GridSlots = 72;
constexpr double GridSlotDays = 0.013888888888888;       // 20 minutes
constexpr double GridSampleDays = 0.00347222222222222;   // 5 minutes between samples in a slot
constexpr double GridFastMeanMotion = 6.0;               // rev/day: from here four samples per slot
constexpr int GridLabelWidth = 7;

// One satellite of a grid: its model (observer placed) and its record; the
// mode letter keeps its value from one cell to the next.
struct GridSatellite {
    orbit::Model model = screen::home_model();
    data::SatRecord rec{};
    char letter = ' ';
};

// The 00:00 UTC that begins the day of t.
timecal::JulianDay day_start_of(timecal::JulianDay t);

// True when the last propagation completed a revolution (the elements are
// then prepared again).
bool revolution_completed(const orbit::Model& m);

// The cell of slot 0-71 of the day beginning at day_start. With
// prepare_always the elements are prepared at the slot start, otherwise only
// when a revolution was completed.
char grid_cell(GridSatellite& g, timecal::JulianDay day_start, int slot, bool prepare_always);

class Row;
// A grid row for a script (reports/row_output.h): the satellite, the day and
// its 72 cells.
Row grid_row_value(const data::SatRecord& rec, timecal::JulianDay day_start, std::string cells);

// One row at the run's screen line (and a line to its batch stream): the
// 7-character label and the 72 cells. A key waiting between cells goes to
// the report key handler; false when it stopped the report (the row is
// then left unfinished).
bool grid_row(ReportRun& run, GridSatellite& g, timecal::JulianDay day_start, bool prepare_always, const char* label);

}  // namespace reports
