// kormelin-station: the unattended station.
//
//   kormelin-station plan --config FILE [--epoch ISO] [--hours H] [--format text|json]
//       the passes it would work over the window, those it would skip, and why
//   kormelin-station run --config FILE [--clock ISO --rate N] [--until ISO]
//       works them: the rotator on its planned route, the radio tuned, the
//       hooks run, the journal kept, the status feed served
//
// The station record and the element sets come from the configuration's
// directory, the engine from --engine, the configuration or
// KORMELIN_ENGINE, the rotator's and radio's settings from the usual
// KORMELIN_ROTOR*, KORMELIN_RIG* variables.
#include <cmath>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "data/date_text.h"
#include "orbit/engine.h"
#include "platform/clock.h"
#include "platform/printable.h"
#include "station/journal.h"
#include "station/runner.h"
#include "station/station_data.h"

namespace {

// An instant as "2018-01-21T12:00:00Z".
bool read_instant(const std::string& text, std::int64_t& clock) { return platform::parse_clock_setting(text.c_str(), clock); }

// Formats the broken-down UTC fields, adding 1900 to tm_year and 1 to the zero-based tm_mon, so
// tm_year 118 with tm_mon 0 prints as "2018-01-…". The result has a space between date and time
// and no "Z", unlike the form that read_instant accepts.
std::string utc_text(std::int64_t clock) {
    const std::tm f = platform::utc_fields(clock);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                  f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

int engine_of(const std::string& option, orbit::Engine& engine) {
    // The engine is reset first, so when neither the option nor KORMELIN_ENGINE gives a name, the
    // function returns 0 with the default-constructed engine. A non-empty option always wins over
    // the variable, and an empty variable counts as unset.
    engine = orbit::Engine{};
    std::string text = option;
    if (text.empty()) {
        const char* setting = std::getenv("KORMELIN_ENGINE");
        if (setting == nullptr || setting[0] == 0) return 0;
        text = setting;
    }
    if (orbit::engine_named(text, engine)) return 0;
    std::fprintf(stderr, "kormelin-station: %s names no engine (classic or sgp4)\n", platform::printable(text).c_str());
    // Exit status 2 marks a usage error, the same code the bad-instant checks return. Failures to
    // load or write return 1.
    return 2;
}

int plan_main(const std::string& config, const std::string& engine_text, const std::string& epoch, double hours,
              const std::string& format) {
    orbit::Engine engine{};
    // The engine is resolved before the epoch or the configuration, so a bad engine name ends the
    // run before any file is read.
    if (const int rc = engine_of(engine_text, engine); rc != 0) return rc;
    // The window starts now unless --epoch is given and parses.
    std::int64_t from = platform::clock_seconds();
    if (!epoch.empty() && !read_instant(epoch, from)) {
        std::fprintf(stderr, "kormelin-station: --epoch must look like 2018-01-21T12:00:00Z\n");
        return 2;
    }
    station::StationData data;
    std::string error;
    if (station::load_station(config, engine, data, error) != 0) {
        std::fprintf(stderr, "kormelin-station: %s\n", platform::printable(error, 400).c_str());
        return 1;
    }
    if (!data.note.empty()) std::fprintf(stderr, "kormelin-station: %s\n", data.note.c_str());
    // The window length is rounded to whole seconds: --hours 1.5 gives to = from + 5400. The CLI
    // range of 0.1 to 336 hours keeps it between 360 seconds and 14 days.
    const std::int64_t to = from + static_cast<std::int64_t>(std::llround(hours * 3600.0));
    const std::vector<station::PlannedPass> plan = station::make_plan(data, from, to);
    // Every format except "json" takes the text branch. The option's IsMember check allows only
    // "text" or "json".
    if (format == "json") {
        nlohmann::json out = {{"from", station::iso_time(from)}, {"to", station::iso_time(to)}};
        nlohmann::json passes = nlohmann::json::array();
        for (const station::PlannedPass& p : plan) passes.push_back(station::pass_fields(p));
        out["passes"] = passes;
        std::printf("%s\n", station::json_text(out).c_str());
    } else {
        std::printf("passes from %s to %s UTC\n", utc_text(from).c_str(), utc_text(to).c_str());
        for (const station::PlannedPass& p : plan) {
            // std::lround returns long, which matches %ld. The maximum elevation is printed in
            // whole degrees, so 45.6 prints as 46, and the name is padded or cut to 16 characters.
            std::printf("%-4s %-16s AOS %s  LOS %s  max el %3ld", p.work ? "work" : "skip",
                        platform::printable(p.candidate.name, 16).c_str(), utc_text(p.aos).c_str(),
                        utc_text(p.los).c_str(), std::lround(p.max_elevation));
            // The route is shown only for passes that will be worked. A reason is shown for any
            // pass that has one.
            if (p.work) std::printf("  route %s", radio::route_kind_name(p.route.kind));
            if (!p.reason.empty()) std::printf("  (%s)", platform::printable(p.reason, 200).c_str());
            std::printf("\n");
        }
    }
    // Flushing and checking stdout makes a failed write, such as a full disk or a closed pipe,
    // exit with 1 instead of 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("kormelin-station: writing the output");
        return 1;
    }
    return 0;
}

int run_main(const std::string& config, const std::string& engine_text, const std::string& clock, double rate,
             const std::string& until) {
    station::RunOptions o;
    o.config = config;
    if (const int rc = engine_of(engine_text, o.engine); rc != 0) return rc;
    // The rate takes effect only together with a simulated clock. Because the check compares
    // against the default 1.0, an explicit --rate 1 without --clock is accepted silently.
    if (!clock.empty()) {
        if (!read_instant(clock, o.start)) {
            std::fprintf(stderr, "kormelin-station: --clock must look like 2018-01-21T12:00:00Z\n");
            return 2;
        }
        o.simulated = true;
        o.rate = rate;
    } else if (rate != 1.0) {
        std::fprintf(stderr, "kormelin-station: --rate needs --clock\n");
        return 2;
    }
    // Without --until, o.until keeps whatever RunOptions sets by default.
    if (!until.empty() && !read_instant(until, o.until)) {
        std::fprintf(stderr, "kormelin-station: --until must look like 2018-01-21T12:00:00Z\n");
        return 2;
    }
    // run_station's result becomes the process's exit status unchanged.
    return station::run_station(o);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kormelin-station: the unattended station", "kormelin-station"};
    // Exactly one subcommand must be given.
    app.require_subcommand(1);
    // Both subcommands bind --config and --engine to the same variables. Only one subcommand is
    // parsed per run, so they never clash.
    std::string config, engine, epoch, format = "text", clock, until;
    double hours = 24.0, rate = 1.0;

    CLI::App* plan = app.add_subcommand("plan", "the passes it would work over the window, and those it would skip");
    plan->add_option("--config", config, "the station's configuration (TOML)")->required();
    plan->add_option("--epoch", epoch, "the window's start, 2018-01-21T12:00:00Z (default: now)");
    plan->add_option("--hours", hours, "the window's length in hours")->check(CLI::Range(0.1, 24.0 * 14));
    plan->add_option("--format", format, "text or json")->check(CLI::IsMember({"text", "json"}));
    plan->add_option("--engine", engine, "the orbit engine, classic or sgp4");

    CLI::App* run = app.add_subcommand("run", "works the passes, on the real clock or a simulated one");
    run->add_option("--config", config, "the station's configuration (TOML)")->required();
    run->add_option("--clock", clock, "a simulated clock starting at this instant, 2018-01-21T12:00:00Z");
    run->add_option("--rate", rate, "the simulated clock's rate (seconds per real second)")->check(CLI::Range(0.1, 10000.0));
    run->add_option("--until", until, "ends at this instant of the clock");
    run->add_option("--engine", engine, "the orbit engine, classic or sgp4");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help or the parse error. It returns 0 for --help, and every other
        // non-zero code is mapped to 2.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    if (plan->parsed()) return plan_main(config, engine, epoch, hours, format);
    // Reaching this line means run was parsed, since require_subcommand(1) guarantees that one of
    // the two subcommands was given.
    return run_main(config, engine, clock, rate, until);
}
