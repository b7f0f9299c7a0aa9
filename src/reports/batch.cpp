#include "reports/batch.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "orbit/pass_search.h"
#include "orbit/state.h"
#include "platform/screen.h"
#include "reports/report_frame.h"
#include "reports/report_start.h"
#include "reports/rotor_entry.h"
#include "reports/schedule.h"
#include "reports/state.h"
#include "reports/track.h"
#include "shell/run_state.h"
#include "shell/selection_menu.h"
#include "data/tables.h"

namespace reports {
namespace {

std::string field_text(const char* field, std::size_t size) {
    std::size_t n = 0;
    while (n < size && field[n] != 0) ++n;
    while (n > 0 && field[n - 1] == ' ') --n;
    return std::string(field, n);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// names(i) gives the name of slot i, empty for an empty slot.
template <typename NameOf>
int find_slot(const std::string& text, int slots, NameOf names, const char* what, std::string& error) {
    if (text.empty()) {
        error = std::string("no ") + what + " given";
        return -1;
    }
    bool digits = true;
    for (char c : text) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) {
        const long n = text.size() > 6 ? 0 : std::stol(text);
        if (n < 1 || n > slots) {
            error = std::string(what) + " number " + text + " is not between 1 and " + std::to_string(slots);
            return -1;
        }
        if (names(static_cast<int>(n - 1)).empty()) {
            error = std::string(what) + " slot " + text + " is empty";
            return -1;
        }
        return static_cast<int>(n - 1);
    }
    const std::string wanted = lower(text);
    int prefix_match = -1, prefix_count = 0;
    for (int i = 0; i < slots; ++i) {
        const std::string name = lower(names(i));
        if (name.empty()) continue;
        if (name == wanted) return i;
        if (name.compare(0, wanted.size(), wanted) == 0) {
            prefix_match = i;
            ++prefix_count;
        }
    }
    if (prefix_count == 1) return prefix_match;
    error = std::string(prefix_count == 0 ? "no " : "more than one ") + what + " named " + text;
    return -1;
}

// How far before the epoch a line may lie: a pass in progress at the epoch
// starts up to a revolution earlier, and no search goes back further than
// its bound.
double earliest_margin(const data::SatRecord& rec) {
    const double n = rec.meanMotion;
    const double bound = n > 0.0 ? std::max(orbit::SearchLimitDays, orbit::SearchLimitRevolutions / n)
                                 : orbit::SearchLimitDays;
    return bound + 1.0;
}

}  // namespace

int find_satellite(const std::string& text, std::string& error) {
    return find_slot(
        text, data::SatSlots,
        [](int i) { return field_text(data::SatTable[static_cast<std::size_t>(i)].name, 16); }, "satellite",
        error);
}

int find_city(const std::string& text, std::string& error) {
    return find_slot(
        text, data::CitySlots,
        [](int i) { return field_text(data::CityTable[static_cast<std::size_t>(i)].name, 16); }, "city", error);
}

int run_batch_report(const BatchRequest& request, std::FILE* out, std::string& error) {
    if (request.sat_index < 0 || request.sat_index >= data::SatSlots) {
        error = "no satellite chosen";
        return 1;
    }
    const data::SatRecord rec = data::SatTable[static_cast<std::size_t>(request.sat_index)];
    if (rec.name[0] == 0) {
        error = "the satellite slot is empty";
        return 1;
    }
    if (request.report == BatchReport::Schedule && rec.meanMotion > 0.99 && rec.meanMotion < 1.01) {
        error = "Satellite's mean motion is invalid for this algorithm";
        return 1;
    }
    if (request.city_index >= 0) {
        if (request.city_index >= data::CitySlots ||
            data::CityTable[static_cast<std::size_t>(request.city_index)].name[0] == 0) {
            error = "the city slot is empty";
            return 1;
        }
        const data::CityRecord& city = data::CityTable[static_cast<std::size_t>(request.city_index)];
        if (!data::position_usable(city.latitude, city.longitude, city.height)) {
            error = "the city's latitude, longitude or height is not usable";
            return 1;
        }
    }

    reset_report_state();
    BatchMode = true;
    BatchLinesLeft = request.lines;
    BatchEndTime = request.epoch + (request.days >= 0.0 ? request.days : BatchLinesMaxDays);
    // Nothing a sound search returns lies further back than one search bound.
    BatchEarliestTime = request.epoch - earliest_margin(rec);
    shell::SatIndex = static_cast<std::int16_t>(request.sat_index);
    shell::MenuCode = static_cast<std::int16_t>(request.report == BatchReport::Schedule ? ScheduleCode
                                                 : request.report == BatchReport::Track ? TrackCode
                                                                                       : VisualCode);
    shell::RunState = 1;
    RotorTableOn = false;
    orbit::SearchDirection = 0;
    orbit::SearchResumed = 0;
    orbit::SkipRevolution = 0;
    if (request.city_index >= 0) observe_city(data::CityTable[static_cast<std::size_t>(request.city_index)]);
    else observe_station();

    orbit::ModelTime = request.epoch;
    char epoch_text[20] = {};
    std::int16_t st = 0;
    timecal::julian_to_text(request.epoch, epoch_text, st, 1);

    // The lines go where the dump file's would, without its titles.
    DumpStream = out;
    DumpOn = 1;
    int rc = 0;
    if (request.report == BatchReport::Schedule) {
        rc = run_schedule(rec, epoch_text);
    } else {
        const int visual = request.report == BatchReport::Visual ? 1 : 0;
        rc = prepare_track(rec, epoch_text);
        if (rc == 0) {
            if (visual == 1) orbit::ModelStep = visual_step_days();
            else
                orbit::ModelStep = track_step_days(request.step_minutes >= 0.0
                                                       ? request.step_minutes
                                                       : default_track_step(orbit::PreparedElements.mean_motion));
            platform::clear_screen();
            run_track(rec, visual);
        }
    }
    std::fflush(out);
    DumpStream = nullptr;
    DumpOn = 0;
    if (rc == 0 && !BatchFailed && request.days < 0.0 && BatchLinesLeft > 0) {
        std::fprintf(stderr, "No more lines within %.0f days of the epoch\n", BatchLinesMaxDays);
        BatchFailed = true;
    }
    const bool failed = rc != 0 || BatchFailed;
    if (failed) error.clear();  // the reason is already on the error output
    BatchMode = false;
    shell::RunState = 1;
    return failed ? 1 : 0;
}

}  // namespace reports
