/*
 * Loads what the unattended station works from and turns it into a plan. load_station reads the
 * configuration, the station record and the kepfile. It resolves each configured satellite to a
 * kepfile slot through match_satellite, then adds the optional companion sets, horizon mask and
 * link settings to one StationData. make_plan expands each satellite's passes into candidates for
 * the planner, file_signature lets a caller notice the kepfile changing, and pass_fields and
 * pass_key give a planned pass its journal form.
 */
#include "station/station_data.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <sys/stat.h>

#include "data/catalog_number.h"
#include "data/data_file.h"
#include "data/element_files.h"
#include "radio/pass_follower.h"

namespace station {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string name_of(const data::SatRecord& r) { return data::trimmed_field_string(r.name); }

}  // namespace

int match_satellite(const std::vector<data::SatRecord>& table, const std::string& wanted, std::string& error) {
    // Nine digits at most, so std::stoll cannot overflow; a name made only of digits is always
    // taken as a catalogue number.
    const bool digits = !wanted.empty() && wanted.size() <= 9 &&
                        std::all_of(wanted.begin(), wanted.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const std::int64_t number = std::stoll(wanted);
        for (std::size_t i = 0; i < table.size(); ++i)
            if (!data::is_empty(table[i]) && data::catalog_number(table[i]) == number) return static_cast<int>(i);
        error = "no satellite with catalogue number " + wanted;
        return -1;
    }
    const std::string w = lower(wanted);
    std::vector<int> starts, parts;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (data::is_empty(table[i])) continue;
        const std::string n = lower(name_of(table[i]));
        // An exact name wins at once, even when earlier records already matched as a start or
        // part.
        if (n == w) return static_cast<int>(i);
        if (n.rfind(w, 0) == 0) starts.push_back(static_cast<int>(i));
        else if (n.find(w) != std::string::npos) parts.push_back(static_cast<int>(i));
    }
    // Matches at the start are preferred, and parts count only when nothing starts with the text.
    // With "ISS (ZARYA)" and "ISS DEB", "iss" starts both and is refused as ambiguous. An empty
    // text starts every non-empty name, so it fits only a one-satellite table.
    const std::vector<int>& found = starts.empty() ? parts : starts;
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        error = "no satellite named " + wanted;
        return -1;
    }
    error = "more than one satellite fits " + wanted + ":";
    for (int i : found) error += " \"" + name_of(table[static_cast<std::size_t>(i)]) + "\"";
    return -1;
}

int load_station(const std::string& config_path, orbit::Engine engine, StationData& out, std::string& error) {
    // Everything is built in a local and moved into `out` only at the end, so a failed load leaves
    // `out` as it was.
    StationData s;
    if (read_config(config_path, s.config, error) != 0) return -1;
    const Config& c = s.config;
    s.engine = engine;
    if (!c.engine.empty()) orbit::engine_named(c.engine, s.engine);
    s.qthfile = c.in_directory("qthfile");
    s.kepfile = c.in_directory("kepfile");

    data::FileContent content;
    if (data::read_regular_file(s.qthfile, data::QthRecordSize, false, content, error) != 0) {
        error = s.qthfile + ": " + error;
        return -1;
    }
    // The station record must be exactly one record long; an empty or longer file is refused.
    if (!content.exists || content.bytes.size() != data::QthRecordSize) {
        error = s.qthfile + ": no station record";
        return -1;
    }
    s.qth = data::decode_qth(reinterpret_cast<const std::uint8_t*>(content.bytes.data()));
    if (!data::position_usable(s.qth.latitude, s.qth.longitude, s.qth.height)) {
        error = s.qthfile + ": the station's latitude, longitude or height is not usable";
        return -1;
    }
    if (data::read_regular_file(s.kepfile, data::SatRecordSize * data::SatSlots, false, content, error) != 0) {
        error = s.kepfile + ": " + error;
        return -1;
    }
    if (!content.exists) {
        error = s.kepfile + ": no such file";
        return -1;
    }
    std::vector<data::SatRecord> table;
    // Only whole records are decoded: a file 2.5 records long gives a table of 2, and the rest is
    // ignored.
    for (std::size_t i = 0; (i + 1) * data::SatRecordSize <= content.bytes.size(); ++i)
        table.push_back(data::decode_sat(reinterpret_cast<const std::uint8_t*>(content.bytes.data()) + i * data::SatRecordSize));
    for (const SatelliteEntry& entry : c.satellites) {
        std::string why;
        const int slot = match_satellite(table, entry.name, why);
        if (slot < 0) {
            error = c.path + ":" + std::to_string(entry.line) + ": satellite.name: " + why + " in " + s.kepfile;
            return -1;
        }
        // slots and satellites grow together with config.satellites, one entry each in the same
        // order, which make_plan relies on.
        s.slots.push_back(slot);
        s.satellites.push_back(table[static_cast<std::size_t>(slot)]);
    }
    if (orbit::engine_reads_companion(s.engine)) {
        // Any result but OmmRead ends the load, with the reason that read_companion gave.
        if (data::read_companion(s.kepfile, s.companion, error) != data::OmmRead) return -1;
        std::string missing;
        for (const data::SatRecord& r : s.satellites) {
            double bstar = 0.0;
            // A satellite without a B* in the companion does not stop the load; it only goes into
            // the operator's note.
            if (!orbit::companion_bstar(&s.companion, r, bstar)) missing += (missing.empty() ? "" : ", ") + name_of(r);
        }
        if (!missing.empty()) s.note = "sgp4: no full element set (B* = 0) for " + missing;
    }
    // The horizon mask is optional, and its path is resolved in the data directory like the other
    // files.
    if (!c.horizon.empty() && read_horizon_mask(c.in_directory(c.horizon), s.plan.mask, error) != 0) return -1;
    if (radio::read_link_settings(s.links, error) != 0) return -1;
    s.links.planning = true;
    s.plan.range = s.links.range;
    // The planner gets its range and route limits from the same link settings the rotator uses,
    // taken at the route's step.
    s.plan.limits = radio::route_limits(s.links, radio::RouteStepSeconds);
    out = std::move(s);
    return 0;
}

std::vector<PlannedPass> make_plan(const StationData& s, std::int64_t from, std::int64_t to) {
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < s.satellites.size(); ++i) {
        const SatelliteEntry& entry = s.config.satellites[i];
        // Index i is valid in config.satellites, satellites and slots alike, because load_station
        // fills all three in step.
        for (PassData& p : passes_between(s.qth, s.engine_choice(), s.satellites[i], from, to)) {
            Candidate c;
            c.satellite = static_cast<int>(i);
            c.slot = s.slots[i];
            c.name = name_of(s.satellites[i]);
            c.catalog = data::catalog_number(s.satellites[i]);
            c.priority = entry.priority;
            c.min_elevation = entry.min_elevation;
            c.pass = std::move(p);
            candidates.push_back(std::move(c));
        }
    }
    return plan_passes(std::move(candidates), s.plan);
}

std::string file_signature(const std::string& path) {
    struct stat st {};
    // A file that cannot be stat'ed gives "missing", so its disappearance counts as a change too.
    if (::stat(path.c_str(), &st) != 0) return "missing";
    // The modification time to the nanosecond, the size and the inode: a file replaced by another
    // with the same time and size still differs by its inode.
    return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
           std::to_string(st.st_size) + " " + std::to_string(st.st_ino);
}

}  // namespace station

#include "station/journal.h"

namespace station {

nlohmann::json pass_fields(const PlannedPass& p) {
    nlohmann::json j = nlohmann::json::object();
    j["satellite"] = p.candidate.name;
    j["catalog_number"] = p.candidate.catalog;
    j["priority"] = p.candidate.priority;
    j["aos"] = iso_time(p.aos);
    j["los"] = iso_time(p.los);
    // Rounded to one decimal: 45.26 becomes 452.6, then 453, then 45.3.
    j["max_elevation"] = std::round(p.max_elevation * 10.0) / 10.0;
    j["max_elevation_time"] = iso_time(p.max_clock);
    j["work"] = p.work;
    // The start and route exist only for a pass the plan works.
    if (p.work) {
        j["start"] = iso_time(p.work_start);
        j["route"] = radio::route_kind_name(p.route.kind);
    }
    if (!p.reason.empty()) j["reason"] = p.reason;
    return j;
}

// The catalogue number, '@' and the AOS text, which name one pass of one satellite.
std::string pass_key(const PlannedPass& p) { return std::to_string(p.candidate.catalog) + "@" + iso_time(p.aos); }

}  // namespace station
