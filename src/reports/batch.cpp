#include "reports/batch.h"

#include <algorithm>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "data/number_text.h"
#include "orbit/observer.h"
#include "orbit/pass_search.h"
#include "orbit/state.h"
#include "platform/screen.h"
#include "screen/default_model.h"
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
    if (in_geostationary_band(rec)) {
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
    orbit::Model m = screen::home_model();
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

namespace {

// Writes one satellite's block: its heading line, its lines, and its
// problem on the error output. True when it has no problem.
bool write_block(int slot, const Block& block, std::FILE* out) {
    const std::string name = field_text(data::SatTable[static_cast<std::size_t>(slot)].name, 16);
    std::fprintf(out, "# %d %s\n", slot + 1, name.c_str());
    std::fputs(block.lines.c_str(), out);
    if (block.problem.empty()) return true;
    std::fflush(out);
    std::fprintf(stderr, "kormelin-report: %d %s: %s\n", slot + 1, name.c_str(), block.problem.c_str());
    return false;
}

}  // namespace

int run_batch_reports(const BatchRequest& request, const std::vector<int>& sat_indices, int jobs, std::FILE* out) {
    int rc = 0;
    if (request.report != BatchReport::Schedule) {
        for (const int slot : sat_indices) {
            if (!write_block(slot, track_block(request, slot), out)) rc = 1;
            std::fflush(out);
        }
        return rc;
    }
    // Each block is written as soon as its turn in slot order comes and then
    // dropped; no worker starts a satellite more than `threads` places ahead
    // of the turn, so no more than that many blocks are held at once.
    const std::size_t count = sat_indices.size();
    const std::size_t threads = std::min<std::size_t>(jobs < 1 ? 1 : static_cast<std::size_t>(jobs), count);
    std::vector<Block> blocks(count);
    std::vector<bool> done(count, false);
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0, turn = 0;
    auto worker = [&] {
        for (;;) {
            std::size_t i = 0;
            {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [&] { return next >= count || next < turn + threads; });
                if (next >= count) return;
                i = next++;
            }
            Block b = schedule_block(request, data::SatTable[static_cast<std::size_t>(sat_indices[i])]);
            {
                std::lock_guard<std::mutex> held(lock);
                blocks[i] = std::move(b);
                done[i] = true;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (; turn < count;) {
        Block b;
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return done[turn]; });
            b = std::move(blocks[turn]);
            blocks[turn] = Block{};
        }
        if (!write_block(sat_indices[turn], b, out)) rc = 1;
        std::fflush(out);
        {
            std::lock_guard<std::mutex> held(lock);
            ++turn;
        }
        changed.notify_all();
    }
    for (std::thread& t : pool) t.join();
    return rc;
}

void start_batch_run(double epoch, long lines, double days, const data::SatRecord* rec) {
    reset_report_state();
    BatchMode = true;
    BatchLinesLeft = lines;
    BatchEndTime = epoch + (days >= 0.0 ? days : BatchLinesMaxDays);
    // Nothing a sound search returns lies further back than one search bound.
    if (rec != nullptr) BatchEarliestTime = epoch - earliest_margin(*rec);
}

bool finish_batch_run(int rc, double days) {
    if (rc == 0 && !BatchFailed && days < 0.0 && BatchLinesLeft > 0) {
        std::fprintf(stderr, "No more lines within %.0f days of the epoch\n", BatchLinesMaxDays);
        BatchFailed = true;
    }
    const bool failed = rc != 0 || BatchFailed;
    BatchMode = false;
    screen::RunState = screen::RunGoing;
    return failed;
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
    if (request.report == BatchReport::Schedule && in_geostationary_band(rec)) {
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

    start_batch_run(request.epoch, request.lines, request.days, &rec);
    screen::SatIndex = static_cast<std::int16_t>(request.sat_index);
    screen::MenuCode = static_cast<std::int16_t>(request.report == BatchReport::Schedule ? ScheduleCode
                                                 : request.report == BatchReport::Track ? TrackCode
                                                                                       : VisualCode);
    screen::RunState = screen::RunGoing;
    RotorTableOn = false;
    screen::SearchDirection = 0;
    screen::SearchResumed = 0;
    screen::SkipRevolution = 0;
    if (request.city_index >= 0) observe_city(data::CityTable[static_cast<std::size_t>(request.city_index)]);
    else observe_station();

    screen::ModelTime = request.epoch;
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
            if (visual == 1) screen::ModelStep = visual_step_days();
            else
                screen::ModelStep = track_step_days(request.step_minutes >= 0.0
                                                       ? request.step_minutes
                                                       : default_track_step(screen::PreparedElements.mean_motion));
            platform::clear_screen();
            run_track(rec, visual);
        }
    }
    std::fflush(out);
    DumpStream = nullptr;
    DumpOn = 0;
    const bool failed = finish_batch_run(rc, request.days);
    if (failed) error.clear();  // the reason is already on the error output
    return failed ? 1 : 0;
}

}  // namespace reports
