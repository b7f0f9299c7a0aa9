// Reports without a screen, continued: the mutual window, equator crossing
// and apogee lines, and the two schedule grids as text lines (kormelin-report).
// The mutual window and equator crossing lines are those of their dump
// files without the titles; a grid line is the 7-character label and the 72
// cells of a screen row.
#pragma once

#include <cstdio>
#include <string>

#include "screen/report_run.h"

namespace reports {

enum class WindowReport { Mutual, Equator, Grid, GroupGrid };

struct WindowRequest {
    WindowReport report = WindowReport::Mutual;
    int sat_index = -1;      // slot 0-199 (not for the group grid)
    int city_index = -1;     // slot 0-99; -1 the station
    int partner_index = -1;  // mutual window: the second observer's city slot
    char group = 0;          // group grid: the satellite group; 0 the station's
    double epoch = 0.0;      // JulianDay
    long lines = -1;         // lines to write; -1 no limit
    double days = -1;        // below 0 no limit; windows and events up to epoch + days, grid days
    RowFormat format = RowFormat::Text;
};

// Which of these reports a subcommand names; false for another word.
bool window_report_named(const std::string& name, WindowReport& report);

// Runs the report with the tables loaded. 0 done; 1 when refused (the
// reason in `error`) or stopped by a problem (no window within the search
// limit, decayed, ...), whose reason has then gone to the error output
// (`error` empty).
int run_window_report(const WindowRequest& request, std::FILE* out, std::string& error);

}  // namespace reports
