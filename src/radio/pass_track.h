// A pass as the rotator and the radio need it: AOS and LOS on the clock
// and the look angles and range rate at steps between them, from the
// orbit model of the station and the satellite.
#pragma once

#include <cstdint>
#include <vector>

#include "data/records.h"
#include "orbit/state.h"
#include "radio/route_plan.h"

namespace radio {

struct PassSample {
    std::int64_t clock = 0;  // seconds since 1970, UTC
    LookAngles sky;
    double range_rate = 0.0;  // km/s
};

struct PassTrack {
    std::int64_t aos_clock = 0, los_clock = 0;
    std::vector<PassSample> samples;  // from AOS to LOS, the LOS included
};

// A model of the satellite seen from the station at this clock instant on
// the given engine: observer, attitude, elements and a full propagation.
orbit::Model station_model(const data::QthRecord& station, orbit::EngineChoice engine, const data::SatRecord& rec,
                           std::int64_t clock);

// The look angles and range rate at this clock instant (the model moved there).
PassSample sample_at(orbit::Model& m, const data::SatRecord& rec, std::int64_t clock);

// The pass in progress at `clock`, or the next one, sampled every `step`
// seconds. False when the satellite has no pass within the search bound
// (it never rises, or is synchronous).
bool find_pass_track(const data::QthRecord& station, orbit::EngineChoice engine, const data::SatRecord& rec,
                     std::int64_t clock, int step, PassTrack& track);

}  // namespace radio
