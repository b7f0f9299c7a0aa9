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

// ... and its parts under the names the screens use.
inline timecal::JulianDay& ModelTime = DefaultModel.time;
inline double& ModelStep = DefaultModel.step;
inline orbit::PreparedElementsRecord& PreparedElements = DefaultModel.elements;
inline orbit::Vec3& AttitudeVector = DefaultModel.attitude;
inline orbit::SatStateRecord& SatState = DefaultModel.state;
inline orbit::ObserverSite& CurrentObserver = DefaultModel.observer;
inline timecal::JulianDay& YearStartJulianDay = DefaultModel.year_start;
inline double& YearStartSiderealAngle = DefaultModel.year_start_angle;
inline std::int16_t& SearchDirection = DefaultModel.search.direction;
inline timecal::JulianDay& SearchStart = DefaultModel.search.start;
inline timecal::JulianDay& PerigeeTime = DefaultModel.search.perigee_time;
inline std::int16_t& SearchResumed = DefaultModel.search.resumed;
inline std::int16_t& SkipRevolution = DefaultModel.search.skip_revolution;
inline std::int16_t& RisePlaced = DefaultModel.search.rise_placed;
inline std::uint64_t& SearchPropagations = DefaultModel.search.propagations;

// The default model made anew: the home station, the run's engine, nothing
// else set.
void reset_default_model();

}  // namespace screen
