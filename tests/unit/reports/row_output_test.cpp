// The rows kormelin-report writes for scripts: instants, numbers, names
// that hold separators, control bytes or no UTF-8, and values a row lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "data/date_text.h"
#include "data/records.h"
#include "reports/row_output.h"

namespace {

// Copies the text into a zero-filled 32-byte buffer, so text_to_julian always gets a terminated
// string of at most 31 characters. The status starts at 1, so a call that never writes it still
// fails the check.
double julian(const char* text) {
    char buf[32] = {};
    std::strncpy(buf, text, sizeof buf - 1);
    double jd = 0.0;
    std::int16_t st = 1;
    data::text_to_julian(buf, jd, st, 0);
    EXPECT_EQ(st, 0) << text;
    return jd;
}

TEST(RowOutput, InstantsAreIsoUtcToTheSecondTheLineShows) {
    struct Case {
        double jd;
        const char* iso;
    };
    // Midnight is kept by name so a case can be built 0.0002 s before it; 0.0002 / 86400 expresses
    // that gap in days.
    const double midnight = julian("01JAN2018 000000");
    const Case cases[] = {
        {julian("21JAN2018 123456"), "2018-01-21T12:34:56Z"},
        {julian("29FEB2024 235959"), "2024-02-29T23:59:59Z"},
        // The date text reads an instant just before midnight as midnight.
        {midnight - 0.0002 / 86400.0, "2018-01-01T00:00:00Z"},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    // NaN and infinity have no calendar instant, so both must come back as the empty string.
    for (const Case& c : cases) EXPECT_EQ(reports::iso_utc(c.jd), c.iso) << c.iso;
}

TEST(RowOutput, CsvAndJsonOfOneRow) {
    data::SatRecord rec{};
    data::set_field(rec.name, "AO-7, \"OSCAR\"");
    data::set_field(rec.satId, "07530 123");
    reports::Row row(rec);
    // Row(rec) puts the satellite and catalog_number columns first; the calls after it add columns
    // in call order. The expected record shows the catalog number read as the leading digits of
    // "07530 123", without the leading zero.
    row.time("aos_utc", julian("21JAN2018 120000")).number("azimuth_deg", 12.5).number("orbit", 9575);
    // A NaN number and a missing value print the same way: an empty CSV field and a JSON null.
    row.number("figure_km", std::nan("")).missing("max_elevation_deg").flag("visible", true);
    EXPECT_EQ(reports::csv_header(row),
              "satellite,catalog_number,aos_utc,azimuth_deg,orbit,figure_km,max_elevation_deg,visible\n");
    // The name holds a comma and quotes, so CSV wraps it in quotes and doubles each inner quote.
    EXPECT_EQ(reports::csv_record(row), "\"AO-7, \"\"OSCAR\"\"\",7530,2018-01-21T12:00:00Z,12.5,9575,,,true\n");
    EXPECT_EQ(reports::json_record(row),
              "{\"satellite\":\"AO-7, \\\"OSCAR\\\"\",\"catalog_number\":7530,\"aos_utc\":\"2018-01-21T12:00:00Z\","
              "\"azimuth_deg\":12.5,\"orbit\":9575,\"figure_km\":null,\"max_elevation_deg\":null,\"visible\":true}\n");
}

TEST(RowOutput, NamesFromOutsideNeverBreakTheRecord) {
    struct Case {
        const char* name;
        const char* csv;
        const char* json;
    };
    const Case cases[] = {
        {"BELL\x07 SAT", "BELL\\x07 SAT,\n", "{\"satellite\":\"BELL\\u0007 SAT\",\"catalog_number\":null}\n"},
        {"LINE\nBREAK", "LINE\\x0aBREAK,\n", "{\"satellite\":\"LINE\\nBREAK\",\"catalog_number\":null}\n"},
        // Bytes that are no UTF-8 are replaced in JSON, not an error.
        {"CP\xB0SAT", "CP\\xb0SAT,\n", "{\"satellite\":\"CP\xEF\xBF\xBDSAT\",\"catalog_number\":null}\n"},
    };
    for (const Case& c : cases) {
        // The record is zero-filled, so only the name is set; the empty catalog number prints as
        // an empty CSV field and a JSON null.
        data::SatRecord rec{};
        data::set_field(rec.name, c.name);
        const reports::Row row(rec);
        EXPECT_EQ(reports::csv_record(row), c.csv) << c.name;
        EXPECT_EQ(reports::json_record(row), c.json) << c.name;
    }
}

TEST(RowOutput, FormatNames) {
    reports::RowFormat f = reports::RowFormat::Text;
    EXPECT_TRUE(reports::row_format_named("csv", f));
    EXPECT_EQ(f, reports::RowFormat::Csv);
    EXPECT_TRUE(reports::row_format_named("json", f));
    EXPECT_EQ(f, reports::RowFormat::Json);
    EXPECT_TRUE(reports::row_format_named("text", f));
    EXPECT_EQ(f, reports::RowFormat::Text);
    // Names are matched case-sensitively, and the empty name matches no format.
    EXPECT_FALSE(reports::row_format_named("JSON", f));
    EXPECT_FALSE(reports::row_format_named("", f));
}

}  // namespace
