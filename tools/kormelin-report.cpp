// kormelin-report: the schedule, track and visual observation reports
// without a screen, from the data files of the current directory. It writes
// the lines the report's dump file would get, without the title lines.
//
//   kormelin-report schedule|track|visual --sat NUMBER|NAME [--city NUMBER|NAME]
//                   --epoch 'DDMMMYYYY hhmmss' [--step MINUTES] (--lines N | --days D)
//                   [-k kepfile] [-q qthfile] [-c cityfile]
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/date_text.h"
#include "reports/batch.h"
#include "data/tables.h"
#include "orbit/element_check.h"
#include "time/julian.h"

namespace {

constexpr const char* Usage =
    "usage: kormelin-report schedule|track|visual --sat NUMBER|NAME [--city NUMBER|NAME]\n"
    "                       --epoch 'DDMMMYYYY hhmmss' [--step MINUTES] (--lines N | --days D)\n"
    "                       [-k kepfile] [-q qthfile] [-c cityfile]\n";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "kormelin-report: %s\n%s", message.c_str(), Usage);
    return 2;
}

// A finite decimal number, exponent allowed; "nan" and "inf" are not numbers here.
bool read_number(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value, std::chars_format::general);
    return !text.empty() && r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

bool set_file_name(char (&field)[data::FileNameSize], const std::string& name) {
    if (name.empty() || name.size() >= data::FileNameSize) return false;
    data::set_field(field, name.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage_error("no report named");
    reports::BatchRequest request;
    const std::string kind = argv[1];
    if (kind == "schedule") request.report = reports::BatchReport::Schedule;
    else if (kind == "track") request.report = reports::BatchReport::Track;
    else if (kind == "visual") request.report = reports::BatchReport::Visual;
    else if (kind == "-h" || kind == "--help") {
        std::fputs(Usage, stdout);
        return 0;
    } else return usage_error("unknown report " + kind);

    std::string sat, city, epoch, step, lines, days;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) return usage_error(opt + " needs a value");
        const std::string value = argv[++i];
        if (opt == "--sat") sat = value;
        else if (opt == "--city") city = value;
        else if (opt == "--epoch") epoch = value;
        else if (opt == "--step") step = value;
        else if (opt == "--lines") lines = value;
        else if (opt == "--days") days = value;
        else if (opt == "-k" || opt == "-q" || opt == "-c") {
            char(&field)[data::FileNameSize] =
                opt == "-k" ? data::SatFileName : (opt == "-q" ? data::QthFileName : data::CityFileName);
            if (!set_file_name(field, value)) return usage_error("bad file name for " + opt);
        } else return usage_error("unknown option " + opt);
    }
    if (sat.empty()) return usage_error("--sat is required");
    if (epoch.empty()) return usage_error("--epoch is required");
    if (lines.empty() == days.empty()) return usage_error("give either --lines or --days");
    if (!step.empty() && request.report != reports::BatchReport::Track)
        return usage_error("--step is for the track report only");
    if (!city.empty() && request.report == reports::BatchReport::Visual)
        return usage_error("visual observation is always from the station; --city does not apply");

    double number = 0.0;
    if (!lines.empty()) {
        if (!read_number(lines, number) || number < 1.0 || number > 1e9 || number != std::floor(number))
            return usage_error("--lines needs a whole number from 1 to 1000000000");
        request.lines = static_cast<long>(number);
    }
    if (!days.empty()) {
        if (!read_number(days, number) || number <= 0.0 || number > reports::BatchMaxDays)
            return usage_error("--days needs a number of days above 0 and at most 36525");
        request.days = number;
    }
    if (!step.empty()) {
        if (!read_number(step, number) || number <= 0.0 || number > 1440.0)
            return usage_error("--step needs minutes above 0 and at most 1440");
        request.step_minutes = number;
    }
    char epoch_text[64] = {};
    if (epoch.size() >= 40) return usage_error("--epoch is not like 02JAN1987 012345");
    std::memcpy(epoch_text, epoch.data(), epoch.size());
    std::int16_t status = 1;
    data::text_to_julian(epoch_text, request.epoch, status, 0);
    if (status != 0) return usage_error("--epoch is not like 02JAN1987 012345");
    if (!orbit::model_instant(request.epoch)) return usage_error("--epoch must lie in the years 1900 to 2099");

    std::string error;
    if (data::read_data_files(error) != 0) {
        std::fprintf(stderr, "kormelin-report:%s", error.c_str());
        return 1;
    }
    data::build_group_lists();
    request.sat_index = reports::find_satellite(sat, error);
    if (request.sat_index < 0) return usage_error(error);
    if (!city.empty()) {
        request.city_index = reports::find_city(city, error);
        if (request.city_index < 0) return usage_error(error);
    }
    if (reports::run_batch_report(request, stdout, error) != 0) {
        if (!error.empty()) std::fprintf(stderr, "kormelin-report: %s\n", error.c_str());
        return 1;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("kormelin-report: writing the report");
        return 1;
    }
    return 0;
}
