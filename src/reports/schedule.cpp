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

namespace reports {
namespace {

using screen::ModelTime;
using screen::RunState;


void print_page_title(const data::SatRecord& rec) {
    if (!PrinterOn || PrinterLineCount <= data::Qth.linesPerPage) return;
    char name[17] = {};
    std::memcpy(name, rec.name, 16);
    char line[64];
    platform::printer_write("\n\r\n\r\n\r\n\r\n\r");
    std::snprintf(line, sizeof line, "SCHEDULE FOR SATELLITE %s\n\r", name);
    platform::printer_write(line);
    platform::printer_write("  DATE     AOS       MAX         LOS EPOCH");
    platform::printer_write("       DX/EL        AZ    ORBIT   \n\r");
    PrinterLineCount = 3;
}

}  // namespace

void compose_schedule_line(const SchedulePass& pass) {
    const std::string line = schedule_line_text(pass);
    std::snprintf(ReportLine, ReportLineSize, "%s", line.c_str());
    output_piece(ReportLine);
    output_line_end();
}

int run_schedule(const data::SatRecord& rec, const char* epoch_text) {
    RunState = screen::RunGoing;
    set_reference_year(epoch_text);
    orbit::Model& m = screen::DefaultModel;
    const bool started = start_schedule(m, rec);
    if (refuse_unusable(rec) || (!started && refuse_decayed())) return 1;
    ScreenLineCount = 1;

    char name[17] = {};
    std::memcpy(name, rec.name, 16);
    double previous_aos = -HUGE_VAL;
    while (RunState != screen::RunStop) {
        if (platform::key_waiting()) read_report_key();
        if (ScreenLineCount == 1) new_screen_page(name);

        SchedulePass pass;
        if (!crossing_usable(find_schedule_pass(m, rec, screen::search_control(), pass))) break;
        if (!report_goes_on(m, rec, pass.aos) || !batch_advanced(previous_aos, pass.aos)) break;
        previous_aos = pass.aos;
        if (pass.figure > SchedulePrintedThreshold) {
            if (!batch_allows(pass.aos)) break;
            platform::set_cursor(ScreenLineCount - DataTop + 1, 1);
            ModelTime = pass.los;
            compose_schedule_line(pass);
            show_report_line();
            print_page_title(rec);
            batch_count_line();
        }

        step_past_pass(m, rec);

        ++ScreenLineCount;
        if (ScreenLineCount > DataBottom && RunState != screen::RunScroll) prompt_in_full_window();
        if ((ScreenLineCount > DataBottom && RunState == screen::RunScroll) || RunState == screen::RunSingleStep) scroll_data_window();
    }
    platform::full_window();
    return 0;
}

void schedule() {
    PrinterLineCount = 3;
    RunState = screen::RunGoing;
    data::SatRecord rec{};
    if (!select_report_satellite(rec, true)) return;
    if (!select_report_observer(rec)) return;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    enter_epoch(ModelTime, epoch_text, status);
    if (RunState == screen::RunStop || status != 0) return;
    run_schedule(rec, epoch_text);
}

}  // namespace reports
