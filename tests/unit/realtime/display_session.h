// Runs a real-time display in-process on the headless front-end with the
// sample data files, and computes what it should show from the orbit model
// called directly for an instant.
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "../shell/connected_session.h"
#include "../shell/headless_session.h"
#include "data/records.h"
#include "data/tables.h"
#include "orbit/state.h"
#include "platform/rotor_link.h"

namespace testing_support {

constexpr std::int64_t Jan21At1900 = 1516561200;  // 2018-01-21T19:00:00Z

// Sample tables (station G0KRM, the sample satellites and cities) and every
// shared state, the test session's included, at its start-up value.
void load_sample_tables();

// Runs a display function for a menu code as the main loop does, the
// virtual clock starting at `start`.
void run_display(void (*display)(screen::Session&), int menu_code, const std::string& script, std::int64_t start = Jan21At1900);

// Slot of a satellite by name; -1 if none.
int satellite_slot(const char* name);

// The instant shown as "Sun Jan 21 19:05:00 2018" at (row, col).
std::int64_t instant_at(int row, int col);

// The satellite seen from the station at a clock instant, as a display
// evaluates it: observer, attitude, elements and a full propagation.
orbit::Model station_model(const data::SatRecord& rec, std::int64_t seconds);

// A rotator that records what it is sent; unreachable on request, or lost
// after a number of pointings.
class FakeRotor : public platform::RotorLink {
   public:
    bool reachable = true;
    std::vector<std::pair<int, int>> points;  // azimuth, elevation
    int clears = 0;
    int connect(std::string& error) override {
        if (reachable) return 0;
        error = "connection refused";
        return -1;
    }
    bool connected() const override { return reachable; }
    int lose_after = -1;
    int point(int azimuth, int elevation, std::string& error) override {
        if (lose_after == 0) {
            error = "connection reset";
            return -1;
        }
        if (lose_after > 0) --lose_after;
        points.emplace_back(azimuth, elevation);
        return 0;
    }
    int clear_table(std::string&) override {
        ++clears;
        return 0;
    }
    int add_entry(const std::uint8_t*, std::string&) override { return 0; }
    void disconnect() override {}
};

}  // namespace testing_support
