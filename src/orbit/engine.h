// The orbit engines behind one seam: the classic model (the default, whose
// every line is kept) and SGP4/SDP4, the model the published element sets
// are fitted for. A model holds its engine; prepare_elements and propagate
// dispatch on it, and the pass search refines on the chosen engine's
// positions.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "data/omm.h"
#include "data/records.h"
#include "orbit/sgp4.h"

namespace orbit {

enum class Engine : int { Classic = 0, Sgp4 = 1 };

// "classic" or "sgp4", as options and settings name them; false for any
// other text (engine left as it was).
bool engine_named(std::string_view text, Engine& engine);

// The SGP4 satellite of a model: initialised from the record's elements
// (so an edited set takes effect) with B* from the companion set of the
// same catalogue number and epoch, or 0 when there is none.
struct Sgp4Slot {
    bool ready = false;
    int init_status = sgp4::Ok;     // of the initialisation
    int status = sgp4::Ok;          // of the last propagation
    double propagated_at = 0.0;     // Julian day of the last propagation (none while not ready)
    sgp4::MeanElements elements{};  // what `satellite` was initialised from
    sgp4::Satellite satellite{};
    sgp4::TemeState teme{};         // of the last propagation that gave one
};

// B* (1/earth radii) of the record from the companion sets, false when
// none has its catalogue number and epoch.
bool companion_bstar(const std::vector<data::OmmRecord>* companion, const data::SatRecord& rec, double& bstar);

}  // namespace orbit
