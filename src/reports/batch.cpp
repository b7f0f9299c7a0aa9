#include "reports/batch.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "data/number_text.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/state.h"
#include "platform/screen.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/rotor_entry.h"
#include "reports/schedule.h"
#include "reports/schedule_passes.h"
#include "screen/report_state.h"
#include "reports/track.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"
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

// What one satellite's block holds: its lines, or why it has none (or fewer).
struct Block {
    std::string lines;
    std::string problem;
};

// The reference year of the epoch's date text, as the screen report takes it.
double epoch_year(double epoch) {
    char text[20] = {};
    std::int16_t st = 0;
    timecal::julian_to_text(epoch, text, st, 1);
    return data::decimal_value(text + 5, 4);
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

// The schedule of one satellite in a model of its own, with the limits of
// the batch report (lines written, instants past epoch + days).
Block schedule_block(const BatchRequest& request, const data::SatRecord& rec) {
    Block b;
    if (rec.meanMotion > 0.99 && rec.meanMotion < 1.01) {
        b.problem = "Satellite's mean motion is invalid for this algorithm";
        return b;
    }
    double latitude = data::Qth.latitude, longitude = data::Qth.longitude, height = data::Qth.height;
    if (request.city_index >= 0) {
        const data::CityRecord& city = data::CityTable[static_cast<std::size_t>(request.city_index)];
        latitude = city.latitude;
        longitude = city.longitude;
        height = city.height;
        if (!data::position_usable(latitude, longitude, height)) {
            b.problem = "the city's latitude, longitude or height is not usable";
            return b;
        }
    }
    orbit::Model m;
    orbit::set_observer(m, latitude, longitude, height, epoch_year(request.epoch));
    m.time = request.epoch;
    const bool started = start_schedule(m, rec);
    b.problem = unusable_reason(m, rec);
    if (!b.problem.empty()) return b;
    if (!started) {
        b.problem = "Satellite is decayed";
        return b;
    }
    // The limits of a batch run: lines written, instants from a search bound
    // before the epoch to epoch + days (or the lines' longest span).
    const orbit::SearchControl none;
    long left = request.lines;
    const double end = request.epoch + (request.days >= 0.0 ? request.days : BatchLinesMaxDays);
    const double earliest = request.epoch - earliest_margin(rec);
    double previous_aos = -HUGE_VAL;
    for (;;) {
        SchedulePass pass;
        const int status = find_schedule_pass(m, rec, none, pass);
        if (status == orbit::NeverRises) b.problem = "This satellite never rises for this observer";
        if (status == orbit::SearchLimitReached) b.problem = "No horizon crossing found within the search limit";
        if (status != orbit::CrossingFound) break;
        if (left == 0 || !(pass.aos <= end && pass.aos >= earliest)) break;
        if (!(pass.aos > previous_aos)) {
            b.problem = "The pass search went back to a pass already written";
            break;
        }
        previous_aos = pass.aos;
        if (pass.figure > SchedulePrintedThreshold) {
            m.time = pass.los;
            b.lines += schedule_line_text(pass) + "\n";
            if (left > 0 && --left == 0) break;
        }
        step_past_pass(m, rec);
    }
    if (b.problem.empty() && request.days < 0.0 && left > 0) {
        char text[80];
        std::snprintf(text, sizeof text, "No more lines within %.0f days of the epoch", BatchLinesMaxDays);
        b.problem = text;
    }
    return b;
}

// The track or visual report of one satellite through the screen report's
// own code (one at a time: it works on the default model).
Block track_block(const BatchRequest& request, int sat_index) {
    Block b;
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    if (stream == nullptr) {
        b.problem = "no memory for the report";
        return b;
    }
    BatchRequest one = request;
    one.sat_index = sat_index;
    std::string error;
    const int rc = run_batch_report(one, stream, error);
    std::fclose(stream);
    b.lines.assign(text, size);
    std::free(text);
    if (rc != 0) b.problem = error.empty() ? "stopped, see above" : error;
    return b;
}

}  // namespace

int run_batch_reports(const BatchRequest& request, const std::vector<int>& sat_indices, int jobs, std::FILE* out) {
    std::vector<Block> blocks(sat_indices.size());
    if (request.report == BatchReport::Schedule) {
        std::atomic<std::size_t> next{0};
        auto worker = [&] {
            for (std::size_t i = next++; i < sat_indices.size(); i = next++)
                blocks[i] = schedule_block(request, data::SatTable[static_cast<std::size_t>(sat_indices[i])]);
        };
        const std::size_t threads = std::min<std::size_t>(jobs < 1 ? 1 : static_cast<std::size_t>(jobs), blocks.size());
        std::vector<std::thread> pool;
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
        for (std::thread& t : pool) t.join();
    } else {
        for (std::size_t i = 0; i < sat_indices.size(); ++i) blocks[i] = track_block(request, sat_indices[i]);
    }
    int rc = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const int slot = sat_indices[i];
        const std::string name = field_text(data::SatTable[static_cast<std::size_t>(slot)].name, 16);
        std::fprintf(out, "# %d %s\n", slot + 1, name.c_str());
        std::fputs(blocks[i].lines.c_str(), out);
        if (!blocks[i].problem.empty()) {
            std::fflush(out);
            std::fprintf(stderr, "kormelin-report: %d %s: %s\n", slot + 1, name.c_str(), blocks[i].problem.c_str());
            rc = 1;
        }
    }
    return rc;
}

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
    screen::SatIndex = static_cast<std::int16_t>(request.sat_index);
    screen::MenuCode = static_cast<std::int16_t>(request.report == BatchReport::Schedule ? ScheduleCode
                                                 : request.report == BatchReport::Track ? TrackCode
                                                                                       : VisualCode);
    screen::RunState = screen::RunGoing;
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
    screen::RunState = screen::RunGoing;
    return failed ? 1 : 0;
}

}  // namespace reports
