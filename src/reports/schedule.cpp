#include "reports/schedule.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "orbit/elements.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "reports/report_frame.h"
#include "reports/report_start.h"
#include "reports/state.h"
#include "shell/run_state.h"
#include "data/tables.h"
#include "shell/screen_model.h"

namespace reports {
namespace {

using orbit::ModelStep;
using orbit::ModelTime;
using orbit::SatState;
using shell::RunState;

constexpr double EarthRadius = 6378.166;
constexpr double EarthDiameter = 12756.332;
constexpr double LosFallback = 0.000173611;  // day, 15 s after AOS
constexpr double NextPassFraction = 0.025;   // of a period
constexpr double PrintedThreshold = -0.5;    // deg

double mean_motion() { return orbit::PreparedElements.mean_motion; }

void propagate_at(const data::SatRecord& rec, double t) {
    ModelTime = t;
    ModelStep = 0.0;
    orbit::propagate(orbit::Full, rec);
}

// Appends a formatted piece to ReportLine and hands it to the printer and
// the dump file.
template <typename... Args>
void piece(const char* format, Args... args) {
    const std::size_t used = std::strlen(ReportLine);
    char* at = ReportLine + used;
    std::snprintf(at, ReportLineSize - used, format, args...);
    output_piece(at);
}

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

// AOS, LOS, MAX and the figure of the next pass from ModelTime; false when
// the search cannot go on.
bool find_pass(const data::SatRecord& rec, SchedulePass& pass) {
    orbit::SearchStart = SatState.horizon_product < 0.0 ? ModelTime : ModelTime - 1.0 / mean_motion();
    int status = shell::find_crossing(rec);
    if (status == orbit::CrossingFound && orbit::SearchStart > ModelTime) {
        ModelTime = orbit::SearchStart;
        orbit::SearchResumed = 1;
        ModelStep = 0.0;
        orbit::prepare_elements(rec);
        orbit::propagate(orbit::Full, rec);
        status = shell::find_crossing(rec);
    }
    if (!crossing_usable(status)) return false;
    pass.aos = ModelTime;
    const double aos_range = SatState.range;

    orbit::SearchDirection = -1;
    orbit::SearchStart = ModelTime;
    ModelStep = mean_motion() < 10.0 ? 0.01 : 0.001;
    orbit::propagate(orbit::Full, rec);
    if (!crossing_usable(shell::find_crossing(rec))) return false;
    if (ModelTime < pass.aos) propagate_at(rec, pass.aos + LosFallback);
    pass.los = ModelTime;
    const double los_range = SatState.range;

    if (rec.eccentricity > 0.1 && mean_motion() < 10.0) {
        const double count = SatState.orbit_count;
        const double apogee = pass.los + (0.5 - (count - std::floor(count))) / mean_motion();
        if (apogee >= pass.aos && apogee <= pass.los) {
            propagate_at(rec, apogee);
            pass.figure = EarthRadius * (std::cos(SatState.elevation * DegreesToRadians) *
                                             std::asin(SatState.range / SatState.radius) +
                                         std::acos(EarthRadius / SatState.radius));
            pass.marker = 0;
        } else {
            propagate_at(rec, los_range > aos_range ? pass.los : pass.aos);
            pass.figure = std::acos(EarthRadius / SatState.radius) * EarthDiameter;
            pass.marker = 1;
        }
    } else {
        propagate_at(rec, (pass.aos + pass.los) / 2.0);
        pass.figure = SatState.elevation;
        pass.marker = 2;
    }
    pass.max = ModelTime;
    pass.azimuth = SatState.azimuth;
    pass.orbit = SatState.whole_orbits + rec.orbitRev;
    return true;
}

}  // namespace

void compose_schedule_line(const SchedulePass& pass) {
    char aos[20], max[20], los[20];
    std::int16_t st = 0;
    timecal::julian_to_text(pass.aos, aos, st, 0);
    timecal::julian_to_text(pass.max, max, st, 0);
    timecal::julian_to_text(pass.los, los, st, 0);
    char los_date[8] = {};
    std::memcpy(los_date, los, 7);
    ReportLine[0] = 0;
    piece(" %s  ", aos);
    piece("  %s   ", max + 8);
    piece("  %s %s   %6.0lf", los + 8, los_date, pass.figure);
    piece("%s", pass.marker == 2 ? " EL" : (pass.marker == 1 ? " * " : "   "));
    piece("  %6.0lf    %5.0lf", pass.azimuth, pass.orbit);
    output_line_end();
}

int run_schedule(const data::SatRecord& rec, const char* epoch_text) {
    RunState = 1;
    set_reference_year(epoch_text);
    ModelStep = 0.0;
    orbit::prepare_elements(rec);
    if (refuse_unusable(rec) || refuse_decayed()) return 1;
    orbit::propagate(orbit::Full, rec);
    orbit::SearchDirection = 1;
    ScreenLineCount = 1;
    orbit::SearchResumed = 0;
    orbit::SkipRevolution = 0;

    char name[17] = {};
    std::memcpy(name, rec.name, 16);
    double previous_aos = -HUGE_VAL;
    while (RunState != 0) {
        if (platform::key_waiting()) read_report_key();
        if (ScreenLineCount == 1) new_screen_page(name);

        SchedulePass pass;
        if (!find_pass(rec, pass)) break;
        if (!batch_allows(pass.aos) || !batch_advanced(previous_aos, pass.aos)) break;
        previous_aos = pass.aos;
        if (pass.figure > PrintedThreshold) {
            if (!batch_allows(pass.aos)) break;
            platform::set_cursor(ScreenLineCount - DataTop + 1, 1);
            ModelTime = pass.los;
            compose_schedule_line(pass);
            show_report_line();
            print_page_title(rec);
            batch_count_line();
        }

        ModelStep = NextPassFraction / mean_motion();
        orbit::propagate(orbit::Full, rec);
        orbit::SearchDirection = 1;
        orbit::SearchStart = ModelTime;

        ++ScreenLineCount;
        if (ScreenLineCount > DataBottom && RunState != 2) prompt_in_full_window();
        if ((ScreenLineCount > DataBottom && RunState == 2) || RunState == 7) scroll_data_window();
    }
    platform::full_window();
    return 0;
}

void schedule() {
    PrinterLineCount = 3;
    RunState = 1;
    data::SatRecord rec{};
    if (!select_report_satellite(rec, true)) return;
    if (!select_report_observer(rec)) return;
    char epoch_text[20] = {};
    std::int16_t status = 1;
    enter_epoch(ModelTime, epoch_text, status);
    if (RunState == 0 || status != 0) return;
    run_schedule(rec, epoch_text);
}

}  // namespace reports
