// One run of a report: which report it is, how it goes on, the line it
// composes, the track report's city windows, its observers, and the sinks
// its lines go to, chosen when the run starts: the screen (pages with their
// prompts, keys, messages that wait for a key), the printer, the dump file,
// and kormelin-report's batch stream (the lines without titles, within the
// run's limits). A run touches nothing but itself and what it was given, so
// batch runs of several satellites go side by side on threads; the screen
// session's menu functions share one run (report_state.h).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/records.h"
#include "orbit/state.h"
#include "screen/run_state.h"

namespace reports {

constexpr std::size_t ReportLineSize = 1000;

// City windows of the track report, one slot per city group entry.
constexpr int CityWindowSlots = 14;
constexpr std::size_t WindowTextSize = 10;
struct CityWindows {
    char aow[CityWindowSlots][WindowTextSize] = {};
    char low[CityWindowSlots][WindowTextSize] = {};
    std::array<std::uint8_t, CityWindowSlots> open{};
    std::array<std::uint8_t, CityWindowSlots> closed{};
};

struct ReportRun;

// What a line output does with the pieces of a report line, each one
// itself deciding whether it is on: output_piece, output_line_end and
// output_line hand every piece to every output.
class LineOutput {
public:
    virtual void text(ReportRun& run, const char* text) = 0;
    virtual void line_end(ReportRun& run) = 0;
    // A whole line and its line end.
    virtual void line(ReportRun& run, const char* text) {
        this->text(run, text);
        line_end(run);
    }
protected:
    LineOutput() = default;
    LineOutput(const LineOutput&) = default;
    LineOutput& operator=(const LineOutput&) = default;
    ~LineOutput() = default;
};

// The screen: the data window's pages, the page-end prompt, the key
// handler, messages that wait for a key.
struct ScreenSink {
    bool on = false;
    std::int16_t line = 1;             // absolute row 3-24 of the next data line; 1 = new page
    std::int16_t subfunction_key = 0;  // last subfunction key for the real-time displays; 0 none
    std::int64_t last_scrolled = 0;    // clock of the last scrolled line, in hundredths of a second
};

// The printer: the titles when it is switched on, and a page title on
// every page after the station's lines per page.
struct PrinterSink final : LineOutput {
    std::int16_t on = 0;
    std::uint8_t line_count = 3;
    void text(ReportRun& run, const char* text) override;
    void line_end(ReportRun& run) override;
    // After a line: a new page with the report's page title when the page
    // is full (sat_name: the name the title shows).
    void page_end(ReportRun& run, int menu_code, const char* sat_name);
};

struct DumpSink final : LineOutput {
    std::int16_t on = 0;
    std::FILE* stream = nullptr;
    std::string name;  // of the open file, for its messages
    void text(ReportRun& run, const char* text) override;
    void line_end(ReportRun& run) override;
};

// How kormelin-report writes a report: the classic lines, or one record a
// row for a script (CSV under a header row, or JSON Lines).
enum class RowFormat { Text, Csv, Json };

// kormelin-report's output: the lines a dump file would get, without its
// titles, up to the run's limits; problems go to `problems` (one a line)
// or, when that is not given, to the error output as they come. In the CSV
// and JSON formats the lines are left out and the reports' rows written
// instead (reports/row_output.h).
struct BatchSink final : LineOutput {
    bool on = false;
    RowFormat format = RowFormat::Text;
    std::FILE* stream = nullptr;
    long lines_left = -1;        // lines still to write; -1 no limit
    double end_time = 0.0;       // JulianDay; 0.0 no limit
    double earliest_time = 0.0;  // JulianDay: no line before it (bad elements go back); 0.0 no limit
    bool failed = false;         // a problem was reported
    std::string* problems = nullptr;
    void text(ReportRun& run, const char* text) override;
    void line_end(ReportRun& run) override;
    void line(ReportRun& run, const char* text) override;
    // Bytes as they are, in any format; a failed write ends the run.
    void write(ReportRun& run, const char* bytes, std::size_t size);
};

struct ReportRun {
    // A run whose state is its own (a batch run) ...
    ReportRun() : state(own_state) {}
    // ... or the screen's, whose state the keys and the main loop drive.
    explicit ReportRun(std::int16_t& shared_state) : state(shared_state) { screen.on = true; }
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    int report = -1;  // the menu code of the running report
    std::int16_t own_state = screen::RunGoing;
    std::int16_t& state;  // how the run goes on (screen::RunGoing, ...)
    ScreenSink screen;
    PrinterSink printer;
    DumpSink dump;
    BatchSink batch;
    char line[ReportLineSize] = {};
    CityWindows windows;
    // The observers, laid out like city records; the titles read their names.
    data::CityRecord observer{};
    data::CityRecord partner{};

    bool stopped() const { return state == screen::RunStop; }
    // The outputs a report line goes to besides the screen.
    std::array<LineOutput*, 3> line_outputs() { return {&printer, &dump, &batch}; }
};

// The pass search steered by the run: the screen's keys and slow mode for a
// run on the screen, a stop of the run for any other.
orbit::SearchControl search_control(ReportRun& run);

}  // namespace reports
