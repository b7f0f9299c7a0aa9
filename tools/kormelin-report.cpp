// kormelin-report: the schedule, track, visual observation, mutual window
// and equator crossing reports without a screen, from the data files of the
// current directory. It writes the lines the report's dump file would get,
// without the title lines; for the two grids the label and cells of each
// screen row.
//
//   kormelin-report schedule|track|visual (--sat SATS | --group LETTER) [--city NUMBER|NAME]
//                   --epoch 'DDMMMYYYY hhmmss' [--step MINUTES] (--lines N | --days D)
//                   [--jobs N] [--engine classic|sgp4] [-k kepfile] [-q qthfile] [-c cityfile]
//   kormelin-report mutual --sat S [--city C] --partner C2 | eqx --sat S | grid --sat S [--city C]
//                   | groupgrid [--group LETTER] [--city C], with --epoch, --lines or --days
//                   and the file options as above
//
// SATS is a number or name, a list of them (1,5,9) or "all"; several
// satellites give one block each, in slot order, after "# <number> <name>".
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "data/date_text.h"
#include "reports/batch.h"
#include "reports/batch_windows.h"
#include "data/tables.h"
#include "orbit/element_check.h"
#include "orbit/engine.h"
#include "platform/printable.h"
#include "screen/engine_choice.h"
#include "time/julian.h"
#include "report_pictures.h"

namespace {

constexpr const char* Usage =
    "usage: kormelin-report schedule|track|visual (--sat SATS | --group LETTER) [--city NUMBER|NAME]\n"
    "                       --epoch 'DDMMMYYYY hhmmss' [--step MINUTES] (--lines N | --days D)\n"
    "                       [--jobs N] [--engine classic|sgp4] [-k kepfile] [-q qthfile] [-c cityfile]\n"
    "       SATS: NUMBER|NAME, a list NUMBER,NAME,... or all\n"
    "       kormelin-report mutual --sat S [--city C] --partner C2 | eqx --sat S\n"
    "                       | grid --sat S [--city C] | groupgrid [--group LETTER] [--city C]\n"
    "                       with --epoch, --lines or --days, --engine and the file options as above\n"
    "       --engine: the orbit engine (default: KORMELIN_ENGINE, else classic)\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "kormelin-report: %s\n%s", platform::printable(message).c_str(), Usage);
    return 2;
}

// A finite decimal number, exponent allowed; "nan" and "inf" are not numbers here.
bool read_number(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value, std::chars_format::general);
    return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

void warn_if_old(int slot, double start) {
    if (slot < 0 || slot >= data::SatSlots) return;
    const data::SatRecord& r = data::SatTable[static_cast<std::size_t>(slot)];
    const double age = start - r.epoch;
    if (age > data::StaleElementDays)
        std::fprintf(stderr, "kormelin-report: warning: the elements of %s are %.0f days older than the report's start\n",
                     platform::printable(data::field_string(r.name).substr(0, 15)).c_str(), age);
}

bool set_file_name(char (&field)[data::FileNameSize], const std::string& name) {
    if (name.empty() || name.size() >= data::FileNameSize) return false;
    data::set_field(field, name.c_str());
    return true;
}

// --lines, --days and --epoch as every subcommand reads them; false with
// the reason in error.
bool parse_lines(const std::string& text, long& lines, std::string& error) {
    double number = 0.0;
    if (!read_number(text, number) || number < 1.0 || number > 1e9 || number != std::floor(number)) {
        error = "--lines needs a whole number from 1 to 1000000000";
        return false;
    }
    lines = static_cast<long>(number);
    return true;
}

bool parse_days(const std::string& text, double& days, std::string& error) {
    double number = 0.0;
    if (!read_number(text, number) || number <= 0.0 || number > reports::BatchMaxDays) {
        error = "--days needs a number of days above 0 and at most 36525";
        return false;
    }
    days = number;
    return true;
}

bool parse_epoch(const std::string& text, double& epoch, std::string& error) {
    char epoch_text[64] = {};
    error = "--epoch is not like 02JAN1987 012345";
    if (text.size() >= 40) return false;
    std::memcpy(epoch_text, text.data(), text.size());
    std::int16_t status = 1;
    data::text_to_julian(epoch_text, epoch, status, 0);
    if (status != 0) return false;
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
    std::vector<bool> chosen(data::SatSlots, false);
    if (!group.empty()) {
        if (group.size() != 1) {
            error = "--group needs one letter";
            return false;
        }
        for (int i = 0; i < data::SatSlots; ++i) {
            const data::SatRecord& r = data::SatTable[static_cast<std::size_t>(i)];
            chosen[static_cast<std::size_t>(i)] = !data::is_empty(r) && data::in_group(r.groups, sizeof r.groups, group[0]);
        }
    } else if (sat == "all") {
        for (int i = 0; i < data::SatSlots; ++i)
            chosen[static_cast<std::size_t>(i)] = !data::is_empty(data::SatTable[static_cast<std::size_t>(i)]);
    } else {
        std::size_t from = 0;
        while (from <= sat.size()) {
            const std::size_t comma = std::min(sat.find(',', from), sat.size());
            const int slot = reports::find_satellite(sat.substr(from, comma - from), error);
            if (slot < 0) return false;
            chosen[static_cast<std::size_t>(slot)] = true;
            from = comma + 1;
        }
    }
    for (int i = 0; i < data::SatSlots; ++i)
        if (chosen[static_cast<std::size_t>(i)]) slots.push_back(i);
    if (slots.empty()) {
        error = "no satellite in group " + group;
        return false;
    }
    return true;
}

// The engine chosen by --engine, else by the setting. False after a message.
bool choose_engine(const std::string& option, orbit::Engine& engine, int& rc) {
    std::string error;
    if (!option.empty()) {
        if (orbit::engine_named(option, engine)) return true;
        rc = usage_error("--engine needs classic or sgp4");
        return false;
    }
    if (screen::engine_from_setting(engine, error)) return true;
    rc = usage_error(error);
    return false;
}

// Sets up the engine once the files are read; the satellites without B*
// are named on the error output. False after a message.
bool start_engine(orbit::Engine engine) {
    std::string note, error;
    if (screen::start_engine(engine, note, error) != 0) {
        std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(error).c_str());
        return false;
    }
    if (!note.empty()) std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(note).c_str());
    return true;
}

// The mutual window, equator crossing and grid subcommands.
int window_report_main(reports::WindowReport report, int argc, char** argv) {
    reports::WindowRequest request;
    request.report = report;
    const bool mutual = report == reports::WindowReport::Mutual;
    const bool group_grid = report == reports::WindowReport::GroupGrid;
    std::string sat, city, partner, group, epoch, lines, days, engine_option;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return usage_error(opt + " needs a value");
        const std::string value = argv[++i];
        if (opt == "--sat" && !group_grid) sat = value;
        else if (opt == "--city" && report != reports::WindowReport::Equator) city = value;
        else if (opt == "--partner" && mutual) partner = value;
        else if (opt == "--group" && group_grid) group = value;
        else if (opt == "--epoch") epoch = value;
        else if (opt == "--lines") lines = value;
        else if (opt == "--days") days = value;
        else if (opt == "--engine") engine_option = value;
        else if (opt == "-k" || opt == "-q" || opt == "-c") {
            char(&field)[data::FileNameSize] =
                opt == "-k" ? data::SatFileName : (opt == "-q" ? data::QthFileName : data::CityFileName);
            if (!set_file_name(field, value)) return usage_error("bad file name for " + opt);
        } else return usage_error("option " + opt + " does not apply to " + argv[1]);
    }
    orbit::Engine engine{};
    if (int rc = 0; !choose_engine(engine_option, engine, rc)) return rc;
    if (sat.empty() && !group_grid) return usage_error("--sat is required");
    if (partner.empty() && mutual) return usage_error("--partner is required");
    if (group_grid && !group.empty() && group.size() != 1) return usage_error("--group needs one group letter");
    if (epoch.empty()) return usage_error("--epoch is required");
    if (lines.empty() == days.empty()) return usage_error("give either --lines or --days");

    std::string error;
    if (!lines.empty() && !parse_lines(lines, request.lines, error)) return usage_error(error);
    if (!days.empty() && !parse_days(days, request.days, error)) return usage_error(error);
    if (!parse_epoch(epoch, request.epoch, error)) return usage_error(error);
    if (!group_grid && (sat == "all" || sat.find(',') != std::string::npos))
        return usage_error(std::string(argv[1]) + " takes one satellite: give --sat one number or name");
    if (!group.empty()) request.group = group[0];

    if (data::read_data_files(error) != 0) {
        std::fprintf(stderr, "kormelin-report: %s", platform::printable_lines(error).c_str());
        return 1;
    }
    data::build_group_lists();
    if (!start_engine(engine)) return 1;
    if (group_grid) {
        // An empty group has no row: refused as the other reports refuse it.
        std::vector<int> members;
        const std::string letter = group.empty() ? std::string(1, data::SatGroup) : group;
        if (!satellites_named("", letter, members, error)) return usage_error(error);
    } else {
        request.sat_index = reports::find_satellite(sat, error);
        if (request.sat_index < 0) return usage_error(error);
        warn_if_old(request.sat_index, request.epoch);
    }
    if (!city.empty()) {
        request.city_index = reports::find_city(city, error);
        if (request.city_index < 0) return usage_error(error);
    }
    if (mutual) {
        request.partner_index = reports::find_city(partner, error);
        if (request.partner_index < 0) return usage_error(error);
    }
    if (reports::run_window_report(request, stdout, error) != 0) {
        if (!error.empty()) std::fprintf(stderr, "kormelin-report: %s\n", platform::printable(error).c_str());
        return 1;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("kormelin-report: writing the report");
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage_error("no report named");
    if (const int rc = report_pictures::run(argc, argv); rc != report_pictures::NotAPicture) return rc;
    if (reports::WindowReport window; reports::window_report_named(argv[1], window))
        return window_report_main(window, argc, argv);
    reports::BatchRequest request;
    const std::string kind = argv[1];
    if (kind == "schedule") request.report = reports::BatchReport::Schedule;
    else if (kind == "track") request.report = reports::BatchReport::Track;
    else if (kind == "visual") request.report = reports::BatchReport::Visual;
    else if (kind == "-h" || kind == "--help") {
        std::fputs(Usage, stdout);
        return 0;
    } else return usage_error("unknown report " + kind);

    std::string sat, group, city, epoch, step, lines, days, jobs, engine_option;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return usage_error(opt + " needs a value");
        const std::string value = argv[++i];
        if (opt == "--sat") sat = value;
        else if (opt == "--group") group = value;
        else if (opt == "--jobs") jobs = value;
        else if (opt == "--city") city = value;
        else if (opt == "--epoch") epoch = value;
        else if (opt == "--step") step = value;
        else if (opt == "--lines") lines = value;
        else if (opt == "--days") days = value;
        else if (opt == "--engine") engine_option = value;
        else if (opt == "-k" || opt == "-q" || opt == "-c") {
            char(&field)[data::FileNameSize] =
                opt == "-k" ? data::SatFileName : (opt == "-q" ? data::QthFileName : data::CityFileName);
            if (!set_file_name(field, value)) return usage_error("bad file name for " + opt);
        } else return usage_error("unknown option " + opt);
    }
    orbit::Engine engine{};
    if (int rc = 0; !choose_engine(engine_option, engine, rc)) return rc;
    if (sat.empty() == group.empty()) return usage_error("give either --sat or --group");
    if (epoch.empty()) return usage_error("--epoch is required");
    if (lines.empty() == days.empty()) return usage_error("give either --lines or --days");
    if (!step.empty() && request.report != reports::BatchReport::Track)
        return usage_error("--step is for the track report only");
    if (!city.empty() && request.report == reports::BatchReport::Visual)
        return usage_error("visual observation is always from the station; --city does not apply");

    std::string error;
    if (!lines.empty() && !parse_lines(lines, request.lines, error)) return usage_error(error);
    if (!days.empty() && !parse_days(days, request.days, error)) return usage_error(error);
    double number = 0.0;
    if (!step.empty()) {
        if (!read_number(step, number) || number <= 0.0 || number > 1440.0)
            return usage_error("--step needs minutes above 0 and at most 1440");
        request.step_minutes = number;
    }
    int job_count = static_cast<int>(std::thread::hardware_concurrency());
    if (job_count < 1) job_count = 1;
    if (!jobs.empty()) {
        if (!read_number(jobs, number) || number < 1.0 || number > 64.0 || number != static_cast<int>(number))
            return usage_error("--jobs needs a whole number from 1 to 64");
        job_count = static_cast<int>(number);
    }
    if (!parse_epoch(epoch, request.epoch, error)) return usage_error(error);

    if (data::read_data_files(error) != 0) {
        std::fprintf(stderr, "kormelin-report: %s", platform::printable_lines(error).c_str());
        return 1;
    }
    data::build_group_lists();
    if (!start_engine(engine)) return 1;
    if (!city.empty()) {
        request.city_index = reports::find_city(city, error);
        if (request.city_index < 0) return usage_error(error);
    }
    const bool several = !group.empty() || sat == "all" || sat.find(',') != std::string::npos;
    if (several) {
        std::vector<int> slots;
        if (!satellites_named(sat, group, slots, error)) return usage_error(error);
        for (int slot : slots) warn_if_old(slot, request.epoch);
        const int rc = reports::run_batch_reports(request, slots, job_count, stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("kormelin-report: writing the report");
            return 1;
        }
        return rc;
    }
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
