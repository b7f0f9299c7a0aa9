#include "orbit/step_search.h"

#include <algorithm>
#include <cmath>

#include "orbit/elements.h"
#include "orbit/propagation.h"
#include "orbit/search_rules.h"

namespace orbit {

double elevation_at(Model& m, const data::SatRecord& rec, timecal::JulianDay t) {
    m.time = t;
    m.step = 0.0;
    prepare_elements(m, rec);
    propagate(m, Full, rec);
    return m.state.elevation;
}

timecal::JulianDay first_above(Model& m, const data::SatRecord& rec, timecal::JulianDay below,
                               timecal::JulianDay above) {
    while (std::fabs(above - below) > StepSearchResolution) {
        const timecal::JulianDay mid = below + (above - below) * 0.5;
        if (elevation_at(m, rec, mid) >= 0.0) above = mid;
        else below = mid;
    }
    return above;
}

timecal::JulianDay last_above(Model& m, const data::SatRecord& rec, timecal::JulianDay above,
                              timecal::JulianDay below) {
    while (below - above > StepSearchResolution) {
        const timecal::JulianDay mid = above + (below - above) * 0.5;
        if (elevation_at(m, rec, mid) >= 0.0) above = mid;
        else below = mid;
    }
    return above;
}

int pass_by_steps(Model& m, const data::SatRecord& rec, timecal::JulianDay t0, PassInProgress in_progress,
                  const SearchControl& ctl, PassPair& pass) {
    const bool up = elevation_at(m, rec, t0) >= 0.0;
    const double n = m.elements.mean_motion;
    const double h = StepSearchFraction / n;
    const double limit = std::max(SearchLimitDays, SearchLimitRevolutions / n);
    timecal::JulianDay t = t0;
    // One step taken: CrossingFound while the search may go on.
    const auto stepped = [&](timecal::JulianDay to) -> int {
        t = to;
        if (search::key_interrupts(ctl)) return SearchInterrupted;
        if (search::stopped(ctl)) return SearchStopped;
        // Where the engine has lost the satellite (decayed) there is no pass to step to.
        if (search::engine_lost(m)) return SearchLimitReached;
        if (!(std::fabs(t - t0) <= limit)) return SearchLimitReached;
        return CrossingFound;
    };
    int status = CrossingFound;
    if (up && in_progress == PassInProgress::FromItsRise) {
        while (elevation_at(m, rec, t - h) >= 0.0)
            if ((status = stepped(t - h)) != CrossingFound) return status;
        pass.aos = first_above(m, rec, t - h, t);
    } else {
        if (up) {
            // Past the set of the pass reported already.
            while (elevation_at(m, rec, t + h) >= 0.0)
                if ((status = stepped(t + h)) != CrossingFound) return status;
        }
        while (elevation_at(m, rec, t + h) < 0.0)
            if ((status = stepped(t + h)) != CrossingFound) return status;
        pass.aos = first_above(m, rec, t, t + h);
    }
    // The set from t0 when the pass is in progress there: the steps from
    // the rise fall between the ones that went back, and an elevation that
    // dips below the horizon between them (positions of a set near decay)
    // would give a pass that ended before t0, and a caller moving on from
    // its set would stand still.
    t = std::max(pass.aos, t0);
    while (elevation_at(m, rec, t + h) >= 0.0)
        if ((status = stepped(t + h)) != CrossingFound) return status;
    pass.los = last_above(m, rec, t, t + h);
    m.time = pass.los;
    m.step = 0.0;
    return CrossingFound;
}

}  // namespace orbit
