#include "realtime/display_start.h"

#include <cmath>
#include <cstring>
#include <string>

#include "orbit/state.h"
#include "platform/clock.h"
#include "realtime/state.h"
#include "screen/report_frame.h"
#include "screen/report_state.h"
#include "screen/run_state.h"

namespace realtime {
namespace {}  // namespace

// Rounded, not truncated: two instants of whole seconds differ by a whole
// number of seconds only up to the JulianDay's resolution (some 40 us), and
// truncating that lost a second about every other time. An epoch beyond the
// 32-bit range of seconds (some 68 years away) is held at its end instead of
// wrapping.
std::int32_t offset_seconds(timecal::JulianDay epoch, timecal::JulianDay now) {
    const double s = std::round((epoch - now) * 86400.0);
    if (!(s > -2147483648.0)) return INT32_MIN;
    if (!(s < 2147483647.0)) return INT32_MAX;
    return static_cast<std::int32_t>(s);
}

namespace {

void copy24(const std::string& clock, char (&text)[25]) {
    std::memset(text, 0, sizeof text);
    std::memcpy(text, clock.data(), clock.size() < 24 ? clock.size() : 24);
}

}  // namespace

void start_display(std::int64_t& displayed, std::int32_t& offset, char* epoch_text, std::int16_t& status,
                   char& mode_letter, PassWindows& windows) {
    windows.fill(PassWindow{});
    mode_letter = ' ';
    shell::RunState = shell::RunGoing;
    reports::ScreenLineCount = 1;
    orbit::ModelStep = 0.0;
    offset = 0;
    timecal::JulianDay epoch = 0.0;
    reports::enter_epoch(epoch, epoch_text, status);
    if (shell::RunState == shell::RunStop) return;
    displayed = platform::clock_seconds();
    orbit::ModelTime = julian_day_of(displayed);
    offset = offset_seconds(epoch, orbit::ModelTime);
}

timecal::JulianDay julian_day_of(std::int64_t seconds) { return timecal::julian_day_at(seconds); }

std::int64_t displayed_now() { return platform::clock_seconds() + TimeOffset; }

double calendar_year_of(std::int64_t seconds) {
    return static_cast<double>(platform::utc_fields(seconds).tm_year) + 1900.0;
}

void utc_text(std::int64_t seconds, char (&text)[25]) {
    copy24(platform::clock_text(platform::utc_fields(seconds)), text);
}

void local_text(std::int64_t seconds, char (&text)[25]) {
    copy24(platform::clock_text(platform::local_fields(seconds)), text);
}

}  // namespace realtime
