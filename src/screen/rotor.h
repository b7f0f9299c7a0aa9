// The rotor driver calls: presence, point (4), clear table (5), add entry
// (7), and point_rotor with its 1-degree rule.
#pragma once

#include <cstdint>
#include <string>

#include "screen/rotor_entry.h"
#include "data/records.h"
#include "orbit/state.h"

#include "time/julian.h"

namespace reports {

inline std::int16_t RotorInterrupt = 0;
inline double LastRotorAzimuth = 0.0;
inline double LastRotorElevation = 0.0;
// Why the link was lost the last time; empty while it works.
inline std::string RotorLinkMessage;
// The rotator's answer when it refused the last position sent; empty when
// it took it.
inline std::string RotorRefusal;

// The decimal number from the third character of the station's rotor text;
// 0 without digits.
std::int16_t rotor_interrupt_of(const data::QthRecord& qth);
// The station's rotor text starts with Y or y.
bool station_has_rotor(const data::QthRecord& qth);

// Presence test: the driver answers (rotctld reachable).
bool rotor_driver_present();
// Call 5: the stored table is emptied. 0, or -1 when it cannot be.
int rotor_clear_table();
// Call 7 with CurrentRotorEntry: 0 added, 2 full, -1 not written.
int rotor_add_entry();
// Call 4: the antenna turns there now. 0 (also when the rotator refuses the
// position: RotorRefusal says so), or -1 when the link was lost.
int rotor_point(int elevation, int azimuth);

// While the rotor table is on: the entry's date and time fields as the date
// text of the instant shows them.
void fill_rotor_time(timecal::JulianDay jd);
void fill_rotor_time(const timecal::CalendarFields& cal);
// The entry's fields from the satellite's look angles, frequency and phase.
void set_rotor_name(const char* name, std::size_t size);
void fill_rotor_position(double elevation, double azimuth, double frequency_mhz, double mean_anomaly);

// Sends DefaultModel.state's azimuth and elevation when either changed by more than
// 1 degree. 0 sent or nothing to send (angles that are no numbers are not
// sent); -1 the link was lost: the caller switches rotor tracking off
// (RotorLinkMessage says why).
int point_rotor();
// The same for the satellite of another model's state.
int point_rotor(const orbit::SatStateRecord& state);

void reset_rotor_state();

}  // namespace reports
