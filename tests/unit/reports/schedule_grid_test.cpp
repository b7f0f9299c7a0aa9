// Grid rows checked against the orbit model's elevations at the slot's
// sample instants, the weekday schedule against the calendar, and every
// report of this family against hostile elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "platform/clock.h"
#include "reports/batch_windows.h"
#include "reports/grid_cell.h"
#include "screen/default_model.h"
#include "screen/run_state.h"
#include "../../support/fixture_sets.h"

namespace {

// use_tables hands this fixed instant to the virtual clock, so each run sees the same "now".
constexpr std::int64_t NowSeconds = 1516536000;  // 2018-01-21 12:00 UTC
constexpr double Epoch = 2458140.0;              // Sunday 21 January 2018, 12:00 UTC
// Midnight that starts the day holding Epoch; grid row d covers the day from DayStart + d.
constexpr double DayStart = 2458139.5;
// One minute expressed in days, the unit the Julian dates use.
constexpr double Minute = 1.0 / 1440.0;

// Rebuilds every table from empty before each run. The station is at latitude 51.4769 and height
// 46 m; its longitude stays 0 from the reset, matching elevation_at. Paris is city 0. The group
// list holds only satellite 0, and -1 marks each unused entry.
void use_tables(const data::SatRecord& rec) {
    platform::clock_use_virtual(NowSeconds);
    screen::reset_run_state();
    data::SatTable = {};
    data::SatTable[0] = rec;
    data::Qth = {};
    data::set_field(data::Qth.call, "G0KRM");
    data::Qth.latitude = 51.4769;
    data::Qth.height = 46.0;
    data::Qth.linesPerPage = 60;
    data::CityTable = {};
    data::set_field(data::CityTable[0].name, "Paris");
    data::CityTable[0].latitude = 48.8566;
    data::CityTable[0].longitude = 357.6478;
    data::SatGroupList.fill(-1);
    data::SatGroupList[0] = 0;
}

// The satellite and its partner are both index 0. Each output line is read back with its line end
// kept, which is why check_rows expects 80 bytes a row.
int run(reports::WindowReport report, long lines, std::vector<std::string>& result) {
    reports::WindowRequest request;
    request.report = report;
    request.sat_index = 0;
    request.partner_index = 0;
    request.epoch = Epoch;
    request.lines = lines;
    std::FILE* out = std::tmpfile();
    std::string error;
    const int rc = reports::run_window_report(request, out, error);
    std::rewind(out);
    char buf[256];
    result.clear();
    while (std::fgets(buf, sizeof buf, out) != nullptr) result.emplace_back(buf);
    std::fclose(out);
    return rc;
}

// Works on a local copy of the home model, so the shared DefaultModel is left alone. Elements are
// prepared at t itself, unlike in the grid; Margin allows for that difference.
double elevation_at(const data::SatRecord& rec, double t) {
    orbit::Model m = screen::home_model();
    orbit::set_observer(m, 51.4769, 0.0, 46.0, 2018.0);
    m.time = t;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    return m.state.elevation;
}

data::SatRecord satellite(const char* name) {
    data::SatRecord rec = testing_support::fixture_satellite(name);
    EXPECT_NE(rec.name[0], 0) << name;
    return rec;
}

// A cell is a letter when some sample instant of its slot sees the
// satellite. The grid keeps elements prepared up to a revolution earlier,
// which moves the satellite by a fraction of a degree against elements
// prepared at the instant: samples within Margin of the horizon decide
// nothing here.
constexpr double Margin = 0.5;  // deg

// For day d and slot k, the slot starts at DayStart + d + k * GridSlotDays. Its best elevation is
// the largest of `samples` values taken 5 minutes apart: with 4 samples, at +0, +5, +10 and +15
// minutes. Above Margin the cell must not be '-', below -Margin it must be '-', and in between
// nothing is checked.
void check_rows(const data::SatRecord& rec, const std::vector<std::string>& rows, int samples,
                int& short_passes_seen) {
    for (std::size_t d = 0; d < rows.size(); ++d) {
        const std::string& row = rows[d];
        // The line end counts, so 80 bytes leave 7 for the label, the width that also fits "PLAIN
        // ".
        ASSERT_EQ(row.size(), 80u) << row;  // label, 72 cells, line end
        for (int slot = 0; slot < reports::GridSlots; ++slot) {
            const double start = DayStart + static_cast<double>(d) + slot * reports::GridSlotDays;
            double best = -90.0;
            for (int s = 0; s < samples; ++s) best = std::max(best, elevation_at(rec, start + 5.0 * s * Minute));
            const char cell = row[static_cast<std::size_t>(reports::GridLabelWidth + slot)];
            if (best > Margin) {
                EXPECT_NE(cell, '-') << "day " << d << " slot " << slot;
            }
            if (best < -Margin) {
                EXPECT_EQ(cell, '-') << "day " << d << " slot " << slot;
            }
            // A pass that neither starts its slot nor reaches the next
            // slot start, seen by a later sample only.
            if (best > Margin && elevation_at(rec, start) < 0.0 &&
                elevation_at(rec, start + reports::GridSlotDays) < 0.0)
                ++short_passes_seen;
        }
    }
}

TEST(ScheduleGrid, AFastSatelliteIsSampledFourTimesASlot) {
    const data::SatRecord rec = satellite("ISS (ZARYA)");
    use_tables(rec);
    std::vector<std::string> rows;
    ASSERT_EQ(run(reports::WindowReport::Grid, 3, rows), 0);
    ASSERT_EQ(rows.size(), 3u);
    int short_passes = 0;
    check_rows(rec, rows, 4, short_passes);
    // Across three days the ISS must give at least one such slot, or the four-sample case has gone
    // untested.
    EXPECT_GE(short_passes, 1);
}

TEST(ScheduleGrid, ASlowSatelliteIsSampledAtTheSlotStartOnly) {
    const data::SatRecord rec = satellite("MOLNIYA 1-91");
    use_tables(rec);
    std::vector<std::string> rows;
    ASSERT_EQ(run(reports::WindowReport::Grid, 2, rows), 0);
    int short_passes = 0;
    // With a single sample only the slot start decides a cell; the short-pass count is not checked
    // here.
    check_rows(rec, rows, 1, short_passes);
}

TEST(ScheduleGrid, AWeekdayScheduleShowsTheDaysLetterInEveryVisibleCell) {
    data::SatRecord rec = satellite("ISS (ZARYA)");
    // Mode type 1 takes seven letters, one per weekday with Sunday first. Every visible cell of
    // day d must show that day's letter.
    rec.modeType = 1;
    std::memset(rec.modeText, 0, sizeof rec.modeText);
    std::memcpy(rec.modeText, "SMTWRFA", 7);  // Sunday first
    use_tables(rec);
    std::vector<std::string> rows;
    ASSERT_EQ(run(reports::WindowReport::Grid, 7, rows), 0);
    ASSERT_EQ(rows.size(), 7u);
    const char* week = "SMTWRFA";  // 21 January 2018 was a Sunday
    for (std::size_t d = 0; d < rows.size(); ++d) {
        const std::string cells = rows[d].substr(reports::GridLabelWidth, reports::GridSlots);
        // The only bytes allowed are '-' and the day's letter; the next check also requires at
        // least one visible cell per row.
        const std::string letters = std::string("-") + week[d];
        EXPECT_EQ(cells.find_first_not_of(letters), std::string::npos) << rows[d];
        EXPECT_NE(cells.find(week[d]), std::string::npos) << rows[d];
    }
}

TEST(ScheduleGrid, TheModeLetterFollowsThePhaseSchedule) {
    data::SatRecord rec = satellite("ISS (ZARYA)");
    rec.modeType = 0;
    std::memset(rec.modeText, 0, sizeof rec.modeText);
    // Mode type 0 reads this text as a phase schedule. Cells may only be '-', B or J, and each row
    // must show at least one letter.
    std::memcpy(rec.modeText, "000B128J", 8);
    use_tables(rec);
    std::vector<std::string> rows;
    ASSERT_EQ(run(reports::WindowReport::Grid, 2, rows), 0);
    for (const std::string& row : rows) {
        const std::string cells = row.substr(reports::GridLabelWidth, reports::GridSlots);
        EXPECT_EQ(cells.find_first_not_of("-BJ"), std::string::npos) << row;
        EXPECT_NE(cells.find_first_of("BJ"), std::string::npos) << row;
    }
}

TEST(MultisatGrid, EachMemberKeepsItsOwnModeLetter) {
    data::SatRecord scheduled = satellite("ISS (ZARYA)");
    std::memset(scheduled.modeText, 0, sizeof scheduled.modeText);
    std::memcpy(scheduled.modeText, "000B", 4);
    // The copy has the same elements and no mode text, so both members are visible in exactly the
    // same slots.
    data::SatRecord plain = scheduled;
    std::memset(plain.modeText, 0, sizeof plain.modeText);
    data::set_field(plain.name, "PLAIN");
    use_tables(scheduled);
    data::SatTable[1] = plain;
    // Adds satellite 1 as the second group member; its row comes second.
    data::SatGroupList[1] = 1;
    std::vector<std::string> rows;
    ASSERT_EQ(run(reports::WindowReport::GroupGrid, 2, rows), 0);
    ASSERT_EQ(rows.size(), 2u);
    const std::string first = rows[0].substr(reports::GridLabelWidth, reports::GridSlots);
    const std::string second = rows[1].substr(reports::GridLabelWidth, reports::GridSlots);
    EXPECT_EQ(first.find_first_not_of("-B"), std::string::npos) << rows[0];
    // Without a schedule of its own a member shows "*", not the letter of
    // the member drawn before it.
    EXPECT_EQ(second.find_first_not_of("-*"), std::string::npos) << rows[1];
    // With identical orbits, a B in the first row appears exactly when a * appears in the second.
    EXPECT_EQ(first.find('B') != std::string::npos, second.find('*') != std::string::npos);
    // The label is the member's name padded to the label width.
    EXPECT_EQ(rows[1].substr(0, 7), "PLAIN  ");
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Spoiler {
    const char* name;
    void (*spoil)(data::SatRecord&);
};

// Every report of this family ends on elements that are no orbit, with at
// most the lines asked for.
TEST(WindowReports, HostileElementsEndWithoutAHang) {
    // Each spoiler breaks one part of the ISS elements. The mean motion 0 case also zeroes drag,
    // so that case tests the zero motion alone.
    const Spoiler spoilers[] = {
        {"NaN epoch", [](data::SatRecord& r) { r.epoch = NaN; }},
        {"NaN eccentricity", [](data::SatRecord& r) { r.eccentricity = NaN; }},
        {"NaN mean motion", [](data::SatRecord& r) { r.meanMotion = NaN; }},
        {"NaN inclination", [](data::SatRecord& r) { r.inclination = NaN; }},
        {"eccentricity 1.5", [](data::SatRecord& r) { r.eccentricity = 1.5; }},
        {"eccentricity 1", [](data::SatRecord& r) { r.eccentricity = 1.0; }},
        {"negative eccentricity", [](data::SatRecord& r) { r.eccentricity = -0.5; }},
        {"mean motion 0", [](data::SatRecord& r) { r.meanMotion = 0.0; r.drag = 0.0; }},
        {"negative mean motion", [](data::SatRecord& r) { r.meanMotion = -14.0; }},
        {"huge drag", [](data::SatRecord& r) { r.drag = 1e30; }},
        {"infinite drag", [](data::SatRecord& r) { r.drag = Inf; }},
        {"huge angles", [](data::SatRecord& r) { r.raan = 1e300; r.argPerigee = -1e300; r.meanAnomaly = 1e300; }},
        {"decayed", [](data::SatRecord& r) { r.meanMotion = 19.5; }},
        {"strange mode type", [](data::SatRecord& r) { r.modeType = -7; std::strcpy(r.modeText, "ABCDEFG"); }},
    };
    // All four window reports face every spoiler, each with freshly rebuilt tables.
    const reports::WindowReport reports_[] = {reports::WindowReport::Mutual, reports::WindowReport::Equator,
                                              reports::WindowReport::Grid, reports::WindowReport::GroupGrid};
    for (const Spoiler& s : spoilers) {
        for (reports::WindowReport report : reports_) {
            SCOPED_TRACE(std::string(s.name) + " in report " + std::to_string(static_cast<int>(report)));
            // A fresh fixture copy each time keeps one spoiler from carrying over into the next
            // run.
            data::SatRecord rec = satellite("ISS (ZARYA)");
            s.spoil(rec);
            use_tables(rec);
            std::vector<std::string> lines;
            const int rc = run(report, 3, lines);
            // A return code of 0 or 1 is accepted, and at most the 3 lines asked for may be
            // written. The loop finishing at all is the no-hang check.
            EXPECT_TRUE(rc == 0 || rc == 1);
            EXPECT_LE(lines.size(), 3u);
        }
    }
}

}  // namespace
