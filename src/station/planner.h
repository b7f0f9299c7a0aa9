// The choice of passes: pure, passes in and a plan out. A pass is skipped
// when it never reaches its satellite's minimum elevation or never clears
// the horizon mask; where passes overlap the lower priority number wins,
// then the higher maximum elevation; a pass that starts before the rotator
// can come from the previous pass's end is shortened, or skipped when
// nothing of it is left. Every skip carries its reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "radio/route_plan.h"
#include "station/horizon_mask.h"
#include "station/pass_source.h"

namespace station {

struct Candidate {
    int satellite = 0;  // the configuration's entry
    int slot = 0;       // the satellite table's
    std::string name;
    std::int64_t catalog = 0;
    int priority = 1;
    double min_elevation = 0.0;
    PassData pass;
};

struct PlanSettings {
    HorizonMask mask;
    radio::RotorRange range;
    radio::RouteLimits limits;  // its turn rate moves the rotator between passes too
};

struct PlannedPass {
    Candidate candidate;
    std::int64_t aos = 0, los = 0;  // where the pass clears the mask (the horizon without one)
    std::int64_t work_start = 0;    // the AOS, or later for a shortened pass
    double max_elevation = 0.0;
    std::int64_t max_clock = 0;
    bool work = false;
    std::string reason;  // of a skip, or of a shortening
    radio::Route route;  // rotator angles, one every limits.step_seconds from `aos`
    // The sky's look angles of the route's points.
    std::vector<radio::LookAngles> sky;
};

// The plan in AOS order.
std::vector<PlannedPass> plan_passes(std::vector<Candidate> candidates, const PlanSettings& settings);

// The rotator's position for a planned pass at `clock` (from its pre-position
// before work_start to its last point), the satellite at `sky` then.
radio::LookAngles planned_position(const PlannedPass& pass, const PlanSettings& settings, const radio::LookAngles& sky,
                                   std::int64_t clock);

// Seconds the rotator needs from one position to another at the turn rate.
double travel_seconds(const radio::LookAngles& from, const radio::LookAngles& to, double turn_rate);

}  // namespace station
