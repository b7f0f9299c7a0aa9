#include "reports/track.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/group_sites.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/rotor.h"
#include "screen/run_state.h"
#include "screen/screen_model.h"
#include "screen/program_services.h"
#include "data/tables.h"
#include "time/julian.h"
#include "data/number_text.h"

namespace reports {
namespace {

using screen::ModelStep;
using screen::ModelTime;
using screen::SatState;
using screen::RunState;

constexpr double MinutesToDays = 0.0006944444444444;
constexpr double LeavePassFraction = 0.05;  // of a period, past the pass just ended
constexpr double EndOfPassFraction = 0.025;
constexpr double Pi = 3.141592653589;

enum PassStates : int { InsidePass = 0, LosLine = 1, AosLine = 2 };

double mean_motion() { return screen::PreparedElements.mean_motion; }

void print_page_title(const data::SatRecord& rec, int visual) {
    if (!PrinterOn || PrinterLineCount <= data::Qth.linesPerPage) return;
    char name[17] = {}, observer[17] = {};
    std::memcpy(name, rec.name, 16);
    std::memcpy(observer, ObserverName, 16);
    char line[96];
    if (visual == 0) {
        std::snprintf(line, sizeof line, "\fTRACKING SATELLITE %s FOR %s\n\r", name, observer);
        platform::printer_write(line);
        platform::printer_write(" DATE    Time    Az/El   Lng/Lat   Range/");
        platform::printer_write("Ph/Md  PA/E/V       Dop.    ES  SSE   \n\r");
    } else {
        std::snprintf(line, sizeof line, "\fVISUALLY OBSERVING SATELLITE %s\n\r", name);
        platform::printer_write(line);
        platform::printer_write(" DATE    Time     Az/El   Lng/Lat    Right Asc       Decl.       L.S.T.\n\r");
    }
    PrinterLineCount = 3;
}

// Pass change below the horizon: the next AOS after a pass, or the LOS just
// passed. False when the report cannot go on.
bool change_pass(const data::SatRecord& rec, int& pass_state, bool& first_search) {
    if (screen::SearchDirection == 1) {
        screen::SearchStart = ModelTime;
        if (first_search) ModelTime += LeavePassFraction / mean_motion();
        else first_search = true;
        int status = screen::find_crossing(rec);
        if (status == orbit::CrossingFound && screen::SearchStart > ModelTime) {
            ModelTime = screen::SearchStart;
            screen::SearchResumed = 1;
            orbit::prepare_elements(screen::DefaultModel, rec);
            orbit::propagate(screen::DefaultModel, orbit::Full, rec);
            status = screen::find_crossing(rec);
        }
        if (!crossing_usable(status)) return false;
        pass_state = AosLine;
        screen::SearchDirection = -1;
        reset_city_windows("NIV");
    } else if (screen::SearchDirection == -1) {
        screen::SearchStart = ModelTime;
        screen::SearchResumed = 1;
        orbit::prepare_elements(screen::DefaultModel, rec);
        orbit::propagate(screen::DefaultModel, orbit::Full, rec);
        if (!crossing_usable(screen::find_crossing(rec))) return false;
        screen::SearchDirection = 1;
        pass_state = LosLine;
    }
    return true;
}

void write_line_to_destinations(const data::SatRecord& rec, int visual) {
    output_piece(ReportLine);
    output_line_end();
    print_page_title(rec, visual);
    batch_count_line();
}

void add_rotor_entry(const data::SatRecord& rec, char mode, int& pass_state) {
    fill_rotor_position(SatState.elevation, SatState.azimuth, orbit::doppler(screen::DefaultModel, 0, mode, rec.freqText),
                        SatState.mean_anomaly);
    if (pass_state == AosLine) {
        pass_state = InsidePass;
        CurrentRotorEntry.hour |= 0x80;
    }
    if (pass_state == LosLine) CurrentRotorEntry.minute |= 0x80;
    const int reply = rotor_add_entry();
    if (reply == 2) {
        platform::print("\nTable is full, no entries will be added");
        platform::print("\nStrike a key");
        while (!platform::key_waiting()) platform::idle();
        RotorTableOn = false;
    } else if (reply < 0) {
        report_problem(RotorLinkMessage.c_str());
        RotorTableOn = false;
    }
}

// Interactive start of B: the step, and the rotor table when asked for.
void ask_step() {
    screen::show_cursor();
    double minutes = default_track_step(screen::PreparedElements.mean_motion);
    platform::print("\n\n\nINPUT TIME STEP (MIN.):[%4.1lf]", minutes);
    platform::clear_keys();
    char input[64];
    read_input_line(input, sizeof input);
    screen::hide_cursor();
    bool rotor_wanted = false;
    parse_step_input(input, minutes, rotor_wanted);
    if (rotor_wanted) RotorTableOn = station_has_rotor(data::Qth);
    ModelStep = track_step_days(minutes);
}

void set_up_rotor_table(const data::SatRecord& rec) {
    platform::clear_screen();
    if (!RotorTableOn) return;
    platform::clear_screen();
    RotorInterrupt = rotor_interrupt_of(data::Qth);
    if (!rotor_driver_present()) {
        platform::clear_keys();
        platform::print("Rotor Driver not loaded");
        wait_any_key();
        RotorTableOn = false;
    }
    set_rotor_name(rec.name, sizeof rec.name);
    if (!RotorTableOn) return;
    screen::show_cursor();
    platform::print("Clear the current rotor table values ? ");
    platform::clear_keys();
    char answer[16];
    read_input_line(answer, sizeof answer);
    screen::hide_cursor();
    if ((answer[0] == 'Y' || answer[0] == 'y') && rotor_clear_table() != 0) report_problem(RotorLinkMessage.c_str());
}

}  // namespace

double default_track_step(double mean_motion) { return mean_motion < 10.0 ? 6.0 : 1.0; }

double track_step_days(double minutes) {
    const double step = minutes * MinutesToDays;
    return step < MinimumStepDays ? MinimumStepDays : step;
}

double visual_step_days() { return VisualStepDays < MinimumStepDays ? MinimumStepDays : VisualStepDays; }

void parse_step_input(char* input, double& minutes, bool& rotor_wanted) {
    std::size_t len = std::strlen(input);
    rotor_wanted = false;
    if (len > 0 && (input[len - 1] == 'T' || input[len - 1] == 't')) {
        input[--len] = 0;
        rotor_wanted = true;
    }
    if (len > 0) minutes = data::decimal_value(input, len);
}

void reset_city_windows(const char* low_text) {
    for (int i = 0; i < CityWindowSlots; ++i) {
        std::snprintf(AowText[i], WindowTextSize, "%s", "NIV");
        std::snprintf(LowText[i], WindowTextSize, "%s", low_text);
    }
    WindowOpen = {};
    WindowClosed = {};
}

void update_city_windows(const char* date_text, std::array<std::uint8_t, CityWindowSlots>& open,
                         std::array<std::uint8_t, CityWindowSlots>& closed) {
    orbit::city_look_angles(screen::DefaultModel, data::GroupSites, data::CityGroupList);
    char time_digits[7] = {};
    std::memcpy(time_digits, date_text + 8, 6);
    for (int i = 0; i < CityWindowSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (data::CityGroupList[s] < 0) continue;
        const double e = data::GroupSites[s].elevation;
        if (e > -0.5) {
            if (open[s] == 0) {
                std::snprintf(AowText[i], WindowTextSize, "%s", time_digits);
                std::snprintf(LowText[i], WindowTextSize, "%s", " SIV");
                open[s] = 1;
            } else if (closed[s] == 1) {
                AowText[i][6] = '*';
                AowText[i][7] = 0;
                closed[s] = 0;
            }
        }
        if (closed[s] == 0 && open[s] == 1 && e < -0.5) {
            closed[s] = 1;
            std::snprintf(LowText[i], WindowTextSize, "%s", time_digits);
        }
    }
}

int prepare_track(const data::SatRecord& rec, const char* epoch_text) {
    RunState = screen::RunGoing;
    screen::SearchResumed = 0;
    screen::SkipRevolution = 0;
    set_reference_year(epoch_text);
    if (rec.stabType == 0) {
        const double lat = rec.bahnLat * DegreesToRadians, lon = rec.bahnLong * DegreesToRadians;
        screen::AttitudeVector = {std::cos(lat) * std::cos(lon + Pi), std::cos(lat) * std::sin(lon + Pi), -std::sin(lat)};
    }
    ModelStep = 0.0;
    orbit::prepare_elements(screen::DefaultModel, rec);
    if (refuse_unusable(rec) || refuse_decayed()) return 1;
    orbit::propagate(screen::DefaultModel, orbit::Full, rec);
    screen::SearchDirection = SatState.elevation > 0.0 ? -1 : 1;
    ScreenLineCount = 1;
    return 0;
}

void run_track(const data::SatRecord& rec, int visual) {
    char name[17] = {};
    std::memcpy(name, rec.name, 16);
    char mode = ' ';
    int pass_state = AosLine;
    bool first_search = false;
    bool visible_line = false;
    reset_city_windows("NIV ");

    while (RunState != screen::RunStop) {
        if (platform::key_waiting()) read_report_key();
        if (ScreenLineCount == 1) new_screen_page(name);

        if (SatState.elevation < 0.0 && RunState != screen::RunStop && !change_pass(rec, pass_state, first_search)) break;
        // Every step, not only the written lines: a satellite that is never
        // visible must still end a visual run.
        if (RunState == screen::RunStop || !report_goes_on(screen::DefaultModel, rec, ModelTime)) break;

        orbit::satellite_subpoint(screen::DefaultModel);
        const double squint = orbit::squint_angle(screen::DefaultModel, rec);
        orbit::sun_and_eclipse(screen::DefaultModel, rec);
        const double phase = orbit::orbit_phase(screen::DefaultModel);
        int warning = 0;
        orbit::mode_letter(screen::DefaultModel, phase, rec, mode, warning);
        char date[20];
        std::int16_t st = 0;
        timecal::julian_to_text(ModelTime, date, st, 0);
        fill_rotor_time(ModelTime);
        const char mark = (SatState.sun_elevation < -7.0 && SatState.eclipsed == 0) ? 'V' : ' ';
        const double shift = orbit::doppler(screen::DefaultModel, 1, mode, rec.freqText);
        const double line_time = ModelTime;

        if (visual == 0) {
            if (!batch_allows(line_time)) break;
            std::snprintf(ReportLine, ReportLineSize,
                          "%s  %3.0lf/%2.0lf  %3.0lf/%3.0lf  %6.0lf/%3.0lf/%c %4.0lf/%1u/%c    %6.0lf%s  %3.0lf  %3.0lf",
                          date, SatState.azimuth, SatState.elevation, SatState.subsat_longitude,
                          SatState.subsat_latitude, SatState.range, std::fmax(phase - 0.5, 0.0), mode, squint,
                          static_cast<unsigned>(SatState.eclipsed), mark, shift, "Hz", SatState.earth_size,
                          SatState.sse_angle);
            show_report_line();
            ++ScreenLineCount;
            write_line_to_destinations(rec, visual);
            update_city_windows(date, WindowOpen, WindowClosed);
        } else if (mark == 'V') {
            if (!batch_allows(line_time)) break;
            visible_line = true;
            platform::set_cursor(ScreenLineCount - DataTop + 1, 1);
            double lst = 0.0, declination = 0.0, right_ascension = 0.0;
            orbit::visual_position(screen::DefaultModel, lst, declination, right_ascension);
            char ra_text[12], dec_text[12], lst_text[12];
            screen::format_sexagesimal(ra_text, right_ascension, ScreenLineCount, 1);
            screen::format_sexagesimal(dec_text, declination, ScreenLineCount, 1);
            screen::format_sexagesimal(lst_text, lst, ScreenLineCount, 1);
            std::snprintf(ReportLine, ReportLineSize, "%s   %3.0lf/%2.0lf   %3.0lf/%3.0lf    %s    %s    %s", date,
                          SatState.azimuth, SatState.elevation, SatState.subsat_longitude, SatState.subsat_latitude,
                          ra_text, dec_text, lst_text);
            show_report_line();
            ++ScreenLineCount;
            write_line_to_destinations(rec, visual);
        }

        if (RotorTableOn) add_rotor_entry(rec, mode, pass_state);

        if (SatState.whole_orbits != std::floor(SatState.previous_orbit_count)) orbit::prepare_elements(screen::DefaultModel, rec);
        orbit::propagate(screen::DefaultModel, orbit::Full, rec);

        if (pass_state == LosLine) {
            ModelTime += EndOfPassFraction / mean_motion();
            orbit::prepare_elements(screen::DefaultModel, rec);
            orbit::propagate(screen::DefaultModel, orbit::Full, rec);
            if (ScreenLineCount > DataBottom) scroll_data_window();
            platform::set_cursor(ScreenLineCount - DataTop + 1, 1);
            if ((visual == 0 || visible_line) && batch_allows(line_time)) {
                visible_line = false;
                platform::put_text(EndOfPassScreen);
                output_piece(EndOfPassFile);
                output_line_end();
                print_page_title(rec, visual);
                batch_count_line();
                ++ScreenLineCount;
                if (ScreenLineCount > DataBottom) scroll_data_window();
            }
        }

        if (RunState == screen::RunToPassEnd && pass_state == LosLine) RunState = screen::RunSingleStep;
        const bool full = ScreenLineCount > DataBottom;
        if ((full && RunState != screen::RunScroll && RunState != screen::RunToPassEnd) || RunState == screen::RunSingleStep ||
            (visual == 0 && RunState == screen::RunGoing && pass_state == LosLine))
            prompt_in_full_window();
        if (ScreenLineCount > DataBottom && (RunState == screen::RunScroll || RunState == screen::RunSingleStep || RunState == screen::RunToPassEnd)) scroll_data_window();
    }

    if (RotorTableOn && pass_state != LosLine) {
        CurrentRotorEntry.minute |= 0x80;
        rotor_add_entry();
    }
    platform::full_window();
}

void track(int visual) {
    PrinterLineCount = 3;
    // The main menu leaves RunState 0; the selection below reads it.
    RunState = screen::RunGoing;
    data::SatRecord rec{};
    if (!select_report_satellite(rec, false)) return;
    RotorTableOn = false;
    if (visual == 0) {
        if (!select_report_observer(rec)) return;
    } else {
        observe_station();
    }
    char epoch_text[20] = {};
    std::int16_t status = 1;
    enter_epoch(ModelTime, epoch_text, status);
    if (status != 0 || RunState == screen::RunStop) return;
    if (prepare_track(rec, epoch_text) != 0) return;
    if (visual == 0) ask_step();
    else ModelStep = visual_step_days();
    if (visual == 0) set_up_rotor_table(rec);
    else platform::clear_screen();
    run_track(rec, visual);
}

}  // namespace reports
