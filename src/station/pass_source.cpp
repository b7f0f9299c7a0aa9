#include "station/pass_source.h"

#include <algorithm>
#include <cmath>

#include "orbit/look_angles.h"
#include "radio/pass_follower.h"
#include "radio/pass_track.h"
#include "orbit/elements.h"
#include "orbit/propagation.h"
#include "time/julian.h"

namespace station {
namespace {

double elevation_at(orbit::Model& m, const data::SatRecord& rec, std::int64_t clock) {
    m.time = timecal::julian_day_at(clock);
    m.step = 0.0;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    return m.state.elevation;
}

// The search's crossing is found to some seconds; the horizon crossing
// near it to the second. `rising` tells which way the elevation goes.
std::int64_t refined_crossing(orbit::Model& m, const data::SatRecord& rec, std::int64_t guess, bool rising) {
    constexpr int Reach = 120;
    const auto above = [&](std::int64_t t) { return elevation_at(m, rec, t) >= 0.0; };
    std::int64_t lo = guess - Reach, hi = guess + Reach;
    // The whole second before which the satellite is on the one side and
    // from which on the other, nearest the guess.
    std::int64_t found = guess;
    bool have = false;
    for (std::int64_t d = 0; d <= Reach && !have; ++d) {
        for (std::int64_t t : {guess - d, guess + d}) {
            if (t - 1 < lo || t > hi) continue;
            if (above(t - 1) != rising && above(t) == rising) {
                found = t;
                have = true;
                break;
            }
        }
    }
    // The crossing lies in (found - 1, found]: its time truncated to the
    // second, as the reports write times.
    return have ? found - 1 : guess;
}

}  // namespace

std::vector<PassData> passes_between(const data::QthRecord& station, orbit::EngineChoice engine,
                                     const data::SatRecord& rec, std::int64_t from, std::int64_t to) {
    std::vector<PassData> passes;
    std::int64_t search = from;
    std::int64_t last_los = from - 1;
    // A search from just after a LOS may find that pass again; the next
    // pass is one that rises after the LOS of the last. The count bounds a
    // satellite that passes every few minutes (it cannot reach it in a day).
    for (int guard = 0; guard < 2000 && search < to; ++guard) {
        radio::PassTrack track;
        // The track's own samples are not needed: one step spans the pass.
        if (!radio::find_pass_track(station, engine, rec, search, 86400, track)) break;
        if (track.aos_clock >= to) break;
        search = std::max(search, track.los_clock) + radio::RouteStepSeconds;
        if (track.los_clock <= last_los || (!passes.empty() && track.aos_clock <= passes.back().los)) continue;
        last_los = track.los_clock;
        PassData p;
        {
            orbit::Model m = radio::station_model(station, engine, rec, track.aos_clock);
            p.aos = refined_crossing(m, rec, track.aos_clock, true);
            p.los = refined_crossing(m, rec, track.los_clock, false);
        }
        if (p.los <= p.aos) continue;
        SkyTracker sky(station, engine, rec, p.aos);
        for (std::int64_t t = p.aos; t <= p.los; ++t) p.samples.push_back(sky.at(t));
        passes.push_back(std::move(p));
    }
    return passes;
}

SkyTracker::SkyTracker(const data::QthRecord& station, orbit::EngineChoice engine, const data::SatRecord& rec,
                       std::int64_t clock)
    : rec_(rec), model_(std::make_unique<orbit::Model>(radio::station_model(station, engine, rec, clock))) {}

SkyTracker::~SkyTracker() = default;

SkySample SkyTracker::at(std::int64_t clock) {
    const radio::PassSample s = radio::sample_at(*model_, rec_, clock);
    SkySample out;
    out.clock = clock;
    out.azimuth = s.sky.azimuth;
    out.elevation = s.sky.elevation;
    out.range_rate = s.range_rate;
    out.range_km = model_->state.range;
    return out;
}

char SkyTracker::mode_letter() const {
    char letter = ' ';
    int warning = 0;
    orbit::mode_letter(*model_, orbit::orbit_phase(*model_), rec_, letter, warning);
    return letter;
}

}  // namespace station
