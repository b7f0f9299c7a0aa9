// The reports' rows as a script reads them (kormelin-report --format): a
// row is the values a classic line shows, by name, with the satellite's
// name and catalogue number first. CSV writes them under a header row of
// the names; JSON writes one object a row (JSON Lines). Instants are ISO
// 8601 UTC to the second the line shows; numbers are written without the
// locale, as many digits as they need.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"
#include "screen/report_run.h"
#include "time/julian.h"

namespace reports {

// The format named by --format: "text", "csv" or "json". False for others.
bool row_format_named(std::string_view name, RowFormat& format);

class Row {
public:
    enum class Kind { Time, Number, Text, Flag, Missing };
    struct Field {
        std::string_view name;
        Kind kind;
        double number;
        std::string text;
    };

    // The satellite's name (blanks that pad it left out) and catalogue number.
    explicit Row(const data::SatRecord& rec);
    // A row without a satellite (the header of a report whose rows all have one).
    Row() = default;

    Row& time(std::string_view name, timecal::JulianDay t);
    Row& number(std::string_view name, double value);
    Row& text(std::string_view name, std::string value);
    Row& flag(std::string_view name, bool value);
    // A field this row has no value for (null in JSON, empty in CSV).
    Row& missing(std::string_view name);

    const std::vector<Field>& fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

// The CSV header row of rows like this one (with its line end).
std::string csv_header(const Row& row);
// The row as a CSV record or a JSON object, with its line end.
std::string csv_record(const Row& row);
std::string json_record(const Row& row);

// True when the run writes rows (a batch run in CSV or JSON): the reports
// make their rows only then.
bool writes_rows(const ReportRun& run);
// Writes the row to the run's batch stream in its format, at once.
void output_row(ReportRun& run, const Row& row);

// The instant as ISO 8601 UTC, to the second its date text shows
// ("2026-12-14T21:30:00Z"); empty for one the calendar cannot hold.
std::string iso_utc(timecal::JulianDay t);

}  // namespace reports
