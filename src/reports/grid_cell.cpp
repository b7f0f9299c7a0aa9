/*
 * Works out the cells of the schedule grids. For each 20-minute slot, grid_cell puts the model at
 * the slot start, propagates it and samples once. Satellites at GridFastMeanMotion or more get up
 * to four samples 5 minutes apart. The first sample above the horizon gives the mode letter;
 * otherwise the cell is '-'. grid_row builds the 7-character label and 72 cells, draws each cell
 * on screen as it comes and passes waiting keys to the report handler, then writes the whole line
 * and, where rows are wanted, a Row. A GridSatellite's model and letter carry from call to call,
 * so cells depend on the order they are computed in.
 */
#include "reports/grid_cell.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/propagation.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reports/row_output.h"
#include "screen/report_frame.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace reports {
namespace {

constexpr int LabelFgColor = 7, RowStartColor = 2;

// A horizon product of exactly 0 already counts as seen.
bool sees(const orbit::Model& m) { return m.state.horizon_product >= 0.0; }

// The letter for the first sample that sees the satellite: the weekday's
// letter for a weekday schedule, else the letter of the orbit phase.
char seen_letter(GridSatellite& g, timecal::JulianDay day_start) {
    double phase = orbit::orbit_phase(g.model);
    // A weekday schedule takes the weekday number of the day's start as its phase, in place of the
    // orbit phase.
    if (g.rec.modeType != 0) {
        g.model.state.weekday = timecal::day_of_week(day_start);
        phase = g.model.state.weekday;
    }
    int warning = 0;
    orbit::mode_letter(g.model, phase, g.rec, g.letter, warning);
    // A blank mode letter is shown as '*', so a seen cell never looks empty.
    return g.letter == ' ' ? '*' : g.letter;
}

void show_cell(char c) {
    // '-' keeps the current colour; a letter is drawn in upColor and the colour then goes back to
    // downColor.
    if (c == '-') {
        platform::put_char(c);
        return;
    }
    platform::set_text_color(data::Qth.upColor);
    platform::put_char(c);
    platform::set_text_color(data::Qth.downColor);
}

void show_label(const ReportRun& run, const char* label) {
    const int line = run.screen.line;
    // Screen line DataTop becomes row 1 of the text placed here.
    const int row = line - DataTop + 1;
    platform::set_text_color(LabelFgColor);
    char text[GridLabelWidth + 1];
    std::snprintf(text, sizeof text, "%-7.7s", label);
    platform::put_text_at(row, 1, text);
    platform::set_text_color(RowStartColor);
    platform::recolor(line, 1, GridLabelWidth, platform::make_attr(0, 7, false));
    platform::set_cursor(row, GridLabelWidth + 1);
}

}  // namespace

// Julian days begin at noon. For t = 2460000.75 (06:00 UTC), floor(2460001.25) = 2460001, and
// minus 0.5 gives 2460000.5, that day's midnight.
timecal::JulianDay day_start_of(timecal::JulianDay t) { return std::floor(t + 0.5) - 0.5; }

bool revolution_completed(const orbit::Model& m) {
    return m.state.whole_orbits != std::floor(m.state.previous_orbit_count);
}

char grid_cell(GridSatellite& g, timecal::JulianDay day_start, int slot, bool prepare_always) {
    orbit::Model& m = g.model;
    // Slot 71 starts at day_start + 0.986 day, which is 23:40 UTC.
    m.time = day_start + slot * GridSlotDays;
    // A zero step makes the propagation land on the slot start itself.
    m.step = 0.0;
    if (prepare_always || revolution_completed(m)) orbit::prepare_elements(m, g.rec);
    orbit::propagate(m, orbit::Fast, g.rec);
    const int samples = m.elements.mean_motion < GridFastMeanMotion ? 1 : 4;
    // Later samples fall 5, 10 and 15 minutes into the slot.
    m.step = GridSampleDays;
    for (int s = 0; s < samples; ++s) {
        if (sees(m)) return seen_letter(g, day_start);
        // No propagation follows the last sample.
        if (s + 1 == samples) break;
        if (revolution_completed(m)) orbit::prepare_elements(m, g.rec);
        orbit::propagate(m, orbit::Fast, g.rec);
    }
    return '-';
}

bool grid_row(ReportRun& run, GridSatellite& g, timecal::JulianDay day_start, bool prepare_always, const char* label) {
    char line[GridLabelWidth + GridSlots + 1] = {};
    // The NUL written at index 7 is replaced by the first cell; the zeroed last byte ends the
    // line.
    std::snprintf(line, GridLabelWidth + 1, "%-7.7s", label);
    if (run.screen.on) show_label(run, label);
    for (int slot = 0; slot < GridSlots; ++slot) {
        const char c = grid_cell(g, day_start, slot, prepare_always);
        if (run.screen.on && platform::key_waiting()) {
            read_report_key(run);
            if (run.stopped()) {
                platform::set_text_color(LabelFgColor);
                return false;
            }
        }
        line[GridLabelWidth + slot] = c;
        if (run.screen.on) show_cell(c);
    }
    // The screen shows the cells as they come; the files take the row whole
    // (neither printer nor dump file has a grid: the batch stream alone).
    output_line(run, line);
    // The Row gets only the 72 cells, without the label.
    if (writes_rows(run)) output_row(run, grid_row_value(g.rec, day_start, std::string(line + GridLabelWidth, GridSlots)));
    return true;
}

Row grid_row_value(const data::SatRecord& rec, timecal::JulianDay day_start, std::string cells) {
    Row row(rec);
    row.time("day_utc", day_start).text("cells", std::move(cells));
    return row;
}

}  // namespace reports
