// Cost of one refresh of a real-time display line, in ns: a group member's
// elements prepared for the instant, propagated and turned into its line
// (the multi-satellite display does this for every member at every refresh).
#include <benchmark/benchmark.h>

#include <cstring>

#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "realtime/group_line.h"

namespace {

// UO-11 on 20 January 2018, seen from 52 N, 1 W.
data::SatRecord make_satellite() {
    data::SatRecord r{};
    std::strcpy(r.name, "UO-11");
    r.epoch = 2458139.20748358;
    r.inclination = 97.6694;
    r.raan = 63.0532;
    r.eccentricity = 0.0008022;
    r.argPerigee = 197.3881;
    r.meanAnomaly = 162.7059;
    r.meanMotion = 14.82974769;
    r.drag = 0.00000070;
    r.stabType = 1;
    return r;
}

void BM_GroupLineRefresh(benchmark::State& state) {
    const data::SatRecord rec = make_satellite();
    orbit::Model m(orbit::Station{52.0, 1.0});
    orbit::set_observer(m, 52.0, 1.0, 100.0, 2018.0);
    double t = rec.epoch + 1.0;
    char mode = ' ';
    for (auto _ : state) {
        m.time = t;
        orbit::prepare_elements(m, rec);
        orbit::propagate(m, orbit::Full, rec);
        const realtime::GroupLine line = realtime::evaluate_group_line(m, rec, mode);
        benchmark::DoNotOptimize(realtime::format_group_line(line, rec.name, sizeof rec.name));
        t += 1.0 / 86400.0;
    }
}
BENCHMARK(BM_GroupLineRefresh);

}  // namespace
