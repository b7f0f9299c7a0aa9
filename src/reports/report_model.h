// What the reports that hold their own orbit models share: an observer
// placed in a model with the epoch's sidereal reference, a screen page
// headed by the instant the report has reached.
#pragma once

#include "data/records.h"
#include "orbit/state.h"
#include "time/julian.h"

namespace reports {

// The calendar year in characters 6 to 9 of an epoch text (the text form
// DDMMMYYYY hhmmss).
double reference_year(const char* epoch_text);

// A fresh model for the record: the station as home, the position of
// `who` as observer with the sidereal reference of `year`, the attitude
// vector of an attitude-stabilised satellite.
void place_observer(orbit::Model& m, const data::SatRecord& rec, const data::CityRecord& who, double year);

// The record's name as a terminated text.
struct SatName {
    char text[17] = {};
    explicit SatName(const data::SatRecord& rec);
};

}  // namespace reports
