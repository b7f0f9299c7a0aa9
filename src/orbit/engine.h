// The orbit engines behind one seam: the classic model (the default, whose
// every line is kept) and SGP4/SDP4. This is the one place that chooses
// between them: a model is made on its engine's table (orbit/engine_ops.h),
// and what the screens and tools need to know of an engine they ask here
// by what it does, never by which it is.
#pragma once

#include <string_view>
#include <vector>

#include "data/omm.h"
#include "data/records.h"
#include "orbit/sgp4_model.h"
#include "orbit/state.h"

namespace orbit {

// "classic" or "sgp4", as options and settings name them; false for any
// other text (engine left as it was).
bool engine_named(std::string_view text, Engine& engine);

// The name engine_named reads: "classic" or "sgp4".
const char* engine_name(Engine engine);

// The table of an engine.
const EngineOps& engine_ops(Engine engine);

// Puts a model on another engine (its SGP4 satellite, if any, forgotten).
void use_engine(Model& m, EngineChoice chosen);

// What the menu shows of the engine beside "Q = Quit": nullptr for the
// classic engine, whose menu stays as it was.
const char* engine_label(Engine engine);

// The engine takes B* from the companion file of the satellite file.
bool engine_reads_companion(Engine engine);

// A report on the model's engine checks the set at its start time (the
// engine may have lost the satellite there).
bool engine_loses_satellites(const Model& m);

}  // namespace orbit
