// Which element sets and sites the orbit model can compute with. Sets read
// from files can hold anything (a blank line read as zeros, NaN, a negative
// mean motion); such a set makes no orbit, and every search with it would
// run without end, so callers refuse it before computing.
#pragma once

#include "data/records.h"
#include "orbit/state.h"

namespace orbit {

// What is wrong with an element set; ElementsUsable when nothing is.
enum ElementFault : int {
    ElementsUsable = 0,
    EpochFault,         // not a number, or outside FirstModelYear..LastModelYear
    InclinationFault,   // not a number (import: outside 0 to below 360)
    RaanFault,          // not a number
    EccentricityFault,  // not a number, or outside 0 to below 1
    ArgPerigeeFault,    // not a number
    MeanAnomalyFault,   // not a number
    MeanMotionFault,    // not a number, or below MinMeanMotion (import: above MaxImportMeanMotion)
    DragFault,          // not a number
    BstarFault,         // SGP4's B* (from the companion) not a number, or so large its drag runs away
};

// Epoch years the model computes with: the sidereal polynomial, the
// calendar texts and the year-start reference all hold here.
constexpr int FirstModelYear = 1900;
constexpr int LastModelYear = 2099;
// 1 January 1900 00:00 and 1 January 2100 00:00.
constexpr double FirstModelDay = 2415020.5;
constexpr double EndModelDay = 2488069.5;

// Lowest mean motion (rev/day) of an orbit about the earth: a period of 100
// days (the Moon's is 27). Slower sets put the pass search's time bound of
// 10 revolutions out of reach.
constexpr double MinMeanMotion = 0.01;

// Highest mean motion (rev/day) an imported set may have, as the form takes.
constexpr double MaxImportMeanMotion = 17.5;

// The first fault of a set the model cannot compute with at all.
int element_fault(const data::SatRecord& rec);

// The same, with the import's ranges as well: mean motion at most
// MaxImportMeanMotion, inclination from 0 to below 360 degrees.
int import_element_fault(const data::SatRecord& rec);

// The value a fault is about, and its name ("error in Mean Motion").
double fault_value(const data::SatRecord& rec, int fault);
const char* fault_text(int fault);

// An instant the model computes with (inside the model years).
bool model_instant(double julian_day);

// Elements the model computes with, prepared at a model time it computes
// with to a mean motion above 0 (drag can take it to 0 far from the epoch).
bool elements_usable_now(const Model& m, const data::SatRecord& rec);

// The element fault the SGP4 engine found at the
// prepared time, ElementsUsable for none. PerigeeFault: the orbit has gone
// through the earth; the engine's decay shows as is_decayed.
constexpr int PerigeeFault = 100;
int sgp4_fault(const Model& m);

// The value a fault of sgp4_fault is about: B* as the engine took it for
// BstarFault, otherwise the record's (fault_value).
double sgp4_fault_value(const Model& m, const data::SatRecord& rec, int fault);

}  // namespace orbit
