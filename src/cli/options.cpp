/*
 * Shared command-line handling built on CLI11: add_shared_options registers the data-file, engine
 * and epoch options selected by a bitmask, set_program adds --help, --version and a take-last
 * policy, and parse runs CLI11 and turns its outcome into "go on" (-1) or an exit status. After
 * parsing, use_data_files, choose_engine and read_epoch apply the collected SharedOptions, while
 * engine_from_setting and clock_from_setting read the KORMELIN_ENGINE and KORMELIN_CLOCK
 * environment variables. read_epoch resolves "now" through platform::clock_seconds(), which
 * clock_from_setting may start at KORMELIN_CLOCK's instant, so the clock is set first when both
 * are used.
 */
#include "cli/options.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "data/tables.h"
#include "orbit/engine.h"
#include "platform/clock.h"
#include "platform/printable.h"
#include "time/epoch_text.h"

namespace cli {
namespace {

constexpr const char* SharedGroup = "Data files, engine and epoch";

// A name the record's file-name field holds.
bool set_file_name(char (&field)[data::FileNameSize], const std::string& name, const char* option, std::string& error) {
    // An empty name leaves the field untouched and is no error; it means the option was not given,
    // since the nonempty check refuses an explicit empty value at parse time.
    if (name.empty()) return true;
    // The last byte of the field holds the terminator, so a name of exactly FileNameSize bytes is
    // already refused.
    if (name.size() >= data::FileNameSize) {
        error = std::string("the file name of ") + option + " is too long (at most " +
                std::to_string(data::FileNameSize - 1) + " bytes)";
        return false;
    }
    data::set_field(field, name.c_str());
    return true;
}

// Climbs to the root app, so an error inside a subcommand is reported under the program's name,
// not the subcommand's.
std::string program_of(const CLI::App& app) {
    const CLI::App* top = &app;
    while (top->get_parent() != nullptr) top = top->get_parent();
    return top->get_name();
}

}  // namespace

void add_shared_options(CLI::App& app, SharedOptions& o, unsigned which, const std::string& epoch_help) {
    // A CLI11 validator accepts on an empty string and fails with the returned text, so `-k ""`
    // becomes a parse error instead of silently meaning the default.
    auto nonempty = [](const std::string& value) { return value.empty() ? std::string("an empty value") : std::string(); };
    // Each bit adds one option: which = DataFiles | Engine (15) adds -k, -q, -c and -e but no
    // --epoch.
    if (which & KepFile)
        app.add_option("-k", o.kepfile, "the element sets (default kepfile)")->type_name("KEPFILE")->check(nonempty)->group(SharedGroup);
    if (which & QthFile)
        app.add_option("-q", o.qthfile, "the station (default qthfile)")->type_name("QTHFILE")->check(nonempty)->group(SharedGroup);
    if (which & CityFile)
        app.add_option("-c", o.cityfile, "the other observers (default cityfile)")->type_name("CITYFILE")->check(nonempty)->group(SharedGroup);
    if (which & Engine)
        app.add_option("-e,--engine", o.engine, "the orbit engine: classic or sgp4 (default KORMELIN_ENGINE, else classic)")
            ->type_name("ENGINE")
            ->group(SharedGroup);
    if (which & Epoch)
        app.add_option("--epoch", o.epoch, epoch_help + ": " + timecal::EpochForms)->type_name("TIME")->group(SharedGroup);
}

void set_program(CLI::App& app, const std::string& version_text) {
    app.set_version_flag("--version", version_text, "the version");
    app.set_help_flag("-h,--help", "this text");
    // A later value of an option replaces an earlier one, as before.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

int parse(CLI::App& app, int argc, char** argv) {
    // A first word that names no command is said so, with the commands.
    const std::vector<CLI::App*> commands = app.get_subcommands([](CLI::App*) { return true; });
    // Checked only when the app has subcommands and the first argument is not an option; argc > 1
    // makes argv[1] valid to read.
    if (!commands.empty() && argc > 1 && argv[1][0] != '-') {
        std::string names;
        bool known = false;
        for (const CLI::App* c : commands) {
            known = known || c->check_name(argv[1]);
            names += (names.empty() ? "" : ", ") + c->get_name();
        }
        // With commands track and list, "prog trak" gives "no command trak; the commands are
        // track, list" and status 2.
        if (!known) return usage_error(app, std::string("no command ") + argv[1] + "; the commands are " + names);
    }
    // CLI11 reports help and version requests as exceptions; each is written to stdout and ends
    // the run with status 0.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        return usage_error(app, e.what());
    }
    // Parsing succeeded; the caller goes on.
    return -1;
}

int usage_error(const CLI::App& app, const std::string& reason) {
    const std::string program = program_of(app);
    // The reason may quote argv, so it passes through printable before reaching the terminal.
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", program.c_str(),
                 platform::printable(reason).c_str(), program.c_str());
    return 2;
}

bool use_data_files(const SharedOptions& o, std::string& error) {
    // The && chain stops at the first bad name, leaving later fields unset and the error naming
    // that option.
    return set_file_name(data::SatFileName, o.kepfile, "-k", error) &&
           set_file_name(data::QthFileName, o.qthfile, "-q", error) &&
           set_file_name(data::CityFileName, o.cityfile, "-c", error);
}

bool engine_from_setting(orbit::Engine& engine, std::string& error) {
    const char* value = std::getenv("KORMELIN_ENGINE");
    // Reset first, so an unset or empty variable yields the default Engine{} rather than whatever
    // the caller passed in.
    engine = orbit::Engine{};
    if (value == nullptr || *value == 0) return true;
    if (orbit::engine_named(value, engine)) return true;
    error = std::string("KORMELIN_ENGINE=") + value + " names no engine (classic or sgp4)";
    return false;
}

bool choose_engine(const SharedOptions& o, orbit::Engine& engine, std::string& error) {
    // An explicit --engine takes precedence; only when it was not given does the environment
    // decide.
    if (o.engine.empty()) return engine_from_setting(engine, error);
    if (orbit::engine_named(o.engine, engine)) return true;
    error = "--engine needs classic or sgp4";
    return false;
}

bool read_epoch(const std::string& text, timecal::JulianDay& jd, std::string& error) {
    return timecal::read_epoch_text(text, platform::clock_seconds(), jd, error);
}

bool clock_from_setting(std::string& error) {
    const char* clock = std::getenv("KORMELIN_CLOCK");
    // Unset or empty leaves the program's clock as it is.
    if (clock == nullptr || clock[0] == 0) return true;
    std::int64_t start = 0;
    if (!platform::parse_clock_setting(clock, start)) {
        error = std::string("KORMELIN_CLOCK must look like 2018-01-21T12:00:00Z, not ") + clock;
        return false;
    }
    platform::clock_use_real(start, true);
    return true;
}

}  // namespace cli
