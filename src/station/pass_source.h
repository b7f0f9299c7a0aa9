// Everything the station asks of the orbit layer: the passes of a satellite
// over a window, and its look angles at an instant. One small file, so that
// a change of the orbit interface is met here alone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/records.h"
#include "orbit/state.h"

namespace station {

struct SkySample {
    std::int64_t clock = 0;  // seconds since 1970, UTC
    double azimuth = 0.0, elevation = 0.0;  // degrees
    double range_km = 0.0;
    double range_rate = 0.0;  // km/s, positive receding
};

struct PassData {
    std::int64_t aos = 0, los = 0;
    std::vector<SkySample> samples;  // every second from AOS to LOS, both included
};

// The passes whose LOS comes after `from` and whose AOS comes before `to`
// (a pass in progress at `from` included), in time order.
std::vector<PassData> passes_between(const data::QthRecord& station, orbit::EngineChoice engine,
                                     const data::SatRecord& rec, std::int64_t from, std::int64_t to);

// The satellite seen from the station, instant by instant.
class SkyTracker {
public:
    SkyTracker(const data::QthRecord& station, orbit::EngineChoice engine, const data::SatRecord& rec,
               std::int64_t clock);
    ~SkyTracker();
    SkySample at(std::int64_t clock);
    // The transponder mode letter the orbit phase gives at the last instant.
    char mode_letter() const;

private:
    data::SatRecord rec_;
    std::unique_ptr<orbit::Model> model_;
};

}  // namespace station
