// Mutual windows checked against a fine scan of both observers' elevations
// with the orbit model, and against the schedule of a single observer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "data/date_text.h"
#include "data/tables.h"
#include "orbit/elements.h"
#include "orbit/look_angles.h"
#include "orbit/observer.h"
#include "orbit/propagation.h"
#include "orbit/state.h"
#include "platform/clock.h"
#include "reports/batch.h"
#include "reports/batch_windows.h"
#include "reports/mutual_window.h"
#include "screen/default_model.h"
#include "screen/run_state.h"
#include "time/julian.h"
#include "../../support/fixture_sets.h"

namespace {

constexpr std::int64_t NowSeconds = 1516536000;  // 2018-01-21 12:00 UTC
constexpr double Epoch = 2458140.0;              // the same instant
// Second is one second in days, the unit of every Julian date here; a 10-second step is 10.0 *
// Second, about 0.000116 day.
constexpr double Second = 1.0 / 86400.0;

// A site as handed both to the tables and to orbit::set_observer; longitudes count west, so Paris
// at 357.6478 lies 2.3522 degrees east.
struct Site {
    const char* name;
    double latitude, longitude, height;  // deg north, deg west, m
};
// Station goes into data::Qth, not the city table, and run_mutual reaches it with index -1.
constexpr Site Station{"G0KRM", 51.4769, 0.0, 46.0};
constexpr Site Paris{"Paris", 48.8566, 357.6478, 35.0};
constexpr Site London{"London", 51.5074, 0.1278, 11.0};
constexpr Site Cairo{"Cairo", 30.0444, 328.7643, 23.0};
constexpr Site Sydney{"Sydney", -33.8688, 208.7907, 58.0};

// Tables with the satellite in slot 0, the station, and the cities in slots 0 on.
void use_tables(const data::SatRecord& rec, std::initializer_list<Site> cities) {
    // The clock is pinned and run state reset before the tables are rebuilt, so no test sees what
    // an earlier one left behind.
    platform::clock_use_virtual(NowSeconds);
    screen::reset_run_state();
    data::SatTable = {};
    data::SatTable[0] = rec;
    data::Qth = {};
    data::set_field(data::Qth.call, Station.name);
    data::Qth.latitude = Station.latitude;
    data::Qth.longitude = Station.longitude;
    data::Qth.height = Station.height;
    data::Qth.linesPerPage = 60;
    data::CityTable = {};
    // Cities take slots in argument order from 0, so {London, Cairo} puts London in slot 0 and
    // Cairo in slot 1; nothing checks the list against the table's size.
    int i = 0;
    for (const Site& s : cities) {
        data::CityRecord& c = data::CityTable[static_cast<std::size_t>(i++)];
        data::set_field(c.name, s.name);
        c.latitude = s.latitude;
        c.longitude = s.longitude;
        c.height = s.height;
    }
}

// Rewinds the report's temporary file, reads it back one entry per line with the newline removed,
// and closes it, so the stream cannot be used afterwards; a line over 255 characters would come
// back as several entries.
std::vector<std::string> read_lines(std::FILE* out) {
    std::rewind(out);
    std::vector<std::string> lines;
    char buf[256];
    while (std::fgets(buf, sizeof buf, out) != nullptr) {
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        lines.push_back(s);
    }
    std::fclose(out);
    return lines;
}

// Windows of satellite slot 0 for the city slots (-1 the station).
int run_mutual(int city, int partner, double epoch, long lines, double days, std::vector<std::string>& result) {
    // Runs the Mutual report for satellite slot 0 between two sites and hands back its return code
    // and printed lines; the error text is dropped. lines and days bound the search, the tests
    // passing -1 for the one they leave open, and the output is read even when the run fails,
    // which is how a refused run is seen to print nothing.
    reports::WindowRequest request;
    request.report = reports::WindowReport::Mutual;
    request.sat_index = 0;
    request.city_index = city;
    request.partner_index = partner;
    request.epoch = epoch;
    request.lines = lines;
    request.days = days;
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    std::string error;
    const int rc = reports::run_window_report(request, out, error);
    result = read_lines(out);
    return rc;
}

// Turns a printed seven-character date and six-digit time into a Julian date by rebuilding the
// text with a four-digit year: the first five characters, then 20 and the two-digit year, then the
// time. The status starts at 1 so that a call leaving it untouched still fails the check.
double jd_of(const std::string& date7, const std::string& time6) {
    char text[32];
    std::snprintf(text, sizeof text, "%s20%s %s", date7.substr(0, 5).c_str(), date7.substr(5, 2).c_str(),
                  time6.c_str());
    double jd = 0.0;
    std::int16_t st = 1;
    data::text_to_julian(text, jd, st, 0);
    EXPECT_EQ(st, 0) << text;
    return jd;
}

// The line's instants: a later clock time than S on the next day.
double later(double start, const std::string& date7, const std::string& time6) {
    // Window lines print one date, the start's, so an end or minimum time earlier than the start
    // by over a second belongs to the next day and gets 1.0 added; e.g. a start of 235930 and an
    // end of 000410 first parse almost a day before the start, then land 4 minutes 40 seconds
    // after it. The second of slack keeps a time equal to the truncated start on its own day.
    double t = jd_of(date7, time6);
    while (t < start - Second) t += 1.0;
    return t;
}

// One window line parsed: the four instants as Julian dates, their time text as printed (compared
// directly where a window is too short to sample), and the numeric columns; ma0 is checked against
// the station's phase at the start, sq0 and sq1 against each site's squint at min_squint, ph_s and
// ph_r against the phase at min_squint and min_range.
struct WindowLine {
    double start, end, min_squint, min_range;
    std::string start_time, end_time, squint_time, range_time;
    double duration, ma0, ma1, sq0, sq1, ph_s, ph_r;
};

// Reads fixed columns, the offsets the layout regex of the first test pins down; only the start
// takes the printed date directly, the other three instants go through later() so they can cross
// midnight.
WindowLine parse(const std::string& s) {
    WindowLine w;
    const std::string date = s.substr(0, 7);
    w.start_time = s.substr(8, 6);
    w.end_time = s.substr(17, 6);
    w.squint_time = s.substr(40, 6);
    w.range_time = s.substr(48, 6);
    w.start = jd_of(date, w.start_time);
    w.end = later(w.start, date, w.end_time);
    w.min_squint = later(w.start, date, w.squint_time);
    w.min_range = later(w.start, date, w.range_time);
    w.duration = std::stod(s.substr(23, 6));
    w.ma0 = std::stod(s.substr(29, 5));
    w.ma1 = std::stod(s.substr(34, 4));
    w.sq0 = std::stod(s.substr(54, 5));
    w.sq1 = std::stod(s.substr(59, 5));
    w.ph_s = std::stod(s.substr(64, 7));
    w.ph_r = std::stod(s.substr(71, 7));
    return w;
}

// A fresh model of the satellite for a site at t, elements prepared there.
orbit::Model model_at(const data::SatRecord& rec, const Site& site, double t) {
    // A new model per call, so the result depends only on record, site and t and never on the
    // report's own model; elements are prepared at t itself before the full propagation.
    orbit::Model m = screen::home_model();
    orbit::set_observer(m, site.latitude, site.longitude, site.height, 2018.0);
    orbit::set_attitude_vector(m, rec);
    m.time = t;
    orbit::prepare_elements(m, rec);
    orbit::propagate(m, orbit::Full, rec);
    return m;
}

// The smaller elevation is at or above zero only while both sites have the satellite at or above
// the horizon, so its sign changes are the ends of a mutual window.
double common_elevation(const data::SatRecord& rec, const Site& a, const Site& b, double t) {
    return std::min(model_at(rec, a, t).state.elevation, model_at(rec, b, t).state.elevation);
}

// The instant in [lo, hi] where f changes sign, to 0.05 s.
template <typename F>
double crossing(F f, double lo, double hi) {
    // Bisection that works on both edges: rising records whether f is negative at lo, and each
    // midpoint with the same sign as lo replaces lo. f(lo) and f(hi) must differ in sign,
    // otherwise it closes in on one end. From a 10-second bracket it takes 8 halvings to get
    // within 0.05 s, as 10 / 2^8 is about 0.039 s.
    const bool rising = f(lo) < 0.0;
    while (hi - lo > 0.05 * Second) {
        const double mid = (lo + hi) / 2.0;
        if ((f(mid) < 0.0) == rising) lo = mid;
        else hi = mid;
    }
    return (lo + hi) / 2.0;
}

// peak lets the first test excuse windows that barely rise above the horizon.
struct TrueWindow {
    double start, end, peak;  // peak: the largest common elevation (deg)
};

// Windows from a 10-second scan of the smaller of the two elevations.
std::vector<TrueWindow> scan_windows(const data::SatRecord& rec, const Site& a, const Site& b, double from,
                                     double to) {
    // Samples every 10 seconds and refines each sign change by bisection between the two samples.
    // A window already open at from keeps from as its start unrefined, one still open at to is
    // never pushed, and one that opens and closes between two samples is not seen.
    const auto f = [&](double t) { return common_elevation(rec, a, b, t); };
    std::vector<TrueWindow> windows;
    const double step = 10.0 * Second;
    double prev = f(from);
    bool open = prev >= 0.0;
    TrueWindow w{from, 0.0, prev};
    for (double t = from + step; t <= to; t += step) {
        const double e = f(t);
        if (!open && e >= 0.0) {
            open = true;
            // peak starts at the first sample after the rise and grows with each later sample
            // while the window is open.
            w = {crossing(f, t - step, t), 0.0, e};
        } else if (open && e < 0.0) {
            open = false;
            w.end = crossing(f, t - step, t);
            windows.push_back(w);
        } else if (open) {
            w.peak = std::max(w.peak, e);
        }
        prev = e;
    }
    return windows;
}

// How long the common elevation takes to change by the search's tolerance
// at a window end: the pass search stops within 0.25 degree of the horizon
// (0.35 allowed, as the elements are prepared at the search's start), and
// printed times are truncated to the second.
double end_tolerance(const data::SatRecord& rec, const Site& a, const Site& b, double t) {
    // Rate of the common elevation from a central difference over 10 seconds, in degrees per day;
    // the tolerance is the time to change by 0.35 degree plus one second. e.g. 1 degree per 10
    // seconds is 8640 degrees per day, giving 0.35 / 8640 day, about 3.5 s, plus 1 s. A flat curve
    // near an end widens the tolerance a great deal.
    const double rate =
        std::fabs(common_elevation(rec, a, b, t + 5.0 * Second) - common_elevation(rec, a, b, t - 5.0 * Second)) /
        (10.0 * Second);
    return 0.35 / rate + Second;
}

data::SatRecord iss() {
    // Looks up the ISS element set among the fixtures; an empty name is taken to mean it was not
    // found.
    data::SatRecord rec = testing_support::fixture_satellite("ISS (ZARYA)");
    EXPECT_NE(rec.name[0], 0);
    return rec;
}

TEST(MutualWindow, WindowsMatchAFineScanOfBothElevations) {
    // Two days from Epoch with no line limit; each printed window is matched in order with the
    // scan's windows over the same span.
    const data::SatRecord rec = iss();
    use_tables(rec, {Paris});
    std::vector<std::string> lines;
    ASSERT_EQ(run_mutual(-1, 0, Epoch, -1, 2.0, lines), 0);
    const std::vector<TrueWindow> truth = scan_windows(rec, Station, Paris, Epoch, Epoch + 2.0);
    // The full line layout; parse reads fixed columns and depends on every line matching it.
    const std::regex layout(
        R"(^\d\d[A-Z]{3}\d\d \d{6}   \d{6}  [ \d]{3}\d [ \d]{3}\d[ \d]{3}\d  \d{6}  \d{6} [ \d]{3}\d [ \d]{3}\d    [ \d]{2}\d    [ \d]{2}\d$)");
    std::size_t next = 0;
    for (const std::string& s : lines) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(std::regex_match(s, layout));
        const WindowLine w = parse(s);
        // Grazing windows the search may or may not meet are not counted.
        while (next < truth.size() && truth[next].end < w.start - 60.0 * Second && truth[next].peak < 1.0) ++next;
        ASSERT_LT(next, truth.size());
        const TrueWindow& t = truth[next++];
        EXPECT_NEAR(w.start, t.start, end_tolerance(rec, Station, Paris, t.start));
        EXPECT_NEAR(w.end, t.end, end_tolerance(rec, Station, Paris, t.end));
        // Duration is printed in minutes (days times 1440) and rounded, while the times are
        // truncated: half a minute and a bit for rounding plus one second for the truncation.
        EXPECT_NEAR(w.duration, (w.end - w.start) * 1440.0, 0.51 + 1.0 / 60.0);

        // The smallest range sum, sampled every inner step: within a step
        // of the true minimum found by a 2-second scan.
        double best = 1e300, best_t = t.start;
        // Brute-force sum of both ranges every 2 seconds over the printed window; the report
        // samples every WindowStepFast, so its minimum may lie up to that step plus one scan step
        // away.
        for (double u = w.start; u <= w.end; u += 2.0 * Second) {
            const double r = model_at(rec, Station, u).state.range + model_at(rec, Paris, u).state.range;
            if (r < best) best = r, best_t = u;
        }
        EXPECT_NEAR(w.min_range, best_t, reports::WindowStepFast + 2.0 * Second);
        // PH_R is the phase at MinRng (rounded; the printed second truncates
        // less than 0.05 phase units of ISS).
        const orbit::Model at_range = model_at(rec, Station, w.min_range);
        EXPECT_NEAR(w.ph_r, orbit::orbit_phase(at_range), 0.6);
        const orbit::Model at_squint0 = model_at(rec, Station, w.min_squint);
        const orbit::Model at_squint1 = model_at(rec, Paris, w.min_squint);
        EXPECT_NEAR(w.ph_s, orbit::orbit_phase(at_squint0), 0.6);
        // Squint changes by well under a degree in the truncated second.
        EXPECT_NEAR(w.sq0, orbit::squint_angle(at_squint0, rec), 1.0);
        EXPECT_NEAR(w.sq1, orbit::squint_angle(at_squint1, rec), 1.0);
        // ma0 is held to the station's orbit phase at the printed start, to the same 0.6 as the
        // other phases.
        EXPECT_NEAR(w.ma0, orbit::orbit_phase(model_at(rec, Station, w.start)), 0.6);
    }
    // Scan windows left after the last line must be grazing ones; two days are expected to give at
    // least 8 printed windows.
    for (; next < truth.size(); ++next) EXPECT_LT(truth[next].peak, 1.0) << "window missed";
    EXPECT_GE(lines.size(), 8u);
}

// With one site as both observers the common elevation is that site's own, so 12 mutual windows
// must match the first 12 passes of the schedule report, one to one.
TEST(MutualWindow, TheSameCityTwiceGivesItsPasses) {
    const data::SatRecord rec = iss();
    use_tables(rec, {London});
    std::vector<std::string> windows;
    ASSERT_EQ(run_mutual(0, 0, Epoch, 12, -1, windows), 0);

    reports::BatchRequest request;
    request.report = reports::BatchReport::Schedule;
    request.sat_index = 0;
    request.city_index = 0;
    request.epoch = Epoch;
    request.lines = 12;
    std::FILE* out = std::tmpfile();
    std::string error;
    ASSERT_EQ(reports::run_batch_report(request, out, error), 0) << error;
    const std::vector<std::string> passes = read_lines(out);
    ASSERT_EQ(windows.size(), passes.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(windows[i] + " / " + passes[i]);
        const WindowLine w = parse(windows[i]);
        // The schedule line holds the AOS date at column 1 and time at 9, and the LOS time at 30
        // with its own date at 37, so neither needs later().
        const double aos = jd_of(passes[i].substr(1, 7), passes[i].substr(9, 6));
        const double los = jd_of(passes[i].substr(37, 7), passes[i].substr(30, 6));
        // Each end is found by two searches from different starts, each
        // within the search's tolerance of the horizon.
        EXPECT_NEAR(w.start, aos, 2.0 * end_tolerance(rec, London, London, aos));
        EXPECT_NEAR(w.end, los, 2.0 * end_tolerance(rec, London, London, los));
    }
}

TEST(MutualWindow, WindowsComeInTimeOrderWithoutOverlap) {
    const data::SatRecord rec = iss();
    use_tables(rec, {Paris, Cairo});
    std::vector<std::string> lines;
    // Paris and Cairo over 25 windows: each starts before it ends, no earlier than the previous
    // end, and holds its minimum-squint and minimum-range instants; windows that touch still pass.
    ASSERT_EQ(run_mutual(0, 1, Epoch, 25, -1, lines), 0);
    ASSERT_EQ(lines.size(), 25u);
    double previous_end = 0.0;
    for (const std::string& s : lines) {
        SCOPED_TRACE(s);
        const WindowLine w = parse(s);
        EXPECT_LT(w.start, w.end);
        EXPECT_GE(w.start, previous_end);
        EXPECT_GE(w.min_squint, w.start);
        EXPECT_LE(w.min_squint, w.end);
        EXPECT_GE(w.min_range, w.start);
        EXPECT_LE(w.min_range, w.end);
        previous_end = w.end;
    }
}

TEST(MutualWindow, AWindowShorterThanOneStepIsEvaluatedAtItsEnds) {
    const data::SatRecord rec = iss();
    use_tables(rec, {London, Cairo});
    std::vector<std::string> lines;
    // Ten days of London and Cairo; a window shorter than WindowStepFast gets no sample inside, so
    // both its minima must be printed at one of its ends, compared as exact time text. At least
    // two such windows are expected.
    ASSERT_EQ(run_mutual(0, 1, Epoch, -1, 10.0, lines), 0);
    int short_windows = 0;
    for (const std::string& s : lines) {
        const WindowLine w = parse(s);
        if (w.end - w.start >= reports::WindowStepFast) continue;
        SCOPED_TRACE(s);
        ++short_windows;
        EXPECT_TRUE(w.squint_time == w.start_time || w.squint_time == w.end_time);
        EXPECT_TRUE(w.range_time == w.start_time || w.range_time == w.end_time);
    }
    EXPECT_GE(short_windows, 2);
}

TEST(MutualWindow, AnEpochInsideACommonPassStartsTheWindowBeforeIt) {
    const data::SatRecord rec = iss();
    use_tables(rec, {Paris});
    std::vector<std::string> lines;
    ASSERT_EQ(run_mutual(-1, 0, Epoch, 3, -1, lines), 0);
    ASSERT_EQ(lines.size(), 3u);
    const WindowLine second = parse(lines[1]);
    // A new run starts halfway through the second window; the report must back up to that window's
    // start rather than open it at the epoch, and the window after must agree with the third one
    // found from Epoch.
    const double inside = (second.start + second.end) / 2.0;
    std::vector<std::string> from_inside;
    ASSERT_EQ(run_mutual(-1, 0, inside, 2, -1, from_inside), 0);
    ASSERT_EQ(from_inside.size(), 2u);
    const WindowLine first = parse(from_inside[0]);
    EXPECT_LT(first.start, inside);
    EXPECT_NEAR(first.start, second.start, end_tolerance(rec, Station, Paris, second.start));
    EXPECT_NEAR(first.end, second.end, end_tolerance(rec, Station, Paris, second.end));
    // The window after it, found from other search starts.
    const WindowLine next = parse(from_inside[1]), third = parse(lines[2]);
    EXPECT_NEAR(next.start, third.start, end_tolerance(rec, Station, Paris, third.start));
    EXPECT_NEAR(next.end, third.end, end_tolerance(rec, Station, Paris, third.end));
}

TEST(MutualWindow, ObserversThatNeverShareAPassEndTheSearchAtItsBound) {
    const data::SatRecord rec = iss();
    use_tables(rec, {London, Sydney});
    std::vector<std::string> lines;
    // With one line wanted and no day limit the search runs to its own bound, finds no mutual
    // window for these two sites, returns 1 and prints nothing.
    EXPECT_EQ(run_mutual(0, 1, Epoch, 1, -1, lines), 1);
    EXPECT_TRUE(lines.empty());
}

TEST(MutualWindow, AGeostationarySatelliteIsRefused) {
    data::SatRecord rec = testing_support::fixture_satellite("GOES 16");
    ASSERT_NE(rec.name[0], 0);
    use_tables(rec, {Paris});
    reports::WindowRequest request;
    request.sat_index = 0;
    request.partner_index = 0;
    request.epoch = Epoch;
    request.lines = 1;
    std::string error;
    std::FILE* out = std::tmpfile();
    // A geostationary fixture set is refused before any search: return 1, the exact error text,
    // and an empty output file.
    EXPECT_EQ(reports::run_window_report(request, out, error), 1);
    EXPECT_EQ(error, "Satellite's mean motion is invalid for this algorithm");
    EXPECT_TRUE(read_lines(out).empty());
}

}  // namespace
