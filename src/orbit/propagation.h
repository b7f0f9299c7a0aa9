// Propagation: the satellite moved to the model's time (advanced first by
// its step), its earth-fixed position, the sidereal angle, and the look
// angles from the model's observer.
#pragma once

#include "orbit/state.h"
#include "data/records.h"

namespace orbit {

// Needs prepare_elements for the same record and an observer. Modes other
// than 1 and 2 (orbit/engine_ops.h) act as mode 0; modes 1 and 2 run on the
// model's engine.
void propagate(Model& m, int mode, const data::SatRecord& rec);

// Modes 1 and 2 on the classic engine.
void propagate_classic(Model& m, int mode, const data::SatRecord& rec);

struct KeplerSolution {
    double eccentric_anomaly;  // rad
    double cos_e, sin_e, d;    // of the last pass: cos E, sin E, 1 - e cos E, before its correction
    int iterations;
    bool capped;               // stopped at constants::KeplerIterationCap without converging
};

// E - e sin E = M by Newton's method with corrections clamped to 0.5 rad,
// started from atan2(sin M, cos M - e).
KeplerSolution solve_kepler(double mean_anomaly, double e);

}  // namespace orbit
