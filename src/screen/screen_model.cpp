/*
 * Ties the shared default orbit model to the screens: the clock, the observer, and a search
 * control built from the run-control globals, so that every pass search on DefaultModel stops or
 * gives way to keys as the running menu function expects. next_pass and format_sexagesimal also
 * check MenuCode to decide whether they touch the screen.
 */
#include "screen/screen_model.h"

#include <string>

#include "orbit/observer.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/run_state.h"

namespace screen {

namespace {

constexpr int VisualReportMenu = 9;

}  // namespace

timecal::JulianDay julian_day_now() { return timecal::julian_day_at(platform::clock_seconds()); }

double set_observer(double latitude, double longitude, double height) {
    // The year comes from the UTC fields of the clock at the time of the call (tm_year counts from
    // 1900), so a call made after New Year changes the sidereal reference.
    const std::tm now = platform::utc_fields(platform::clock_seconds());
    DefaultModel.station = home_station();  // the station file may have changed since
    return orbit::set_observer(DefaultModel, latitude, longitude, height, static_cast<double>(now.tm_year) + 1900.0);
}

orbit::SearchControl search_control() {
    orbit::SearchControl c;
    // slow_mode and return_on_key are copied when the control is built.
    c.slow_mode = SlowMode;
    c.return_on_key = MenuBusy;
    // Each lambda reads the globals every time it is called, so a key handler that sets RunState
    // to RunStop halts a search that is already running.
    c.stop_requested = [] { return RunState == RunStop; };
    c.key_waiting = [] { return platform::key_waiting(); };
    c.handle_key = [] {
        if (ReportKeyHook != nullptr) ReportKeyHook();
    };
    return c;
}

int find_crossing(const data::SatRecord& rec) { return orbit::find_crossing(DefaultModel, rec, search_control()); }

int next_pass(const data::SatRecord& rec, timecal::JulianDay& now, orbit::PassPair& pass, std::int64_t& aos_clock,
              std::int64_t& los_clock, std::int64_t clock_now, int row) {
    const int status =
        orbit::next_pass(DefaultModel, rec, now, pass, aos_clock, los_clock, clock_now, search_control());
    // The D-style display codes for E and F skip the times here because they show them their own
    // way.
    if (status == orbit::PassFound && MenuCode != menu_code('E') && MenuCode != menu_code('F')) show_pass_times(aos_clock, los_clock, row);
    return status;
}

void show_pass_times(std::int64_t aos_clock, std::int64_t los_clock, int row) {
    // Only the first 24 characters of each clock text are kept, ahead of the " UTC" suffix.
    const std::string aos_text = platform::clock_text(platform::utc_fields(aos_clock)).substr(0, 24);
    const std::string los_text = platform::clock_text(platform::utc_fields(los_clock)).substr(0, 24);
    platform::print_at(row, 6, "%s UTC", aos_text.c_str());
    platform::print_at(row + 1, 6, "%s UTC", los_text.c_str());
    // The difference in seconds times 1/60 gives minutes, e.g. 630 s is shown as "  10.50".
    platform::print_at(row + 2, 11, "%7.2lf", static_cast<double>(los_clock - aos_clock) * 0.016666666666666666);
}

void format_sexagesimal(char* text, double value, int row, int column) {
    timecal::format_sexagesimal(text, value);
    if (MenuCode != VisualReportMenu) platform::set_cursor(row, column);
}

}  // namespace screen
