// What an orbit engine does behind the model's seam. Each engine is one
// table of these (orbit/engine.cpp, the one place that knows the engines);
// a model points at its engine's table, and the element preparation,
// propagation, sun geometry and pass searches call through it. A new
// engine is a new table there, and nothing else asks which engine runs.
#pragma once

#include <cstdint>

#include "time/julian.h"

namespace data {
struct SatRecord;
}

namespace orbit {

struct Model;
struct SearchControl;
struct PassPair;
struct Vec3;

// Modes of propagate.
enum PropagateMode : int {
    LookAnglesOnly = 0,  // range, elevation, azimuth again from the stored range vector
    Full = 1,            // advance, propagate, full look angles
    Fast = 2,            // advance, propagate, range vector and horizon product only
};

struct EngineOps {
    // Shown beside the main menu; nullptr for the program's own engine,
    // whose menu stays as it always was.
    const char* label;
    // B* comes from the companion file of the satellite file.
    bool reads_companion;
    // The engine can lose a satellite at an instant (decay, a set it cannot
    // compute): a report checks the set at its start time first.
    bool loses_satellites;
    // The observer stands on the WGS-84 ellipsoid (else the classic earth model).
    bool wgs84_site;
    // Propagations one pass search may take (orbit/search_rules.h).
    std::uint64_t search_work_limit;
    // The engine's part of prepare_elements, after the classic preparation.
    void (*prepare)(Model& m, const data::SatRecord& rec);
    // propagate's Full and Fast modes.
    void (*propagate)(Model& m, int mode, const data::SatRecord& rec);
    // Cosine of the angle between the sun (sun vector, inertial; its
    // length distance) and the satellite, seen from the earth's centre.
    double (*sun_satellite_cosine)(const Model& m, const data::SatRecord& rec, const Vec3& sun, double distance);
    // find_crossing and next_pass (orbit/pass_search.h).
    int (*find_crossing)(Model& m, const data::SatRecord& rec, const SearchControl& ctl);
    int (*next_pass)(Model& m, const data::SatRecord& rec, timecal::JulianDay& now, PassPair& pass,
                     std::int64_t& aos_clock, std::int64_t& los_clock, std::int64_t clock_now,
                     const SearchControl& ctl);
};

}  // namespace orbit
