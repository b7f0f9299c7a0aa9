// What the station works from: its configuration, the station record and
// the element sets of the configured satellites read from the data
// directory, the engine, the horizon mask and the rotator's settings; and
// the plan made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/omm.h"
#include "data/records.h"
#include "orbit/engine.h"
#include "radio/link_settings.h"
#include "station/config.h"
#include "station/horizon_mask.h"
#include "station/planner.h"

namespace station {

struct StationData {
    Config config;
    data::QthRecord qth{};
    std::vector<data::SatRecord> satellites;  // one per config.satellites entry
    std::vector<int> slots;                   // their slots in the kepfile
    orbit::Engine engine{};
    std::vector<data::OmmRecord> companion;
    radio::LinkSettings links;
    PlanSettings plan;
    std::string kepfile, qthfile;
    std::string note;  // for the operator: satellites without a full set (sgp4)

    orbit::EngineChoice engine_choice() const { return {engine, orbit::engine_reads_companion(engine) ? &companion : nullptr}; }
};

// Reads the configuration and everything it names. `engine` is the run's
// (the setting's); the configuration's own engine, when it names one, wins.
// 0, or -1 with the reason.
int load_station(const std::string& config_path, orbit::Engine engine, StationData& out, std::string& error);

// The satellite a configuration entry names: its name, the start or part of
// one (the only satellite it fits), or its catalogue number. The slot, or
// -1 with the reason.
int match_satellite(const std::vector<data::SatRecord>& table, const std::string& wanted, std::string& error);

// The plan of the passes whose AOS comes before `to` and LOS after `from`.
std::vector<PlannedPass> make_plan(const StationData& s, std::int64_t from, std::int64_t to);

// The kepfile's time stamp and size, to see it change.
std::string file_signature(const std::string& path);

}  // namespace station

#include <nlohmann/json.hpp>

namespace station {

// A planned pass as the journal and `plan --format json` give it.
nlohmann::json pass_fields(const PlannedPass& p);
// Its key: catalogue number and AOS.
std::string pass_key(const PlannedPass& p);

}  // namespace station
