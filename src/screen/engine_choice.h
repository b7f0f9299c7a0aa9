// The orbit engine of a run: chosen on the command line (-e, --engine) or by
// the setting KORMELIN_ENGINE, then set up for every model the run makes.
#pragma once

#include <string>
#include <vector>

#include "orbit/state.h"

namespace screen {

// The engine and companion sets of the run, as start_engine set them: every
// model the screens and tools make is given them (home_model).
orbit::EngineChoice run_engine();

// Makes `engine` the run's engine (run_engine(), the default model). For
// SGP4 the companion file of the satellite file is read: B* comes from it.
// `note` receives, for SGP4, the satellites that have no companion set of
// their catalogue number and epoch (they run with B* = 0), or is empty.
// Non-zero when the companion file exists but cannot be read (error says why).
int start_engine(orbit::Engine engine, std::string& note, std::string& error);

}  // namespace screen
