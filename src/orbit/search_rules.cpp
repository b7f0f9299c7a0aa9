/*
 * Implements the rules every pass search shares: polling the caller's optional stop and key
 * callbacks, bounding a search in days and in propagations, turning Julian days into clock
 * seconds, and putting the model back at the caller's instant when a search stops early or finds
 * that the satellite never rises.
 */
#include "orbit/search_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbit/elements.h"

namespace orbit::search {

namespace {
// Seconds beyond which a clock time means nothing (over 30000 years); also
// keeps the cast below defined.
constexpr double ClockSpan = 1e12;
}  // namespace

// A callback that tests false counts as no request, so a control with none set never stops or sees
// a key.
bool stopped(const SearchControl& ctl) { return ctl.stop_requested && ctl.stop_requested(); }
bool key_waiting(const SearchControl& ctl) { return ctl.key_waiting && ctl.key_waiting(); }

bool key_interrupts(const SearchControl& ctl) {
    if (!key_waiting(ctl)) return false;
    // Without return_on_key the waiting key goes to the handler, if there is one, and the search
    // goes on.
    if (ctl.return_on_key) return true;
    if (ctl.handle_key) ctl.handle_key();
    return false;
}

double search_limit(const Model& m) {
    const double n = m.elements.mean_motion;
    // Example: 0.2 rev/day gives 10 / 0.2 = 50 days. A mean motion that is zero, negative or NaN
    // fails the test and keeps the day bound.
    if (n > 0.0) return std::max(SearchLimitDays, SearchLimitRevolutions / n);
    return SearchLimitDays;
}

std::uint64_t work_limit(const Model& m) { return m.engine->search_work_limit; }

bool engine_lost(const Model& m) { return m.sgp4.ready && m.sgp4.status != sgp4::Ok; }

bool beyond_limit(const Model& m, timecal::JulianDay t) {
    return !(std::fabs(t - m.search.start) <= search_limit(m)) ||
           m.search.propagations - m.search.first_propagation > work_limit(m);
}

std::int64_t clock_at(timecal::JulianDay t, timecal::JulianDay now, std::int64_t clock_now) {
    // Flooring rounds toward the earlier second: half a day from now gives 43200 s.
    const double seconds = std::floor((t - now) * 86400.0);
    // An instant that is no number has no clock time: as far as never.
    if (std::isnan(seconds)) return std::numeric_limits<std::int64_t>::max();
    return clock_now + static_cast<std::int64_t>(std::clamp(seconds, -ClockSpan, ClockSpan));
}

void return_to(Model& m, timecal::JulianDay now, const data::SatRecord& rec) {
    m.step = 0.0;
    m.time = now;
    prepare_elements(m, rec);
}

int never_rises(Model& m, const data::SatRecord& rec, timecal::JulianDay now, PassPair& pass,
                std::int64_t& aos_clock, std::int64_t& los_clock) {
    // The same "never" value that clock_at gives to a time that is not a number.
    pass = {NoPassTime, NoPassTime};
    aos_clock = std::numeric_limits<std::int64_t>::max();
    los_clock = aos_clock;
    return_to(m, now, rec);
    return PassNeverRises;
}

}  // namespace orbit::search
