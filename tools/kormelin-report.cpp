// kormelin-report: the schedule, track, visual observation, mutual window
// and equator crossing reports without a screen, from the data files of the
// current directory. It writes the lines the report's dump file would get,
// without the title lines; for the two grids the label and cells of each
// screen row.
//
//   kormelin-report schedule|track|visual (--sat SATS | --group LETTER) [--city NUMBER|NAME]
//                   --epoch TIME [--step MINUTES] (--lines N | --days D)
//                   [--jobs N] [--engine classic|sgp4] [--format text|csv|json]
//                   [-k kepfile] [-q qthfile] [-c cityfile]
//   kormelin-report mutual --sat S [--city C] --partner C2 | eqx --sat S | grid --sat S [--city C]
//                   | groupgrid [--group LETTER] [--city C], with --epoch, --lines or --days
//                   and the file options as above
//
// SATS is a number or name, a list of them (1,5,9) or "all"; several
// satellites give one block each, in slot order, after "# <number> <name>".
// TIME is 'DDMMMYYYY hhmmss', ISO 8601 UTC (2026-12-14T21:30:00Z) or now.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli/options.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "reports/batch.h"
#include "reports/batch_windows.h"
#include "reports/row_output.h"
#include "data/tables.h"
#include "orbit/element_check.h"
#include "orbit/engine.h"
#include "platform/printable.h"
#include "screen/engine_choice.h"
#include "time/julian.h"
#include "report_pictures.h"

namespace {

bool read_number(const std::string& text, double& value) { return data::read_finite(text, value); }

// Only warns and never stops the report. Slots outside the table are skipped. The age is start
// minus the element epoch, in days, printed rounded: an epoch 40.4 days before the start prints
// 40. Elements newer than the start give a negative age and no warning.
void warn_if_old(int slot, double start) {
    if (slot < 0 || slot >= data::SatSlots) return;
    const data::SatRecord& r = data::SatTable[static_cast<std::size_t>(slot)];
    const double age = start - r.epoch;
    if (age > data::StaleElementDays)
        std::fprintf(stderr, "kormelin-report: warning: the elements of %s are %.0f days older than the report's start\n",
                     platform::printable(data::field_string(r.name).substr(0, 15)).c_str(), age);
}

// --format as every subcommand reads it; false with the reason in error.
bool parse_format(const std::string& text, reports::RowFormat& format, std::string& error) {
    // Empty text means --format was not given, so the request keeps its own default format.
    // Otherwise row_format_named sets format through its reference.
    if (text.empty() || reports::row_format_named(text, format)) return true;
    error = "--format needs text, csv or json";
    return false;
}

// --lines, --days and --epoch as every subcommand reads them; false with
// the reason in error.
bool parse_lines(const std::string& text, long& lines, std::string& error) {
    double number = 0.0;
    // The value is read as a double, so it must be a whole number from 1 to 1e9 before the cast to
    // long. For example, 2.5 fails the floor test and 0 fails the lower bound. 1e9 is below 2^31,
    // so the cast cannot overflow.
    if (!read_number(text, number) || number < 1.0 || number > 1e9 || number != std::floor(number)) {
        error = "--lines needs a whole number from 1 to 1000000000";
        return false;
    }
    lines = static_cast<long>(number);
    return true;
}

bool parse_days(const std::string& text, double& days, std::string& error) {
    double number = 0.0;
    // Fractions of a day are accepted, for example 0.5. The upper bound is reports::BatchMaxDays,
    // and zero or negative values are refused.
    if (!read_number(text, number) || number <= 0.0 || number > reports::BatchMaxDays) {
        error = "--days needs a number of days above 0 and at most 36525";
        return false;
    }
    days = number;
    return true;
}

bool parse_epoch(const std::string& text, double& epoch, std::string& error) {
    // Two steps: cli::read_epoch turns the text into a Julian day and keeps its own error text;
    // then the instant must fall in the years the orbit model covers.
    if (!cli::read_epoch(text, epoch, error)) return false;
    if (!orbit::model_instant(epoch)) {
        error = "--epoch must lie in the years " + std::to_string(orbit::FirstModelYear) + " to " +
                std::to_string(orbit::LastModelYear);
        return false;
    }
    return true;
}

// The satellites a --sat list, "all" or a group letter names, in slot
// order without repeats. False with the reason in error.
bool satellites_named(const std::string& sat, const std::string& group, std::vector<int>& slots, std::string& error) {
    // chosen is indexed by slot, so duplicates collapse and the result comes out in slot order
    // whatever order the list gives. For example, "9,1,9" yields the slots of 1 and 9 once each,
    // in table order.
    std::vector<bool> chosen(data::SatSlots, false);
    if (!group.empty()) {
        if (group.size() != 1) {
            error = "--group needs one letter";
            return false;
        }
        for (int i = 0; i < data::SatSlots; ++i) {
            const data::SatRecord& r = data::SatTable[static_cast<std::size_t>(i)];
            // Empty records never join a group, even if their group field holds the letter.
            chosen[static_cast<std::size_t>(i)] = !data::is_empty(r) && data::in_group(r.groups, sizeof r.groups, group[0]);
        }
    } else if (sat == "all") {
        for (int i = 0; i < data::SatSlots; ++i)
            chosen[static_cast<std::size_t>(i)] = !data::is_empty(data::SatTable[static_cast<std::size_t>(i)]);
    } else {
        std::size_t from = 0;
        // The npos from the last find is clamped to the size, so the last item runs to the end of
        // the text. For "1,5": the comma is at 1, giving item "1" and from 2. The next search
        // gives npos, clamped to 3, giving item "5" and from 4, which ends the loop.
        while (from <= sat.size()) {
            const std::size_t comma = std::min(sat.find(',', from), sat.size());
            const int slot = reports::find_satellite(sat.substr(from, comma - from), error);
            // The first item that names no satellite fails the whole list, with the reason left in
            // error by find_satellite.
            if (slot < 0) return false;
            chosen[static_cast<std::size_t>(slot)] = true;
            from = comma + 1;
        }
    }
    for (int i = 0; i < data::SatSlots; ++i)
        if (chosen[static_cast<std::size_t>(i)]) slots.push_back(i);
    // Every listed item sets one slot, so only the group and "all" branches can reach this with
    // nothing chosen.
    if (slots.empty()) {
        error = "no satellite in group " + group;
        return false;
    }
    return true;
}

// Sets up the engine once the files are read; the satellites without B*
// are named on the error output. False after a message.
bool start_engine(orbit::Engine engine) {
    std::string note, error;
    // A nonzero result is failure. The note is informational and is printed only after a
    // successful start.
    if (screen::start_engine(engine, note, error) != 0) {
        std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(error).c_str());
        return false;
    }
    if (!note.empty()) std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(note).c_str());
    return true;
}

// What the command line gave; an empty text was not given.
struct ReportOptions {
    // Every value is kept as text. Numbers are parsed only once the subcommand knows which options
    // apply, and every subcommand writes into this one object.
    cli::SharedOptions shared;
    std::string sat, group, city, partner, step, lines, days, jobs, format;
};

// The subcommand that runs: usage errors name it.
const CLI::App* Chosen = nullptr;

// Relies on Chosen being set. main points it at the program before parsing and at the subcommand
// once one is known.
int usage_error(const std::string& reason) { return cli::usage_error(*Chosen, reason); }

// The data files and the engine of the shared options. False after a message.
bool shared_settings(const ReportOptions& o, orbit::Engine& engine, int& rc) {
    std::string error;
    // The engine is chosen first, then the data file names are taken. Either failure is a usage
    // error, returned through rc.
    if (!cli::choose_engine(o.shared, engine, error) || !cli::use_data_files(o.shared, error)) {
        rc = usage_error(error);
        return false;
    }
    return true;
}

// The mutual window, equator crossing and grid subcommands.
int window_report_main(reports::WindowReport report, const ReportOptions& o) {
    reports::WindowRequest request;
    request.report = report;
    const bool mutual = report == reports::WindowReport::Mutual;
    const bool group_grid = report == reports::WindowReport::GroupGrid;
    const std::string& sat = o.sat;
    const std::string& group = o.group;
    const std::string name = Chosen->get_name();
    orbit::Engine engine{};
    if (int rc = 0; !shared_settings(o, engine, rc)) return rc;
    if (sat.empty() && !group_grid) return usage_error("--sat is required");
    if (o.partner.empty() && mutual) return usage_error("--partner is required");
    if (group_grid && !group.empty() && group.size() != 1) return usage_error("--group needs one group letter");
    if (o.shared.epoch.empty()) return usage_error("--epoch is required");
    // Equal emptiness catches both cases: neither option given, or both given.
    if (o.lines.empty() == o.days.empty()) return usage_error("give either --lines or --days");

    std::string error;
    if (!parse_format(o.format, request.format, error)) return usage_error(error);
    if (!o.lines.empty() && !parse_lines(o.lines, request.lines, error)) return usage_error(error);
    if (!o.days.empty() && !parse_days(o.days, request.days, error)) return usage_error(error);
    if (!parse_epoch(o.shared.epoch, request.epoch, error)) return usage_error(error);
    // Window reports take exactly one satellite, so "all" and comma lists are refused. groupgrid
    // skips this because it works from a group.
    if (!group_grid && (sat == "all" || sat.find(',') != std::string::npos))
        return usage_error(name + " takes one satellite: give --sat one number or name");
    if (!group.empty()) request.group = group[0];

    // The files are read only after every option's text has been checked, so a usage error never
    // waits on file reading.
    if (data::read_data_files(error) != 0) {
        std::fprintf(stderr, "kormelin-report: %s", platform::printable_lines(error).c_str());
        return 1;
    }
    // Runs after the files are read and before any satellite, group or city lookup below.
    data::build_group_lists();
    if (!start_engine(engine)) return 1;
    if (group_grid) {
        // An empty group has no row: refused as the other reports refuse it.
        std::vector<int> members;
        // Without --group the check uses data::SatGroup. request.group stays unset in that case,
        // since it is set only from a given --group.
        const std::string letter = group.empty() ? std::string(1, data::SatGroup) : group;
        // members is discarded; the call only refuses an empty group before the report runs.
        if (!satellites_named("", letter, members, error)) return usage_error(error);
    } else {
        // The satellite is looked up only now, because numbers and names resolve against the table
        // just loaded.
        request.sat_index = reports::find_satellite(sat, error);
        if (request.sat_index < 0) return usage_error(error);
        warn_if_old(request.sat_index, request.epoch);
    }
    // Without --city, city_index keeps the request's default.
    if (!o.city.empty()) {
        request.city_index = reports::find_city(o.city, error);
        if (request.city_index < 0) return usage_error(error);
    }
    if (mutual) {
        request.partner_index = reports::find_city(o.partner, error);
        if (request.partner_index < 0) return usage_error(error);
    }
    // A failed report is named on standard error only when it left a reason in error.
    if (reports::run_window_report(request, stdout, error) != 0) {
        if (!error.empty()) std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(error).c_str());
        return 1;
    }
    // The flush is checked so that a write failure, such as a full disk or a closed pipe, still
    // exits with 1 after a report that otherwise succeeded.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("kormelin-report: writing the report");
        return 1;
    }
    return 0;
}

// The schedule, track and visual observation subcommands.
int batch_report_main(reports::BatchReport report, const ReportOptions& o) {
    reports::BatchRequest request;
    request.report = report;
    const std::string& sat = o.sat;
    const std::string& group = o.group;
    orbit::Engine engine{};
    if (int rc = 0; !shared_settings(o, engine, rc)) return rc;
    // Exactly one of --sat and --group must be given.
    if (sat.empty() == group.empty()) return usage_error("give either --sat or --group");
    if (o.shared.epoch.empty()) return usage_error("--epoch is required");
    if (o.lines.empty() == o.days.empty()) return usage_error("give either --lines or --days");

    std::string error;
    if (!parse_format(o.format, request.format, error)) return usage_error(error);
    if (!o.lines.empty() && !parse_lines(o.lines, request.lines, error)) return usage_error(error);
    if (!o.days.empty() && !parse_days(o.days, request.days, error)) return usage_error(error);
    double number = 0.0;
    if (!o.step.empty()) {
        // --step is read whenever given, but only track registers it, so for the other subcommands
        // o.step stays empty. The allowed range is above 0 and up to one day.
        if (!read_number(o.step, number) || number <= 0.0 || number > 1440.0)
            return usage_error("--step needs minutes above 0 and at most 1440");
        request.step_minutes = number;
    }
    // hardware_concurrency may report 0 when the count is unknown, hence the floor of 1. The 64
    // limit applies only to --jobs.
    int job_count = static_cast<int>(std::thread::hardware_concurrency());
    if (job_count < 1) job_count = 1;
    if (!o.jobs.empty()) {
        // The range test comes first, so the int cast is always in range. The comparison then
        // rejects fractions such as 3.5.
        if (!read_number(o.jobs, number) || number < 1.0 || number > 64.0 || number != static_cast<int>(number))
            return usage_error("--jobs needs a whole number from 1 to 64");
        job_count = static_cast<int>(number);
    }
    if (!parse_epoch(o.shared.epoch, request.epoch, error)) return usage_error(error);

    if (data::read_data_files(error) != 0) {
        std::fprintf(stderr, "kormelin-report: %s", platform::printable_lines(error).c_str());
        return 1;
    }
    data::build_group_lists();
    if (!start_engine(engine)) return 1;
    if (!o.city.empty()) {
        request.city_index = reports::find_city(o.city, error);
        if (request.city_index < 0) return usage_error(error);
    }
    // Any comma, "all" or a group sends the run down the multi-satellite path. For example, "5,"
    // is treated as a list, while "5" is a single satellite.
    const bool several = !group.empty() || sat == "all" || sat.find(',') != std::string::npos;
    if (several) {
        std::vector<int> slots;
        if (!satellites_named(sat, group, slots, error)) return usage_error(error);
        // Each chosen satellite is checked for stale elements before any computing starts.
        for (int slot : slots) warn_if_old(slot, request.epoch);
        // run_batch_reports writes its own blocks and gives back the exit status, which is
        // returned once the output is flushed.
        const int rc = reports::run_batch_reports(request, slots, job_count, stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("kormelin-report: writing the report");
            return 1;
        }
        return rc;
    }
    // The single-satellite path reports through run_batch_report, with its error text printed
    // here.
    request.sat_index = reports::find_satellite(sat, error);
    if (request.sat_index < 0) return usage_error(error);
    warn_if_old(request.sat_index, request.epoch);
    if (reports::run_batch_report(request, stdout, error) != 0) {
        if (!error.empty()) std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(error).c_str());
        return 1;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("kormelin-report: writing the report");
        return 1;
    }
    return 0;
}

// The options a subcommand takes besides --lines, --days and the shared ones.
enum Takes : unsigned { Sat = 1, SatList = 2, Group = 4, City = 8, Partner = 16, Step = 32, Jobs = 64 };

// Bit flags from Takes decide which options are added. Sat and SatList both add --sat, and SatList
// changes only its help text. --lines, --days, --format and the shared data file, engine and epoch
// options are added to every subcommand.
CLI::App* add_report(CLI::App& app, const char* name, const char* what, unsigned takes, ReportOptions& o) {
    CLI::App* sub = app.add_subcommand(name, what);
    if (takes & (Sat | SatList))
        sub->add_option("--sat", o.sat,
                        takes & SatList ? "the satellite: a number or name, a list NUMBER,NAME,... or all"
                                        : "the satellite: a number or name")
            ->type_name("SATS");
    if (takes & Group) sub->add_option("--group", o.group, "the satellites of a group letter")->type_name("LETTER");
    if (takes & City)
        sub->add_option("--city", o.city, "the observer: a city's number or name (default the station)")
            ->type_name("CITY");
    if (takes & Partner) sub->add_option("--partner", o.partner, "the second observer")->type_name("CITY");
    if (takes & Step) sub->add_option("--step", o.step, "minutes between the track's lines")->type_name("MINUTES");
    sub->add_option("--lines", o.lines, "stop after this many lines")->type_name("N");
    sub->add_option("--days", o.days, "stop after this many days")->type_name("D");
    sub->add_option("--format", o.format, "text (the classic lines, default), csv (rows under a header) or json (JSON Lines)")
        ->type_name("text|csv|json");
    if (takes & Jobs) sub->add_option("--jobs", o.jobs, "reports computed at once (default: the processors)")->type_name("N");
    cli::add_shared_options(*sub, o.shared, cli::DataFiles | cli::Engine | cli::Epoch, "the report's start (required)");
    return sub;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The reports of kormelin without a screen, from the data files of the current directory.",
                 "kormelin-report"};
    cli::set_program(app, std::string("kormelin-report ") + KORMELIN_VERSION_TEXT);
    // Exactly one report must be named; the parser refuses none or several.
    app.require_subcommand(1);
    app.footer(
        "Every report takes --epoch TIME, either --lines N or --days D, and -k KEPFILE, -q QTHFILE,\n"
        "-c CITYFILE and -e ENGINE (--engine classic|sgp4):\n"
        "  schedule|track|visual (--sat SATS | --group LETTER) [--city CITY] [--jobs N], track also [--step MINUTES]\n"
        "  mutual --sat S [--city C] --partner C2 | eqx --sat S | grid --sat S [--city C]\n"
        "  | groupgrid [--group LETTER] [--city C]\n"
        "SATS: a number or name, a list NUMBER,NAME,... or all.\n"
        "TIME: 'DDMMMYYYY hhmmss', ISO 8601 UTC (2026-12-14T21:30:00Z, '2026-12-14 21:30') or now.\n"
        "'kormelin-report REPORT --help' lists the options of a report.\n"
        "The pictures skyplot and timeline: see kormelin-report(1).");
    // One options object serves all subcommands. This works because only one subcommand can parse.
    ReportOptions o;
    struct Batch {
        CLI::App* app;
        reports::BatchReport report;
    };
    // Each entry ties a subcommand to its batch report kind. Of these, visual alone takes no
    // --city.
    const Batch batches[] = {
        {add_report(app, "schedule", "the passes: AOS, maximum elevation, LOS", Sat | SatList | Group | City | Jobs, o),
         reports::BatchReport::Schedule},
        {add_report(app, "track", "the satellite's place at every step", Sat | SatList | Group | City | Step | Jobs, o),
         reports::BatchReport::Track},
        {add_report(app, "visual", "the visible passes from the station", Sat | SatList | Group | Jobs, o),
         reports::BatchReport::Visual},
    };
    struct Window {
        CLI::App* app;
        reports::WindowReport report;
    };
    // Each entry ties a subcommand to its window report kind. Only mutual takes --partner, and
    // only groupgrid takes --group.
    const Window windows[] = {
        {add_report(app, "mutual", "the times two observers see the satellite at once", Sat | City | Partner, o),
         reports::WindowReport::Mutual},
        {add_report(app, "eqx", "the equator crossings", Sat, o), reports::WindowReport::Equator},
        {add_report(app, "grid", "the satellite's visibility grid", Sat | City, o), reports::WindowReport::Grid},
        {add_report(app, "groupgrid", "the group's visibility grid", Group | City, o),
         reports::WindowReport::GroupGrid},
    };
    // Set before parsing, so errors found before a subcommand is known name the program itself.
    Chosen = &app;
    // The pictures (skyplot, timeline) read their own command lines.
    if (argc >= 2)
        if (const int rc = report_pictures::run(argc, argv); rc != report_pictures::NotAPicture) return rc;
    // A nonnegative result from cli::parse ends the run with that status. A negative result means
    // go on to run a report.
    if (const int rc = cli::parse(app, argc, argv); rc >= 0) return rc;
    // --epoch now is the clock's instant: KORMELIN_CLOCK's when it is set.
    if (std::string error; !cli::clock_from_setting(error)) {
        std::fprintf(stderr, "kormelin-report: %s\n", error.c_str());
        return 2;
    }
    // The first parsed subcommand wins, and Chosen is switched to it so later usage errors name
    // that subcommand.
    for (const Batch& b : batches)
        if (b.app->parsed()) {
            Chosen = b.app;
            return batch_report_main(b.report, o);
        }
    for (const Window& w : windows)
        if (w.app->parsed()) {
            Chosen = w.app;
            return window_report_main(w.report, o);
        }
    // Reached only when no subcommand from the two tables was parsed.
    return usage_error("no report named");
}
