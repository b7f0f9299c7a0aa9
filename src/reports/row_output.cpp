/*
 * Turns a report's named values into script output. A Row keeps its fields in the order they were
 * added, each tagged with a Kind, and csv_header, csv_record and json_record all walk that same
 * order, so names and values line up. Instants keep their Julian day and their ISO text, which is
 * made once when the field is added. Values that cannot be written become Missing fields.
 * output_row picks CSV or JSON from the run's batch settings and does nothing in text runs.
 */
#include "reports/row_output.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "data/catalog_number.h"
#include "data/number_text.h"
#include "platform/printable.h"

namespace reports {
namespace {

// The shortest text that reads back as the same number; locale-free.
std::string number_text(double value) {
    char text[32];
    // The shortest round-trip form of any double fits in 32 bytes, and r.ptr marks where it ends.
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string csv_field(std::string_view text) {
    // Only a comma, a quote, CR or LF forces quoting. Each inner quote is doubled, so a"b becomes
    // "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

bool row_format_named(std::string_view name, RowFormat& format) {
    if (name == "text") format = RowFormat::Text;
    else if (name == "csv") format = RowFormat::Csv;
    else if (name == "json") format = RowFormat::Json;
    else return false;
    return true;
}

std::string iso_utc(timecal::JulianDay t) {
    if (!std::isfinite(t)) return {};
    const timecal::CalendarFields c = timecal::text_fields(t);
    // A year outside 0 to 9999 has no four-digit ISO form, so it gives an empty text, which
    // Row::time turns into a missing field.
    if (c.year < 0 || c.year > 9999) return {};
    char text[32];
    data::LineWriter line(text, sizeof text);
    line.integer(c.year, 4, true).put('-').integer(c.month_index + 1, 2, true).put('-').integer(c.day, 2, true);
    line.put('T').integer(c.hour, 2, true).put(':').integer(c.minute, 2, true).put(':').integer(c.second, 2, true);
    line.put('Z');
    return text;
}

Row::Row(const data::SatRecord& rec) {
    text("satellite", data::trimmed_field_string(rec.name));
    const std::int64_t catalog = data::catalog_number(rec);
    // A catalogue number of zero or less is written as missing rather than as a number.
    if (catalog > 0) number("catalog_number", static_cast<double>(catalog));
    else missing("catalog_number");
}

Row& Row::time(std::string_view name, timecal::JulianDay t) {
    std::string iso = iso_utc(t);
    if (iso.empty()) return missing(name);
    fields_.push_back({name, Kind::Time, t, std::move(iso)});
    return *this;
}

Row& Row::number(std::string_view name, double value) {
    // NaN and infinity have no JSON form, so they become missing fields.
    if (!std::isfinite(value)) return missing(name);
    fields_.push_back({name, Kind::Number, value, {}});
    return *this;
}

Row& Row::text(std::string_view name, std::string value) {
    fields_.push_back({name, Kind::Text, 0.0, std::move(value)});
    return *this;
}

Row& Row::flag(std::string_view name, bool value) {
    fields_.push_back({name, Kind::Flag, value ? 1.0 : 0.0, {}});
    return *this;
}

Row& Row::missing(std::string_view name) {
    fields_.push_back({name, Kind::Missing, 0.0, {}});
    return *this;
}

std::string csv_header(const Row& row) {
    std::string line;
    for (const Row::Field& f : row.fields()) {
        // The header lists every field name in row order, including missing ones, so it matches
        // every record built by the same calls.
        if (!line.empty()) line += ',';
        line += f.name;
    }
    return line + "\n";
}

std::string csv_record(const Row& row) {
    std::string line;
    bool first = true;
    for (const Row::Field& f : row.fields()) {
        if (!first) line += ',';
        first = false;
        switch (f.kind) {
            case Row::Kind::Time: line += f.text; break;
            case Row::Kind::Number: line += number_text(f.number); break;
            // A name's control bytes are escaped, as in the text lines.
            case Row::Kind::Text: line += csv_field(platform::printable(f.text)); break;
            case Row::Kind::Flag: line += f.number != 0.0 ? "true" : "false"; break;
            // A missing value leaves an empty field between its commas.
            case Row::Kind::Missing: break;
        }
    }
    return line + "\n";
}

std::string json_record(const Row& row) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const Row::Field& f : row.fields()) {
        // operator[] inserts keys in the order they are first met; a repeated name overwrites the
        // earlier value in place.
        nlohmann::ordered_json& value = object[std::string(f.name)];
        switch (f.kind) {
            case Row::Kind::Time: value = f.text; break;
            case Row::Kind::Number:
                // Whole numbers (catalogue numbers, orbits, ...) as integers.
                if (f.number == std::floor(f.number) && std::fabs(f.number) < 9.0e15)
                    value = static_cast<std::int64_t>(f.number);
                else value = f.number;
                break;
            case Row::Kind::Text: value = f.text; break;
            case Row::Kind::Flag: value = f.number != 0.0; break;
            case Row::Kind::Missing: value = nullptr; break;
        }
    }
    // A name's bytes that are no UTF-8 become U+FFFD rather than an error.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool writes_rows(const ReportRun& run) { return run.batch.on && run.batch.format != RowFormat::Text; }

void output_row(ReportRun& run, const Row& row) {
    // Text runs return here before any record is built.
    if (!writes_rows(run)) return;
    const std::string record = run.batch.format == RowFormat::Csv ? csv_record(row) : json_record(row);
    run.batch.write(run, record.data(), record.size());
    // A script reading a pipe gets each row as it is computed.
    if (run.batch.on && run.batch.stream != nullptr) std::fflush(run.batch.stream);
}

}  // namespace reports
