#include "realtime/rotor_tracking.h"

#include <string>

#include "data/tables.h"
#include "realtime/display_message.h"
#include "screen/rotor.h"

namespace realtime {
namespace {

void show_rotor_problem() {
    std::string message = "Rotor Driver not loaded";
    if (!reports::RotorLinkMessage.empty()) message += ": " + reports::RotorLinkMessage;
    show_display_message(message.c_str());
}

}  // namespace

bool start_rotor_tracking() {
    if (!reports::station_has_rotor(data::Qth)) return false;
    reports::LastRotorAzimuth = -999.0;
    reports::LastRotorElevation = -999.0;
    reports::RotorInterrupt = reports::rotor_interrupt_of(data::Qth);
    reports::RotorLinkMessage.clear();
    if (!reports::rotor_driver_present() || reports::rotor_clear_table() != 0) {
        show_rotor_problem();
        return false;
    }
    return true;
}

bool point_rotor_at(const orbit::SatStateRecord& state) {
    if (reports::point_rotor(state) == 0) return true;
    show_rotor_problem();
    return false;
}

}  // namespace realtime
