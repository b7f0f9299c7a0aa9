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
#include "platform/printable.h"
#include "platform/screen.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/report_start.h"
#include "screen/rotor_entry.h"
#include "reports/schedule.h"
#include "reports/schedule_passes.h"
#include "reports/row_output.h"
#include "screen/report_state.h"
#include "reports/track.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"
#include "data/tables.h"

namespace reports {
namespace {

// What one satellite's block holds: its lines, and why it has none (or
// fewer), one reason a line.
struct Block {
    std::string lines;
    std::string problems;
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

// A row of the report with the names of its fields.
Row header_row(BatchReport report) {
    const data::SatRecord none{};
    switch (report) {
        case BatchReport::Schedule: return schedule_row(SchedulePass{}, none);
        case BatchReport::Track: return track_row(TrackRow{}, none);
        case BatchReport::Visual: return visual_row(VisualRow{}, none);
    }
    return Row(none);
}

void write_csv_header(const BatchRequest& request, std::FILE* out) {
    if (request.format == RowFormat::Csv) std::fputs(csv_header(header_row(request.report)).c_str(), out);
}

int report_code_of(BatchReport report) {
    switch (report) {
        case BatchReport::Schedule: return ScheduleCode;
        case BatchReport::Track: return TrackCode;
        case BatchReport::Visual: return VisualCode;
    }
    return ScheduleCode;
}

// The refusals before a run starts; true with the record when it can run.
bool usable_request(const BatchRequest& request, data::SatRecord& rec, std::string& error) {
    if (!usable_satellite_slot(request.sat_index, request.report == BatchReport::Schedule, rec, error)) return false;
    if (request.city_index >= 0) {
        if (request.city_index >= data::CitySlots ||
            data::CityTable[static_cast<std::size_t>(request.city_index)].name[0] == 0) {
            error = "the city slot is empty";
            return false;
        }
        const data::CityRecord& city = data::CityTable[static_cast<std::size_t>(request.city_index)];
        if (!data::position_usable(city.latitude, city.longitude, city.height)) {
            error = "the city's latitude, longitude or height is not usable";
            return false;
        }
    }
    return true;
}

// The report of a usable request in a run and a model of its own: it reads
// the tables and writes nothing but the run and the model, so that several
// go side by side on threads. 0, or 1 when the satellite was refused.
int run_report(ReportRun& run, orbit::Model& m, const BatchRequest& request, const data::SatRecord& rec) {
    const double year = epoch_year(request.epoch);
    if (request.city_index >= 0) observe_city(run, m, data::CityTable[static_cast<std::size_t>(request.city_index)], year);
    else observe_station(run, m, year);
    m.time = request.epoch;
    char epoch_text[20] = {};
    std::int16_t st = 0;
    timecal::julian_to_text(request.epoch, epoch_text, st, 1);

    if (request.report == BatchReport::Schedule) return run_schedule(run, m, rec, epoch_text);
    if (prepare_track(run, m, rec, epoch_text) != 0) return 1;
    if (request.report == BatchReport::Visual) m.step = visual_step_days();
    else
        m.step = track_step_days(request.step_minutes >= 0.0 ? request.step_minutes
                                                             : default_track_step(m.elements.mean_motion));
    run_track(run, m, rec, request.report == BatchReport::Visual ? 1 : 0);
    return 0;
}

// One satellite's block: its report written to memory, its problems kept.
Block report_block(const BatchRequest& request, int sat_index) {
    Block b;
    BatchRequest one = request;
    one.sat_index = sat_index;
    data::SatRecord rec{};
    std::string error;
    if (!usable_request(one, rec, error)) {
        b.problems = error + "\n";
        return b;
    }
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&text, &size);
    if (stream == nullptr) {
        b.problems = "no memory for the report\n";
        return b;
    }
    ReportRun run;
    orbit::Model m = screen::home_model();
    start_batch_run(run, report_code_of(one.report), stream, one.epoch, one.lines, one.days, &rec);
    run.batch.format = one.format;
    run.batch.problems = &b.problems;
    finish_batch_run(run, run_report(run, m, one, rec), one.days);
    std::fclose(stream);
    b.lines.assign(text, size);
    std::free(text);
    return b;
}

// Writes one satellite's block: its heading line, its lines, and its
// problems on the error output. True when it has none.
// Rows name their satellite themselves: a block of rows has no heading line.
bool write_block(int slot, const Block& block, RowFormat format, std::FILE* out) {
    const std::string name =
        platform::printable(data::trimmed_field_string(data::SatTable[static_cast<std::size_t>(slot)].name));
    if (format == RowFormat::Text) std::fprintf(out, "# %d %s\n", slot + 1, name.c_str());
    std::fputs(block.lines.c_str(), out);
    if (block.problems.empty()) return true;
    std::fflush(out);
    std::size_t from = 0;
    while (from < block.problems.size()) {
        std::size_t end = block.problems.find('\n', from);
        if (end == std::string::npos) end = block.problems.size();
        std::fprintf(stderr, "kormelin-report: %d %s: %s\n", slot + 1, name.c_str(),
                     platform::printable(std::string_view(block.problems).substr(from, end - from)).c_str());
        from = end + 1;
    }
    return false;
}

}  // namespace

bool usable_satellite_slot(int sat_index, bool refuse_geostationary, data::SatRecord& rec, std::string& error) {
    if (sat_index < 0 || sat_index >= data::SatSlots) {
        error = "no satellite chosen";
        return false;
    }
    rec = data::SatTable[static_cast<std::size_t>(sat_index)];
    if (rec.name[0] == 0) {
        error = "the satellite slot is empty";
        return false;
    }
    if (refuse_geostationary && in_geostationary_band(rec)) {
        error = MeanMotionInvalid;
        return false;
    }
    return true;
}

int run_batch_reports(const BatchRequest& request, const std::vector<int>& sat_indices, int jobs, std::FILE* out) {
    int rc = 0;
    write_csv_header(request, out);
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
            Block b = report_block(request, sat_indices[i]);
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
        if (!write_block(sat_indices[turn], b, request.format, out)) rc = 1;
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

void start_batch_run(ReportRun& run, int report_code, std::FILE* out, double epoch, long lines, double days,
                     const data::SatRecord* rec) {
    run.report = report_code;
    run.state = screen::RunGoing;
    run.screen = ScreenSink{};
    run.printer = PrinterSink{};
    run.dump = DumpSink{};
    run.batch = BatchSink{};
    run.batch.on = true;
    run.batch.stream = out;
    run.batch.lines_left = lines;
    run.batch.end_time = epoch + (days >= 0.0 ? days : BatchLinesMaxDays);
    // Nothing a sound search returns lies further back than one search bound.
    if (rec != nullptr) run.batch.earliest_time = epoch - earliest_margin(*rec);
}

bool finish_batch_run(ReportRun& run, int rc, double days) {
    if (run.batch.stream != nullptr) std::fflush(run.batch.stream);
    if (rc == 0 && !run.batch.failed && days < 0.0 && run.batch.lines_left > 0) {
        char text[80];
        std::snprintf(text, sizeof text, "No more lines within %.0f days of the epoch", BatchLinesMaxDays);
        report_problem(run, text);
    }
    run.batch.on = false;
    return rc != 0 || run.batch.failed;
}

int run_batch_report(const BatchRequest& request, std::FILE* out, std::string& error) {
    data::SatRecord rec{};
    if (!usable_request(request, rec, error)) return 1;
    ReportRun run;
    orbit::Model m = screen::home_model();
    // The reasons go to the error output as they come.
    start_batch_run(run, report_code_of(request.report), out, request.epoch, request.lines, request.days, &rec);
    run.batch.format = request.format;
    write_csv_header(request, out);
    const bool failed = finish_batch_run(run, run_report(run, m, request, rec), request.days);
    if (failed) error.clear();  // the reason is already on the error output
    return failed ? 1 : 0;
}

}  // namespace reports
