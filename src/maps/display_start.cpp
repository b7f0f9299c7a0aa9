#include "maps/display_start.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/tables.h"
#include "orbit/observer.h"
#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "reports/report_start.h"
#include "reports/rotor.h"
#include "time/julian.h"

namespace maps {

std::int32_t time_offset_for_epoch(timecal::JulianDay epoch) {
    const double seconds = (epoch - timecal::julian_day_at(platform::clock_seconds())) * 86400.0;
    // An epoch beyond the 32-bit range of seconds is held at its edge.
    if (!(seconds > -2147483647.0)) return -2147483647;
    if (seconds > 2147483647.0) return 2147483647;
    return static_cast<std::int32_t>(std::trunc(seconds));
}

std::int32_t displayed_instant(std::int32_t time_offset) {
    return static_cast<std::int32_t>(platform::clock_seconds() + time_offset);
}

timecal::JulianDay displayed_julian_day(std::int32_t t) { return timecal::julian_day_at(t); }

void set_reference_year_of(std::int32_t t) {
    const std::tm fields = platform::utc_fields(t);
    orbit::year_start_julian_day(static_cast<double>(fields.tm_year) + 1900.0);
}

void instant_text(std::int32_t t, char (&text)[32]) {
    const std::string s = platform::clock_text(platform::utc_fields(t));
    std::snprintf(text, sizeof text, "%s", s.c_str());
}

void wait_for_update(std::int64_t until_seconds, int until_hundredths) {
    while (!platform::key_waiting()) {
        const platform::ClockReading now = platform::clock_now();
        if (now.seconds > until_seconds || (now.seconds == until_seconds && now.hundredths >= until_hundredths))
            return;
        platform::idle();
    }
}

int next_satellite_slot(int index, int direction) {
    int k = index;
    for (int n = 0; n < data::SatSlots; ++n) {
        k = (k + direction + data::SatSlots) % data::SatSlots;
        if (data::SatTable[static_cast<std::size_t>(k)].name[0] != 0) return k;
    }
    return index;
}

bool start_rotor_tracking(radio::StationLinks& links) {
    if (!reports::station_has_rotor(data::Qth)) return false;
    reports::LastRotorAzimuth = -999.0;
    reports::LastRotorElevation = -999.0;
    reports::RotorInterrupt = reports::rotor_interrupt_of(data::Qth);
    links.follower.forget();
    // Connected and the table cleared on the link's thread; a link that
    // cannot be made ends the tracking at the next update.
    const platform::ClockReading now = platform::clock_now();
    links.rotor.start(now.seconds * 1000 + now.hundredths * 10);
    return true;
}

bool select_display_satellite(data::SatRecord& rec) { return reports::select_report_satellite(rec, false); }

}  // namespace maps
