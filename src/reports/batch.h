// Reports without a screen: the schedule, track and visual reports run
// with the lines their dump file would get going to a stream, title lines
// left out (kormelin-report).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/slot_lookup.h"
#include "screen/report_run.h"

namespace reports {

// The longest run --days may ask for.
constexpr double BatchMaxDays = 36525.0;
// A run limited by its line count alone ends this many days after the
// epoch: a satellite that is never visible must not be followed for ever.
constexpr double BatchLinesMaxDays = 366.0;

enum class BatchReport { Schedule, Track, Visual };

// A batch run of the report with this menu code: its lines to `out`, no
// screen, printer or dump; the limits every batch run holds: `lines`
// written lines (-1 none); instants up to epoch + days, or BatchLinesMaxDays
// when days is below 0; none more than a search bound of rec (if given)
// before the epoch; none outside the model years.
void start_batch_run(ReportRun& run, int report_code, std::FILE* out, double epoch, long lines, double days,
                     const data::SatRecord* rec);
// After the run: a run limited by lines alone that ran out of days says so.
// True when the run failed; its reasons went to the run's problems.
bool finish_batch_run(ReportRun& run, int rc, double days);

// The satellite of a batch run: its record, or why it cannot run (no
// slot, an empty slot, or a geostationary mean motion where the report
// refuses one).
bool usable_satellite_slot(int sat_index, bool refuse_geostationary, data::SatRecord& rec, std::string& error);

struct BatchRequest {
    BatchReport report = BatchReport::Schedule;
    int sat_index = -1;        // slot 0-199
    int city_index = -1;       // slot 0-99; -1 the station
    double epoch = 0.0;        // JulianDay
    double step_minutes = -1;  // track only; below 0: the default step
    long lines = -1;           // written lines, END OF PASS lines included; -1 no limit
    double days = -1;          // stop at the first event past epoch + days; below 0: BatchLinesMaxDays
    RowFormat format = RowFormat::Text;  // CSV and JSON: rows, and no "#" line before a satellite's block
};

// Runs the report with the tables loaded. 0 done; 1 when refused (the
// reason in `error`) or stopped by a problem (decayed, no pass to be
// found), whose reason has then gone to the error output (`error` empty).
int run_batch_report(const BatchRequest& request, std::FILE* out, std::string& error);

// The same report for several satellites (slots 0-199, in the order
// given), each block after a line "# <number> <name>" (number from 1).
// The reports run on `jobs` threads, each satellite in a report run and an
// orbit model of its own; the output does not depend on `jobs`. Each block is written as soon as its turn
// comes, so that at most `jobs` blocks are held in memory at once. A satellite that cannot be reported has
// its reason on the error output after its number, and the others go on.
// 0 when every satellite was reported, else 1.
int run_batch_reports(const BatchRequest& request, const std::vector<int>& sat_indices, int jobs, std::FILE* out);

// Slot of a satellite or city given by number (from 1) or by name (case
// does not matter; a unique beginning of a name will do). -1 with the
// reason in `error`.
using data::find_city;
using data::find_satellite;

}  // namespace reports
