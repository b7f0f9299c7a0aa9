// The command line every program shares: one option parser (CLI11) and one
// group of options for the data files (-k, -q, -c), the orbit engine (-e,
// --engine) and the instant to start at (--epoch).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "orbit/state.h"
#include "time/julian.h"

namespace cli {

// The shared options as given; an empty text was not given.
struct SharedOptions {
    std::string kepfile, qthfile, cityfile;
    std::string engine;
    std::string epoch;
};

// Which of the shared options a program or subcommand takes.
enum Shared : unsigned {
    KepFile = 1,
    QthFile = 2,
    CityFile = 4,
    DataFiles = KepFile | QthFile | CityFile,
    Engine = 8,
    Epoch = 16,
};

// Adds the shared options of `which` to app (in a group of their own in
// --help), reading into o. `epoch_help` says what --epoch means there.
void add_shared_options(CLI::App& app, SharedOptions& o, unsigned which,
                        const std::string& epoch_help = "the instant to start at");

// Names the program's --help and --version (as "<name> <version>").
void set_program(CLI::App& app, const std::string& version_text);

// Parses argv into app. -1 when the run goes on; else the exit status:
// 0 after --help or --version (written to stdout), 2 after a usage error
// (the reason and a hint to --help on stderr, after "<program>: ").
int parse(CLI::App& app, int argc, char** argv);

// A usage error found after parsing: "<program>: <reason>" and the hint on
// stderr; returns 2.
int usage_error(const CLI::App& app, const std::string& reason);

// Gives data::SatFileName, QthFileName and CityFileName the names given.
// False with the reason for a name that is empty or too long.
bool use_data_files(const SharedOptions& o, std::string& error);

// The engine KORMELIN_ENGINE names (classic when unset). False with the
// reason for a value that names no engine.
bool engine_from_setting(orbit::Engine& engine, std::string& error);

// The engine of --engine, else of the setting. False with the reason.
bool choose_engine(const SharedOptions& o, orbit::Engine& engine, std::string& error);

// --epoch as a Julian day: the classic date form, ISO 8601 UTC or "now"
// (the program's clock, KORMELIN_CLOCK's instant when set). False with the
// reason.
bool read_epoch(const std::string& text, timecal::JulianDay& jd, std::string& error);

// The program's clock starts at KORMELIN_CLOCK's instant when it is set.
// False with the reason for a value that is no instant.
bool clock_from_setting(std::string& error);

}  // namespace cli
