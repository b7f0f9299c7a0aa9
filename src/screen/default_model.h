// The orbit model the screens share, and the one place where models of the
// home station are made: the station from the station file's record, the
// engine and companion sets of the run (engine_choice.h).
#pragma once

#include <cstdint>

#include "data/records.h"
#include "orbit/state.h"
#include "time/julian.h"

namespace screen {

// The station record as a model is given it.
orbit::Station station_of(const data::QthRecord& qth);

// The home station (data::Qth) as a model is given it.
orbit::Station home_station();

// A new model of the home station on the run's engine.
orbit::Model home_model();

// The model the menu functions work on. It follows the home station: every
// screen::set_observer and reset_default_model gives it data::Qth anew.
inline orbit::Model DefaultModel{orbit::Station{}};

// The default model made anew: the home station, the run's engine, nothing
// else set.
void reset_default_model();

}  // namespace screen
