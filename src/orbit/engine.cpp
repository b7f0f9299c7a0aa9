#include "orbit/engine.h"

#include <cmath>

#include "data/catalog_number.h"

namespace orbit {

bool engine_named(std::string_view text, Engine& engine) {
    if (text == "classic") {
        engine = Engine::Classic;
        return true;
    }
    if (text == "sgp4") {
        engine = Engine::Sgp4;
        return true;
    }
    return false;
}

bool companion_bstar(const std::vector<data::OmmRecord>* companion, const data::SatRecord& rec, double& bstar) {
    bstar = 0.0;
    if (companion == nullptr) return false;
    const std::int64_t number = data::catalog_number(rec);
    if (number <= 0) return false;
    const data::OmmRecord* r = data::find_companion_record(*companion, number, rec.epoch);
    if (r == nullptr || !std::isfinite(r->bstar)) return false;
    bstar = r->bstar;
    return true;
}

}  // namespace orbit
