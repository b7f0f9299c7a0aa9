// Runs a real-time display in-process on the headless front-end with the
// sample data files, and computes what it should show from the orbit model
// called directly for an instant.
#pragma once

#include <ctime>
#include <string>

#include "../shell/headless_session.h"
#include "data/records.h"
#include "data/tables.h"
#include "orbit/state.h"

namespace testing_support {

constexpr std::int64_t Jan21At1900 = 1516561200;  // 2018-01-21T19:00:00Z

// Sample tables (station G0KRM, the sample satellites and cities) and every
// shared state at its start-up value.
void load_sample_tables();

// Runs a display function for a menu code as the main loop does, the
// virtual clock starting at `start`.
void run_display(void (*display)(), int menu_code, const std::string& script, std::int64_t start = Jan21At1900);

// Slot of a satellite by name; -1 if none.
int satellite_slot(const char* name);

// The instant shown as "Sun Jan 21 19:05:00 2018" at (row, col).
std::int64_t instant_at(int row, int col);

// The satellite seen from the station at a clock instant, as a display
// evaluates it: observer, attitude, elements and a full propagation.
orbit::Model station_model(const data::SatRecord& rec, std::int64_t seconds);

}  // namespace testing_support
