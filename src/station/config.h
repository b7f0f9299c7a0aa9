// The station's configuration: a TOML file naming the data directory, the
// engine, the horizon mask, the journal, the status feed, the hooks and the
// satellites to work. Unknown keys and values of the wrong type are errors
// that name the file, the line and the key.
#pragma once

#include <string>
#include <vector>

namespace station {

struct HookSpec {
    std::string command;  // empty: no hook
    int seconds = 0;      // pre_aos: how long before AOS
};

struct SatelliteSpec {
    std::string name;  // a name, the start of one, or a catalogue number
    int priority = 1;  // lower wins
    double min_elevation = 0.0;
    std::string transponder;  // the mode letter, or empty for the orbit's mode
    int line = 0;             // where the entry starts in the file
};

struct Config {
    std::string path;       // the file read
    std::string directory;  // qthfile and kepfile; default: the file's directory
    std::string engine;     // "classic", "sgp4", or empty for the setting
    std::string horizon;    // mask file, empty for none
    std::string journal = "journal.jsonl";
    std::string feed_listen;  // host:port, empty for no feed
    int feed_clients = 4;
    HookSpec pre_aos, aos, los;
    std::vector<SatelliteSpec> satellites;

    // A path of the configuration, relative to the data directory.
    std::string in_directory(const std::string& name) const;
};

// Reads and checks the file: 0, or -1 with "FILE:LINE: key: reason" in error.
int read_config(const std::string& path, Config& config, std::string& error);
// The same for a text in memory (`path` names it in messages).
int parse_config(const std::string& text, const std::string& path, Config& config, std::string& error);

}  // namespace station
