// Lists the passes of the satellites of a two-line file from one station
// with a chosen engine: "catalogue AOS culmination LOS" (Julian days, UTC),
// for the comparison with an independent program.
//
//   engine_passes FILE LATITUDE EAST_LONGITUDE HEIGHT_M START_JD DAYS ENGINE
//
// On the error output, the work of the pass searches (propagations per pass
// found, and the most one search took), for the benchmark.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/catalog_number.h"
#include "data/element_readers.h"
#include "data/omm.h"
#include "orbit/elements.h"
#include "orbit/engine.h"
#include "orbit/engine_search.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"

namespace {

// B* of every set of a two-line file, with its catalogue number and epoch.
std::vector<data::OmmRecord> companion_of(const char* path, const std::vector<data::SatRecord>& sets) {
    std::vector<data::OmmRecord> out;
    std::ifstream in(path);
    std::string line;
    std::size_t k = 0;
    while (std::getline(in, line) && k < sets.size()) {
        if (line.rfind("1 ", 0) != 0 || line.size() < 61) continue;
        data::OmmRecord r;
        data::alpha5_to_number(line.substr(2, 5), r.noradCatId);
        r.epoch = sets[k++].epoch;
        std::string b = line.substr(53, 8);
        const double mantissa = std::atof(("0." + b.substr(1, 5)).c_str());
        const int exponent = std::atoi(b.substr(6, 2).c_str());
        double value = mantissa;
        for (int i = 0; i < std::abs(exponent); ++i) value = exponent < 0 ? value / 10.0 : value * 10.0;
        r.bstar = b[0] == '-' ? -value : value;
        out.push_back(r);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: engine_passes FILE LAT EAST_LON HEIGHT_M START_JD DAYS classic|sgp4\n");
        return 2;
    }
    orbit::Engine engine{};
    if (!orbit::engine_named(argv[7], engine)) return 2;
    std::FILE* f = std::fopen(argv[1], "r");
    if (!f) return 1;
    std::vector<data::SatRecord> sets;
    for (;;) {
        data::SatRecord r{};
        const int status = data::read_nasa_set(f, r);
        if (status == data::EndOfInput) break;
        if (status == data::SetRead) sets.push_back(r);
    }
    std::fclose(f);
    const std::vector<data::OmmRecord> companion = companion_of(argv[1], sets);
    const double latitude = std::atof(argv[2]);
    const double west_longitude = -std::atof(argv[3]);
    const double height = std::atof(argv[4]);
    const double start = std::atof(argv[5]);
    const double end = start + std::atof(argv[6]);

    // A search that hands back a pass overlapping the one before (the
    // classic search, started again just after a LOS, finds the pass that
    // just ended) is a repeat: counted apart, not as a pass of its own.
    std::uint64_t passes = 0, propagations = 0, most = 0, repeats = 0, repeat_propagations = 0;
    for (const data::SatRecord& rec : sets) {
        orbit::Model m(orbit::Station{latitude, west_longitude}, {engine, &companion});
        orbit::set_observer(m, latitude, west_longitude, height, 2018.0);
        if (end < start) {  // one state: earth-fixed position (km) and elevation (deg) at START_JD
            m.time = start;
            orbit::prepare_elements(m, rec);
            orbit::propagate(m, orbit::Full, rec);
            std::printf("%.6f %.6f %.6f %.9f\n", m.state.position.x, m.state.position.y, m.state.position.z,
                        m.state.elevation);
            continue;
        }
        double t = start;
        double last_los = -1e300;  // of this satellite's last pass
        while (t < end) {
            m.time = t;
            m.step = 0.0;
            orbit::prepare_elements(m, rec);
            orbit::propagate(m, orbit::Full, rec);
            timecal::JulianDay now = 0.0;
            orbit::PassPair pass{orbit::PassSearchFromNow, 0.0};
            std::int64_t aos_clock = 0, los_clock = 0;
            const std::uint64_t before = m.search.propagations;
            const int status = orbit::next_pass(m, rec, now, pass, aos_clock, los_clock, 0, orbit::SearchControl{});
            const std::uint64_t cost = m.search.propagations - before;
            const bool repeat = status == orbit::PassFound && pass.aos < last_los;
            if (repeat) {
                ++repeats;
                repeat_propagations += cost;
            } else {
                propagations += cost;
                most = std::max(most, cost);
            }
            if (status != orbit::PassFound || pass.aos >= end) break;
            if (!repeat) ++passes;
            last_los = pass.los;
            const double culmination = orbit::culmination(m, rec, pass.aos, pass.los);
            std::printf("%lld %.10f %.10f %.10f\n", static_cast<long long>(data::catalog_number(rec)), pass.aos,
                        culmination, pass.los);
            // On, past this pass (the classic search may hand back the one
            // that just ended: then a minute later).
            t = pass.los > t ? pass.los + 0.5 / 86400.0 : t + 60.0 / 86400.0;
        }
    }
    std::fprintf(stderr,
                 "passes %llu search propagations %llu per pass %.1f most in one search %llu"
                 " repeated passes %llu (propagations %llu)\n",
                 static_cast<unsigned long long>(passes), static_cast<unsigned long long>(propagations),
                 passes > 0 ? static_cast<double>(propagations) / static_cast<double>(passes) : 0.0,
                 static_cast<unsigned long long>(most), static_cast<unsigned long long>(repeats),
                 static_cast<unsigned long long>(repeat_propagations));
    return 0;
}
