/*
 * Builds models of the home station from its record and the run's engine; reset_default_model
 * replaces the shared DefaultModel with a fresh one.
 */
#include "screen/default_model.h"

#include "data/tables.h"
#include "screen/engine_choice.h"

namespace screen {

orbit::Station station_of(const data::QthRecord& qth) { return orbit::Station{qth.latitude, qth.longitude}; }

orbit::Station home_station() { return station_of(data::Qth); }

orbit::Model home_model() { return orbit::Model(home_station(), run_engine()); }

void reset_default_model() { DefaultModel = home_model(); }

}  // namespace screen
