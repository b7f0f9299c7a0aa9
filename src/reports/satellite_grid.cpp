/*
 * Prints one grid row per UTC day for one satellite seen from the chosen observer. satellite_grid
 * gathers the satellite, observer and epoch through prompts, then run_satellite_grid sets up a
 * model at the start of the epoch's day and advances it a day per row. Paging relies on the global
 * RunState and ScreenLineCount: each row raises the count, and once it passes DataBottom the run
 * either scrolls or waits at grid_prompt.
 */
#include "reports/satellite_grid.h"

#include <cstring>

#include "orbit/elements.h"
#include "orbit/propagation.h"
#include "platform/screen.h"
#include "reports/grid_cell.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "reports/report_model.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace reports {
namespace {

using screen::RunState;

constexpr int PromptColor = 7, RowColor = 2;

void data_window() { platform::text_window(1, DataTop, platform::ScreenCols, DataBottom); }

void scroll_grid() {
    pace_scrolling();
    // A newline at the bottom-right cell scrolls the data window up one row. Holding the count at
    // DataBottom means the next row passes the limit again and scrolls again.
    platform::set_cursor(DataBottom - DataTop + 1, platform::ScreenCols);
    platform::put_char('\n');
    ScreenLineCount = DataBottom;
}

// The page-end prompt of the grid: Enter a new page, 2 goes on scrolling
// without prompts, 7 one row at a time, q or 0 ends.
void grid_prompt() {
    platform::full_window();
    platform::set_text_color(PromptColor);
    platform::put_text_at(25, 20, "Q=RETURN,ENTER=CONTINUE,2=SCROLL,7=STEP1");
    platform::set_text_color(RowColor);
    data_window();
    RunState = screen::RunAtPrompt;
    while (RunState == screen::RunAtPrompt) read_report_key();
    // Enter resets the count, so the loop redraws the header on a fresh page. Scroll and
    // single-step modes scroll once now.
    if (RunState == screen::RunGoing) ScreenLineCount = 1;
    else if (RunState == screen::RunScroll || RunState == screen::RunSingleStep) scroll_grid();
}

}  // namespace

int run_satellite_grid(const data::SatRecord& rec, timecal::JulianDay epoch, const char* epoch_text) {
    RunState = screen::RunGoing;
    GridSatellite g;
    g.rec = rec;
    place_observer(g.model, rec, ObserverRecord, reference_year(epoch_text));
    timecal::JulianDay day = day_start_of(epoch);
    g.model.time = day;
    orbit::prepare_elements(g.model, rec);
    // Unusable or decayed elements return 1 before anything is drawn.
    if (refuse_unusable(g.model, rec) || refuse_decayed(g.model)) return 1;
    orbit::propagate(g.model, orbit::Fast, rec);
    ScreenLineCount = 1;
    if (!BatchMode) {
        platform::clear_screen();
        data_window();
    }

    const SatName name(rec);
    while (RunState != screen::RunStop) {
        if (ScreenLineCount == 1) new_screen_page_at(name.text, day);
        if (!report_goes_on(g.model, rec, day)) break;
        char label[20];
        std::int16_t st = 0;
        timecal::julian_to_text(day, label, st, 0);
        // The date text is cut to GridLabelWidth characters to form the row label.
        label[GridLabelWidth] = 0;
        if (!grid_row(g, day, false, label)) break;
        batch_count_line();
        day += 1.0;
        g.model.time = day;
        // With the step reset, propagation goes straight to the new day; elements are prepared
        // again whenever revolution_completed is true.
        g.model.step = 0.0;
        if (revolution_completed(g.model)) orbit::prepare_elements(g.model, rec);
        orbit::propagate(g.model, orbit::Fast, rec);
        ++ScreenLineCount;
        if (ScreenLineCount > DataBottom && RunState != screen::RunStop) {
            // Batch runs never prompt and scroll just as the scroll mode does.
            if (BatchMode || RunState == screen::RunScroll) scroll_grid();
            else grid_prompt();
        }
    }
    platform::full_window();
    platform::set_text_color(PromptColor);
    return 0;
}

void satellite_grid() {
    RunState = screen::RunGoing;
    platform::clear_screen();
    data::SatRecord rec{};
    if (!select_report_satellite(rec, false)) return;
    if (!select_report_observer(rec)) return;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    timecal::JulianDay epoch = screen::ModelTime;
    enter_epoch(epoch, epoch_text, status);
    // A failed epoch entry or a stop restores the full window and the prompt colour without
    // running the grid.
    if (status != 0 || RunState == screen::RunStop) {
        platform::full_window();
        platform::set_text_color(PromptColor);
        return;
    }
    run_satellite_grid(rec, epoch, epoch_text);
}

}  // namespace reports
