// The rotator over a planned pass: nothing until a lead time before AOS,
// then the AOS position, the route through the pass, and parking after
// LOS; the next pass is planned as soon as one has ended. Used by the
// displays and kormelin-rotor alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "data/records.h"
#include "radio/link_settings.h"
#include "radio/pass_track.h"
#include "radio/route_plan.h"

namespace radio {

struct RotorAction {
    enum Kind { None, Point, Park } kind = None;
    LookAngles at;  // rotator coordinates (Point)
};

// Look angles are sampled every few seconds for the route.
constexpr int RouteStepSeconds = 5;

// A position is worth sending when it moved by more than a degree, in
// azimuth or in elevation, from the last one sent.
inline bool moved_enough(const LookAngles& last, const LookAngles& now) {
    return std::fabs(now.azimuth - last.azimuth) > 1.0 || std::fabs(now.elevation - last.elevation) > 1.0;
}

class PassFollower {
public:
    // What the rotator should do at this clock instant with the satellite
    // at these sky look angles.
    RotorAction next(const LinkSettings& settings, const data::QthRecord& station, const data::SatRecord& rec,
                     const LookAngles& sky, std::int64_t clock);
    // The action was sent (a busy link sends it later).
    void sent(const RotorAction& action);
    void forget() { ready_ = false; parked_ = true; }
    bool ready() const { return ready_; }
    // The engine the pass is planned on: the owner sets the run's.
    orbit::EngineChoice engine;
    const PassTrack& pass() const { return pass_; }
    const Route& route() const { return route_; }

private:
    bool plan(const LinkSettings& settings, const data::QthRecord& station, const data::SatRecord& rec,
              std::int64_t clock);
    PassTrack pass_;
    Route route_;
    bool ready_ = false;
    std::string satellite_;
    // The clock second a plan for satellite_ found no pass: F asks every
    // 50 ms, and the same second gives the same answer.
    std::int64_t failed_clock_ = std::numeric_limits<std::int64_t>::min();
    bool parked_ = true;
    // The LOS of the pass of satellite_ followed last.
    std::int64_t followed_los_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace radio
