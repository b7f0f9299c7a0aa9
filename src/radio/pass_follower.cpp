#include "radio/pass_follower.h"

#include <algorithm>
#include <cstring>

namespace radio {

bool PassFollower::plan(const LinkSettings& settings, const data::QthRecord& station, const data::SatRecord& rec,
                        std::int64_t clock) {
    const std::string name(rec.name, strnlen(rec.name, sizeof rec.name));
    if (!ready_ && name == satellite_ && clock == failed_clock_) return false;
    if (name != satellite_) followed_los_ = std::numeric_limits<std::int64_t>::min();
    else if (ready_ && clock > pass_.los_clock) followed_los_ = pass_.los_clock;
    ready_ = false;
    satellite_ = name;
    // A search from just after a pass's LOS may find that pass again, its
    // LOS some seconds later (the satellite still on the horizon): the
    // rotator would point and park by turns. The next pass is one that
    // rises after the LOS of the one followed.
    std::int64_t from = clock;
    bool found = false;
    for (int tries = 0; tries < 8 && !found; ++tries) {
        if (!find_pass_track(station, engine, rec, from, RouteStepSeconds, pass_)) break;
        found = pass_.aos_clock > followed_los_;
        from = std::max(from, pass_.los_clock) + RouteStepSeconds;
    }
    if (!found) {
        failed_clock_ = clock;
        return false;
    }
    std::vector<LookAngles> sky;
    for (const PassSample& s : pass_.samples) sky.push_back(s.sky);
    route_ = plan_route(sky, settings.range, route_limits(settings, RouteStepSeconds));
    ready_ = !route_.points.empty();
    return ready_;
}

RotorAction PassFollower::next(const LinkSettings& settings, const data::QthRecord& station,
                               const data::SatRecord& rec, const LookAngles& sky, std::int64_t clock) {
    RotorAction a;
    const std::string name(rec.name, strnlen(rec.name, sizeof rec.name));
    if (ready_ && name == satellite_ && clock > pass_.los_clock && !parked_ && settings.park) {
        a.kind = RotorAction::Park;
        return a;
    }
    if (!ready_ || name != satellite_ || clock > pass_.los_clock) {
        if (!plan(settings, station, rec, clock)) return a;
    }
    if (clock < pass_.aos_clock - settings.lead_seconds) return a;
    a.kind = RotorAction::Point;
    if (clock < pass_.aos_clock) {
        a.at = route_.points.front();
        return a;
    }
    // The route's point at this instant says which turn (and whether the
    // swing is behind), the satellite where exactly.
    const std::size_t i = std::min(static_cast<std::size_t>((clock - pass_.aos_clock) / RouteStepSeconds),
                                   route_.points.size() - 1);
    a.at = route_position(route_, sky, route_.points[i].azimuth, settings.range);
    return a;
}

void PassFollower::sent(const RotorAction& action) {
    if (action.kind == RotorAction::Park) parked_ = true;
    if (action.kind == RotorAction::Point) parked_ = false;
}

}  // namespace radio
