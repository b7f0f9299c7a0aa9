/*
 * Tests element records and the SGP4 engine's state for values the orbit model cannot compute
 * with, and reports the first one found as an ElementFault code. element_fault checks the record's
 * fields in a fixed order, and import_element_fault adds the import ranges after it.
 * elements_usable_now combines the record check with the Model's prepared time, mean motion and
 * engine status. sgp4_fault maps the engine's status onto the same codes, and fault_value and
 * fault_text turn a code into the value concerned and its message.
 */
#include "orbit/element_check.h"

#include <cmath>

#include "orbit/sgp4.h"

namespace orbit {

// Half-open range: 1 January 1900 00:00 is inside, 1 January 2100 00:00 is not.
bool model_instant(double julian_day) { return julian_day >= FirstModelDay && julian_day < EndModelDay; }

bool elements_usable_now(const Model& m, const data::SatRecord& rec) {
    // Drag can bring the prepared mean motion to 0 or below far from the epoch, so it is tested as
    // well as the record's own value.
    const double n = m.elements.mean_motion;
    return element_fault(rec) == ElementsUsable && model_instant(m.time) && n > 0.0 && std::isfinite(n) &&
           sgp4_fault(m) == ElementsUsable;
}

int element_fault(const data::SatRecord& rec) {
    if (!model_instant(rec.epoch)) return EpochFault;
    if (!std::isfinite(rec.inclination)) return InclinationFault;
    if (!std::isfinite(rec.raan)) return RaanFault;
    // Written as a negated range so that NaN, which fails every comparison, is refused too; the
    // tests below on mean motion and inclination do the same.
    if (!(rec.eccentricity >= 0.0 && rec.eccentricity < 1.0)) return EccentricityFault;
    if (!std::isfinite(rec.argPerigee)) return ArgPerigeeFault;
    if (!std::isfinite(rec.meanAnomaly)) return MeanAnomalyFault;
    if (!(rec.meanMotion >= MinMeanMotion && std::isfinite(rec.meanMotion))) return MeanMotionFault;
    if (!std::isfinite(rec.drag)) return DragFault;
    return ElementsUsable;
}

int import_element_fault(const data::SatRecord& rec) {
    const int fault = element_fault(rec);
    if (fault != ElementsUsable) return fault;
    if (!(rec.inclination >= 0.0 && rec.inclination < 360.0)) return InclinationFault;
    if (!(rec.meanMotion <= MaxImportMeanMotion)) return MeanMotionFault;
    return ElementsUsable;
}

double fault_value(const data::SatRecord& rec, int fault) {
    switch (fault) {
        case EpochFault: return rec.epoch;
        case InclinationFault: return rec.inclination;
        case RaanFault: return rec.raan;
        case EccentricityFault: return rec.eccentricity;
        case ArgPerigeeFault: return rec.argPerigee;
        case MeanAnomalyFault: return rec.meanAnomaly;
        case MeanMotionFault: return rec.meanMotion;
        case DragFault: return rec.drag;
        // ElementsUsable and codes with no record field, BstarFault among them, give 0.0;
        // sgp4_fault_value supplies B* itself.
        default: return 0.0;
    }
}

const char* fault_text(int fault) {
    switch (fault) {
        case EpochFault: return "error in epoch";
        case InclinationFault: return "error in inclination";
        case RaanFault: return "error in right ascension of ascending node (RAAN)";
        case EccentricityFault: return "error in eccentricity";
        case ArgPerigeeFault: return "error in argument of perigee";
        case MeanAnomalyFault: return "error in Mean Anomaly";
        case MeanMotionFault: return "error in Mean Motion";
        case DragFault: return "error in drag";
        case BstarFault: return "error in B* (BSTAR)";
        default: return "";
    }
}

namespace {

// The element a refusal of the engine's input is about: the first value
// beyond what the engine takes (an initialisation), or B* for positions
// run away to beyond any orbit (only an absurd drag gets there).
int input_fault(const Sgp4Slot& slot) {
    // Any other status that reaches here is a position run away beyond any orbit, which is blamed
    // on B*.
    if (slot.init_status != sgp4::InputFault) return BstarFault;
    const sgp4::MeanElements& el = slot.elements;
    // True for NaN, infinities and any magnitude at or above the limit.
    auto beyond = [](double v, double limit) { return !(std::fabs(v) < limit); };
    if (beyond(el.epoch, 1e9)) return EpochFault;
    if (beyond(el.bstar, 1e6)) return BstarFault;
    if (beyond(el.inclination, 1e9)) return InclinationFault;
    if (beyond(el.raan, 1e9)) return RaanFault;
    if (!std::isfinite(el.eccentricity)) return EccentricityFault;
    if (beyond(el.arg_perigee, 1e9)) return ArgPerigeeFault;
    if (beyond(el.mean_anomaly, 1e9)) return MeanAnomalyFault;
    if (!std::isfinite(el.mean_motion)) return MeanMotionFault;
    // When no field stands out, the epoch is blamed.
    return EpochFault;
}

}  // namespace

double sgp4_fault_value(const Model& m, const data::SatRecord& rec, int fault) {
    return fault == BstarFault ? m.sgp4.elements.bstar : fault_value(rec, fault);
}

int sgp4_fault(const Model& m) {
    // An engine slot that has not been prepared reports no fault.
    if (!m.sgp4.ready) return ElementsUsable;
    switch (m.sgp4.status) {
        case sgp4::MeanEccentricityFault:
        case sgp4::PerturbedEccentricityFault: return EccentricityFault;
        case sgp4::MeanMotionFault: return MeanMotionFault;
        // Reported as PerigeeFault (100), outside the ElementFault enumeration.
        case sgp4::SemiLatusRectumFault: return PerigeeFault;
        case sgp4::InputFault: return input_fault(m.sgp4);
        default: return ElementsUsable;
    }
}

}  // namespace orbit
