// The start of the single-satellite reports: satellite and observer
// selection with their checks, the epoch's reference year, the decayed
// refusal, and what a pass search that finds nothing means to a report.
#pragma once

#include <string>

#include "data/records.h"
#include "orbit/state.h"
#include "screen/report_run.h"

namespace reports {

// The refusals more than one report gives, in their words.
constexpr const char* MeanMotionInvalid = "Satellite's mean motion is invalid for this algorithm";
constexpr const char* SatelliteDecayed = "Satellite is decayed";
constexpr const char* ChooseValidSatellite = "Please choose a valid satellite, press key to try again";

// The screen that refuses a choice: the reason (nullptr: none), what to do,
// and a key.
void refuse_choice(const char* reason, const char* request);

// A mean motion strictly between 0.99 and 1.01 rev/day: a geostationary
// satellite, whose pass search and common visibility never end.
bool in_geostationary_band(const data::SatRecord& rec);
// Satellite menu until a usable slot is chosen; false when the user quit.
// With check_mean_motion, mean motions strictly between 0.99 and 1.01
// rev/day are refused as well.
bool select_report_satellite(data::SatRecord& rec, bool check_mean_motion);
// City menu for rec (Enter: the station) until a usable choice; makes it
// the observer of the screen's model and of the run. False when the user quit.
bool select_report_observer(ReportRun& run, orbit::Model& m, data::SatRecord& rec);
// The station or a city as observer of the report: the model's (with the
// sidereal reference of `year`) and the run's (its name for the titles).
void observe_station(ReportRun& run, orbit::Model& m, double year);
void observe_city(ReportRun& run, orbit::Model& m, const data::CityRecord& city, double year);
// The calendar year of the clock, the screens' reference until an epoch is entered.
double clock_year();
// year_start_julian_day for the year in characters 6 to 9 of the epoch text.
void set_reference_year(orbit::Model& m, const char* epoch_text);
// The decayed message with its key (prepared elements of the model); true
// when the satellite is decayed.
bool refuse_decayed(ReportRun& run, const orbit::Model& m);
// Elements the model cannot compute with (orbit::element_fault), or a mean
// motion prepared at the model time that is not above 0: the message
// (with a key, or into the batch sink); true when refused.
// Call after prepare_elements. Every report refuses through this one check.
bool refuse_unusable(ReportRun& run, const orbit::Model& m, const data::SatRecord& rec);
// Why a report cannot start at (or go on to) instant t: it lies outside
// the model years; empty when it can.
std::string epoch_reason(double t);
// Why a model's elements (prepared at its time) cannot be used, its time
// included; empty when they can.
std::string unusable_reason(const orbit::Model& m, const data::SatRecord& rec);
// A report that has moved on to `instant` with the model (elements
// prepared at its time): false, the reason said, when it cannot go on
// there (past a batch run's limits or the model years, or elements that
// drag has taken out of what the model computes with).
bool report_goes_on(ReportRun& run, const orbit::Model& m, const data::SatRecord& rec, double instant);
// Real-time displays on the SGP4 engine: the reports' refusal, on the
// screen, when the engine cannot compute the satellite at t (decayed, or
// elements the model does not take); m is left prepared at t. The classic
// engine's displays show what its model gives, as they always did.
bool refuse_lost_satellite(orbit::Model& m, const data::SatRecord& rec, double t);
// What F and G show in place of the numbers of a satellite the SGP4 engine
// has no position for (orbit::search::engine_lost).
const char* lost_position_text(const orbit::Model& m);
// After find_crossing with m: false when the report cannot go on (user
// stop, or no crossing to be found, which is reported).
bool crossing_usable(ReportRun& run, const orbit::Model& m, int status);

}  // namespace reports
