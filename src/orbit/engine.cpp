#include "orbit/engine.h"

#include "orbit/elements.h"
#include "orbit/engine_search.h"
#include "orbit/look_angles.h"
#include "orbit/pass_search.h"
#include "orbit/propagation.h"
#include "orbit/search_rules.h"

namespace orbit {

namespace {

void no_preparation(Model&, const data::SatRecord&) {}

// The program's own model: the classic propagation and its step sequence
// of the pass search, which make the classic lines what they are.
constexpr EngineOps ClassicEngine{
    nullptr,
    false,
    false,
    false,
    SearchPropagationLimit,
    no_preparation,
    propagate_classic,
    classic_sun_satellite_cosine,
    find_crossing_classic,
    next_pass_classic,
};

// SGP4/SDP4 on the sets' own terms: the refined pass search on its positions.
constexpr EngineOps Sgp4Engine{
    "SGP4/SDP4",
    true,
    true,
    true,
    search::RefinedSearchPropagationLimit,
    prepare_sgp4,
    propagate_sgp4,
    sgp4_sun_satellite_cosine,
    find_crossing_refined,
    next_pass_refined,
};

}  // namespace

Model::Model(Station home, EngineChoice chosen)
    : station(home), engine(&engine_ops(chosen.engine)), companion(chosen.companion) {}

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

const char* engine_name(Engine engine) { return engine == Engine::Sgp4 ? "sgp4" : "classic"; }

const EngineOps& engine_ops(Engine engine) { return engine == Engine::Sgp4 ? Sgp4Engine : ClassicEngine; }

void use_engine(Model& m, EngineChoice chosen) {
    m.engine = &engine_ops(chosen.engine);
    m.companion = chosen.companion;
    m.sgp4 = {};
}

const char* engine_label(Engine engine) { return engine_ops(engine).label; }

bool engine_reads_companion(Engine engine) { return engine_ops(engine).reads_companion; }

bool engine_loses_satellites(const Model& m) { return m.engine->loses_satellites; }

}  // namespace orbit
