/*
 * Runs the pass schedule. schedule gathers the satellite, observer and epoch on the default model
 * and the screen's run, then run_schedule finds one pass after another. It writes a line, plus a
 * row in CSV or JSON runs, for each pass whose figure clears the threshold. previous_aos and
 * previous_los carry across iterations: the search continues after the last LOS, and batch checks
 * require AOS to advance.
 */
#include "reports/schedule.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "orbit/state.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/report_state.h"
#include "screen/run_state.h"
#include "data/tables.h"
#include "screen/screen_model.h"
#include "reports/row_output.h"

namespace reports {
namespace {

}  // namespace

void compose_schedule_line(ReportRun& run, const SchedulePass& pass) {
    // The schedule line must fit in run.line.
    static_assert(ScheduleLineSize <= ReportLineSize);
    data::LineWriter line(run.line, ScheduleLineSize);
    write_schedule_line(line, pass);
    output_line(run, run.line);
}

void compose_schedule_line(const SchedulePass& pass) { compose_schedule_line(ScreenRun, pass); }

int run_schedule(ReportRun& run, orbit::Model& m, const data::SatRecord& rec, const char* epoch_text) {
    run.state = screen::RunGoing;
    set_reference_year(m, epoch_text);
    const bool started = start_schedule(m, rec);
    // start_schedule is false only for a decayed satellite, so the decay refusal is checked only
    // then.
    if (refuse_unusable(run, m, rec) || (!started && refuse_decayed(run, m))) return 1;
    run.screen.line = 1;

    char name[17] = {};
    std::memcpy(name, rec.name, 16);
    // Minus infinity lets the first pass count as later than any previous one.
    double previous_aos = -HUGE_VAL, previous_los = -HUGE_VAL;
    while (!run.stopped()) {
        if (run.screen.on && platform::key_waiting()) read_report_key(run);
        if (run.screen.line == 1) new_screen_page(run, name, m.time);

        SchedulePass pass;
        if (!crossing_usable(run, m, find_schedule_pass(m, rec, search_control(run), previous_los, pass))) break;
        if (!report_goes_on(run, m, rec, pass.aos) || !batch_advanced(run, previous_aos, pass.aos)) break;
        previous_aos = pass.aos;
        previous_los = pass.los;
        // A pass at or below the threshold is still stepped past but writes nothing.
        if (pass.figure > SchedulePrintedThreshold) {
            if (!batch_allows(run, pass.aos)) break;
            // Only printed passes move the model's time to LOS before step_past_pass.
            m.time = pass.los;
            compose_schedule_line(run, pass);
            if (writes_rows(run)) output_row(run, schedule_row(pass, rec));
            show_report_line(run);
            page_ends_output(run, ScheduleCode, name);
            batch_count_line(run);
        }

        step_past_pass(m, rec);

        ++run.screen.line;
        page_after_line(run);
    }
    if (run.screen.on) platform::full_window();
    return 0;
}

void schedule() {
    ReportRun& run = ScreenRun;
    orbit::Model& m = screen::DefaultModel;
    run.printer.line_count = 3;
    run.state = screen::RunGoing;
    data::SatRecord rec{};
    if (!select_report_satellite(rec, true)) return;
    if (!select_report_observer(run, m, rec)) return;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    enter_epoch(m.time, epoch_text, status);
    // A stop or a failed epoch entry returns without running the schedule.
    if (run.stopped() || status != 0) return;
    run_schedule(run, m, rec, epoch_text);
}

}  // namespace reports
