/*
 * Keeps the real-time displays' instant as the platform clock plus a signed offset in seconds. The
 * offset is derived once from an entered epoch by offset_for_epoch and added back at each update
 * by displayed_instant. That one seconds value then feeds the Julian-day, calendar-year and
 * clock-text conversions, and offset_notice turns a non-zero offset into a status line. Rotor
 * tracking is begun by start_rotor_tracking, which resets the shared last-pointing values, and is
 * advanced at each update by follow_with_rotor.
 */
#include "screen/display_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "data/tables.h"
#include "orbit/observer.h"
#include "platform/clock.h"
#include "screen/default_model.h"
#include "screen/engine_choice.h"
#include "screen/rotor.h"

namespace screen {
namespace {

// Zero-fills first, so byte 24 is always the terminator and text shorter than 24 characters is
// followed by zeros.
void copy24(const std::string& clock, char (&text)[25]) {
    std::memset(text, 0, sizeof text);
    std::memcpy(text, clock.data(), clock.size() < 24 ? clock.size() : 24);
}

}  // namespace

std::int64_t offset_seconds(timecal::JulianDay epoch, timecal::JulianDay now) {
    // Days become seconds: a difference of 0.5 day gives 43200, and rounding keeps a difference of
    // 43199.9999 seconds at 43200.
    const double s = std::round((epoch - now) * 86400.0);
    if (std::isnan(s)) return 0;
    // Far beyond any year a model can reach; keeps the conversion defined.
    constexpr double Bound = 1e15;
    return static_cast<std::int64_t>(std::clamp(s, -Bound, Bound));
}

std::int64_t offset_for_epoch(timecal::JulianDay epoch) {
    // Now goes through julian_day_of, the same conversion the displays use, so both sides of the
    // difference come from one conversion.
    return offset_seconds(epoch, julian_day_of(platform::clock_seconds()));
}

std::int64_t displayed_instant(std::int64_t offset) { return platform::clock_seconds() + offset; }

namespace {

// "16 s", "12 min 5 s", "3 h 12 min", "2 d 3 h": two units at most.
std::string span_text(std::int64_t seconds) {
    struct Unit {
        std::int64_t seconds;
        const char* name;
    };
    static constexpr Unit units[] = {{86400, "d"}, {3600, "h"}, {60, "min"}, {1, "s"}};
    std::string text;
    int shown = 0;
    // Example with 3725 seconds: days are 0 and skipped, hours give "1 h" and leave 125, minutes
    // give "1 h 2 min" and leave 5, and the second unit shown ends the loop.
    for (const Unit& u : units) {
        const std::int64_t n = seconds / u.seconds;
        // Leading zero units are skipped without counting, but once a unit has been shown a zero
        // unit still counts toward the two. So 3605 gives "1 h", not "1 h 5 s".
        if (n == 0 && shown == 0) continue;
        seconds %= u.seconds;
        if (n != 0) text += (text.empty() ? "" : " ") + std::to_string(n) + " " + u.name;
        if (++shown == 2) break;
    }
    return text;
}

}  // namespace

std::string offset_notice(std::int64_t offset) {
    if (offset == 0) return {};
    // Far beyond any epoch a display takes; kept clear of overflow.
    const std::int64_t far = std::min<std::int64_t>(offset < 0 ? -(offset + 1) + 1 : offset, 999999LL * 86400);
    // Example: offset -90 gives "Display 1 min 30 s behind the clock, rotor and radio follow it: n
    // = now".
    return "Display " + span_text(far) + (offset < 0 ? " behind" : " ahead of") +
           " the clock, rotor and radio follow it: n = now";
}

timecal::JulianDay julian_day_of(std::int64_t seconds) { return timecal::julian_day_at(seconds); }

double calendar_year_of(std::int64_t seconds) {
    // tm_year counts years from 1900, hence the addition; the year comes back as a whole number in
    // a double.
    return static_cast<double>(platform::utc_fields(seconds).tm_year) + 1900.0;
}

// The UTC calendar year of the instant is handed to orbit::year_start_julian_day for the shared
// DefaultModel.
void set_reference_year_of(std::int64_t seconds) { orbit::year_start_julian_day(screen::DefaultModel, calendar_year_of(seconds)); }

void utc_text(std::int64_t seconds, char (&text)[25]) { copy24(platform::clock_text(platform::utc_fields(seconds)), text); }

void local_text(std::int64_t seconds, char (&text)[25]) {
    copy24(platform::clock_text(platform::local_fields(seconds)), text);
}

void instant_text(std::int64_t seconds, char (&text)[32]) {
    const std::string s = platform::clock_text(platform::utc_fields(seconds));
    // snprintf keeps at most 31 characters and always terminates, so a long clock text cannot
    // overrun the 32-byte buffer.
    std::snprintf(text, sizeof text, "%s", s.c_str());
}

std::int64_t clock_milliseconds() {
    const platform::ClockReading now = platform::clock_now();
    // Hundredths times 10 give milliseconds, so the value moves in 10 ms steps: 5 seconds and 37
    // hundredths give 5370.
    return now.seconds * 1000 + now.hundredths * 10;
}

bool start_rotor_tracking(radio::StationLinks& links) {
    // Nothing is changed for a station without a rotor, so the caller can show NoRotorMessage with
    // its state as it was.
    if (!reports::station_has_rotor(data::Qth)) return false;
    // -999 lies outside every real azimuth and elevation.
    reports::LastRotorAzimuth = -999.0;
    reports::LastRotorElevation = -999.0;
    reports::RotorInterrupt = reports::rotor_interrupt_of(data::Qth);
    reports::RotorLinkMessage.clear();
    links.follower.forget();
    links.follower.engine = run_engine();
    links.rotor.start(clock_milliseconds());
    return true;
}

void follow_with_rotor(radio::StationLinks& links, const data::SatRecord& rec, const orbit::SatStateRecord& state,
                       std::int64_t displayed, bool due) {
    if (!links.rotor.on()) return;
    // With planning on, the route is followed at every update whether due or not; without it, only
    // updates marked due may point the rotor.
    if (links.settings.planning)
        radio::follow_route(links, data::Qth, rec, {state.azimuth, state.elevation}, displayed,
                            reports::LastRotorAzimuth, reports::LastRotorElevation, clock_milliseconds());
    else if (due)
        radio::point_if_moved(links, state.azimuth, state.elevation, false, reports::LastRotorAzimuth,
                              reports::LastRotorElevation, clock_milliseconds());
}

}  // namespace screen
