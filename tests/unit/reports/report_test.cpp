/*
 * Unit tests for report helpers that share global state: the rotor entry filled from a Julian date
 * and look angles and encoded to bytes, the 73-character schedule line checked against the C
 * library's formatted output, the report key handler's run-state and subfunction table, step-size
 * input parsing, rotor pointing through a fake link, and the rotor table file's capacity. Globals
 * such as ScreenRun, CurrentRotorEntry, RotorTableOn, RunState and DefaultModel carry values
 * between tests, so most tests reset what they read first; the rotor link is set to a local fake
 * and set back to null before that test ends.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/date_text.h"
#include "orbit/state.h"
#include "platform/keyboard.h"
#include "platform/rotor_link.h"
#include "screen/default_model.h"
#include "screen/report_frame.h"
#include "screen/rotor.h"
#include "reports/schedule.h"
#include "screen/report_state.h"
#include "reports/track.h"
#include "screen/run_state.h"
#include "data/tables.h"
#include "time/julian.h"

namespace {

using reports::fill_rotor_time;

TEST(RotorEntry, TakesTheDateTextFieldsWhileTheRotorTableIsOn) {
    reports::RotorTableOn = true;
    reports::CurrentRotorEntry = {};
    // A Julian date 1e-9 day short of a midnight still yields that midnight's fields with second
    // 0, so the entry's fields follow the date text rounded to the second rather than truncated
    // arithmetic.
    fill_rotor_time(2447162.5 - 1e-9);
    const reports::RotorEntry& r = reports::CurrentRotorEntry;
    EXPECT_EQ(r.year, 1988);
    EXPECT_EQ(r.month, 1);
    EXPECT_EQ(r.day, 2);
    EXPECT_EQ(r.hour, 0);
    EXPECT_EQ(r.minute, 0);
    EXPECT_EQ(r.second, 0);
    // 2447161.5 is the midnight a day earlier; adding 13h14m15s as a fraction of 86400 seconds
    // gives those time fields.
    fill_rotor_time(2447161.5 + (13 * 3600 + 14 * 60 + 15) / 86400.0);
    EXPECT_EQ(r.hour, 13);
    EXPECT_EQ(r.minute, 14);
    EXPECT_EQ(r.second, 15);
    reports::RotorTableOn = false;
    reports::CurrentRotorEntry = {};
    // With the table off fill_rotor_time leaves the entry alone, so year stays at the 0 it was
    // cleared to.
    fill_rotor_time(2447161.5);
    EXPECT_EQ(r.year, 0) << "left alone while the table is off";
}


// Parses date-time text through a local copy; the status starts at 1 so an untouched status fails
// the check.
double jd_of(const char* text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", text);
    double jd = 0.0;
    std::int16_t st = 1;
    data::text_to_julian(buf, jd, st, 0);
    EXPECT_EQ(st, 0) << text;
    return jd;
}

TEST(ScheduleLine, ExampleValuesGiveTheSeventyThreeCharacterLine) {
    // Markers 2, 1 and 0 choose " EL", " * " or blanks after the figure while every other column
    // stays put, and each line is exactly 73 characters.
    reports::reset_report_state();
    reports::SchedulePass pass;
    pass.aos = jd_of("02JAN1987 012345");
    pass.max = jd_of("02JAN1987 013512");
    pass.los = jd_of("02JAN1987 014523");
    pass.figure = 45.0;
    pass.azimuth = 123.0;
    pass.orbit = 1234.0;
    struct Case {
        int marker;
        const char* line;
    } cases[] = {
        {2, " 02JAN87 012345    013512     014523 02JAN87       45 EL     123     1234"},
        {1, " 02JAN87 012345    013512     014523 02JAN87       45 *      123     1234"},
        {0, " 02JAN87 012345    013512     014523 02JAN87       45        123     1234"},
    };
    for (const Case& c : cases) {
        pass.marker = c.marker;
        reports::compose_schedule_line(pass);
        EXPECT_STREQ(reports::ScreenRun.line, c.line);
        EXPECT_EQ(std::strlen(reports::ScreenRun.line), 73u);
    }
}

// The line as the C library's formatted output composed it, for values no
// pass of a sound orbit gives as well as for ordinary ones.
std::string printf_schedule_line(const reports::SchedulePass& pass) {
    char aos[20], max[20], los[20];
    std::int16_t st = 0;
    timecal::julian_to_text(pass.aos, aos, st, 0);
    timecal::julian_to_text(pass.max, max, st, 0);
    timecal::julian_to_text(pass.los, los, st, 0);
    char los_date[8] = {};
    std::memcpy(los_date, los, 7);
    char line[160];
    std::snprintf(line, sizeof line, " %s    %s     %s %s   %6.0lf%s  %6.0lf    %5.0lf", aos, max + 8, los + 8,
                  los_date, pass.figure, pass.marker == 2 ? " EL" : (pass.marker == 1 ? " * " : "   "),
                  pass.azimuth, pass.orbit);
    return line;
}

TEST(ScheduleLine, EdgeValuesGiveTheBytesOfFormattedOutput) {
    reports::reset_report_state();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double t = jd_of("31DEC1999 235959");
    // Fractions of exactly .5 exercise the rounding of halves by %6.0lf, -0.0 and -0.4 the sign of
    // a zero result, NaN and infinity their printed text, 1e120 and 1e6 fields wider than six, and
    // an aos of plus or minus 1e9 the date text far outside ordinary dates.
    struct Case {
        double aos, figure, azimuth, orbit;
        int marker;
    } cases[] = {
        {t, 0.5, 0.5, 0.5, 2},          {t, 1.5, 359.5, 1.5, 1},        {t, 2.5, -0.0, 2.5, 0},
        {t, -0.4, -0.5, -0.0, 2},       {t, -0.5, 360.0, 99999.5, 2},   {t, 999999.5, 1e6, 123456.0, 0},
        {t, nan, -nan, inf, 2},         {t, -inf, nan, -nan, 1},        {t, 1e120, -1e120, 1e22, 0},
        {1e9, 10.0, 20.0, 30.0, 2},     {-1e9, 10.0, 20.0, 30.0, 2},    {t + 0.5, 89.5, 179.5, 9563.5, 2},
    };
    for (const Case& c : cases) {
        reports::SchedulePass pass;
        pass.aos = c.aos;
        pass.max = c.aos + 0.004;
        pass.los = c.aos + 0.008;
        pass.figure = c.figure;
        pass.marker = c.marker;
        pass.azimuth = c.azimuth;
        pass.orbit = c.orbit;
        reports::compose_schedule_line(pass);
        EXPECT_EQ(std::string(reports::ScreenRun.line), printf_schedule_line(pass)) << "figure " << c.figure;
    }
}

TEST(ReportKeyHandler, KeyTable) {
    // Each case sets a menu code and run state, queues keys, and checks the run state and
    // subfunction key after one read_report_key call. Traced from the table: q or Q sets state 0
    // with subfunction 1; '0' gives 7 from state 2 but 0 from state 1; '8' and '9' act only in
    // menu 1; in menu 3 'Z' comes out as 'z', 'p' as 'c', and a 0 followed by 0x48 or 0x50 records
    // 72 or 80 while 0x47 records nothing.
    struct Case {
        int menu;
        int state_before;
        std::vector<int> keys;
        int state_after;
        int subfunction;
    } cases[] = {
        {0, 1, {'q'}, 0, 1},          {0, 5, {'Q'}, 0, 1},          {0, 2, {'0'}, 7, 0},
        {0, 1, {'0'}, 0, 0},          {0, 5, {13}, 1, 0},           {0, 5, {'1'}, 1, 0},
        {0, 1, {13}, 1, 0},           {0, 5, {'2'}, 2, 0},          {0, 9, {'7'}, 7, 0},
        {0, 1, {'7'}, 1, 0},          {1, 5, {'8'}, 8, 0},          {1, 2, {'8'}, 8, 0},
        {0, 5, {'8'}, 5, 0},          {1, 5, {'9'}, 9, 0},          {0, 5, {'9'}, 5, 0},
        {3, 1, {'z'}, 1, 'z'},        {3, 1, {'Z'}, 1, 'z'},        {3, 1, {'G'}, 1, 'G'},
        {3, 1, {' '}, 1, ' '},        {3, 1, {'x'}, 1, 0},          {3, 1, {0, 0x48}, 1, 72},
        {3, 1, {0, 0x50}, 1, 80},     {3, 1, {0, 0x47}, 1, 0},      {3, 1, {'p'}, 1, 'c'},
        {3, 1, {'S'}, 1, 'S'},        {3, 1, {'s'}, 1, 's'},        {3, 1, {'T'}, 1, 'T'},
        {3, 1, {'t'}, 1, 0},          {3, 1, {'f'}, 1, 'f'},        {3, 1, {'r'}, 1, 'r'},
        {3, 1, {'P'}, 1, 0},          {3, 1, {'A'}, 1, 0},
    };
    for (const Case& c : cases) {
        reports::reset_report_state();
        screen::MenuCode = static_cast<std::int16_t>(c.menu);
        screen::RunState = static_cast<std::int16_t>(c.state_before);
        platform::clear_keys();
        for (int k : c.keys) platform::push_key(k);
        reports::read_report_key();
        EXPECT_EQ(screen::RunState, c.state_after) << "menu " << c.menu << " key " << c.keys[0];
        EXPECT_EQ(reports::ScreenRun.screen.subfunction_key, c.subfunction) << "key " << c.keys[0];
        EXPECT_EQ(reports::ScreenRun.printer.on, 0);  // p in a function without printer output
    }
}

TEST(StepInput, DefaultsRotorLetterAndMinimum) {
    // Empty input keeps the 6-minute default; a trailing T or t sets the rotor flag, with the
    // number before it if there is one; text with no number gives 0.
    struct Case {
        const char* input;
        double minutes;
        bool rotor;
    } cases[] = {
        {"", 6.0, false}, {"2T", 2.0, true}, {"T", 6.0, true}, {"t", 6.0, true}, {"1.5", 1.5, false}, {"abc", 0.0, false},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s", c.input);
        double minutes = 6.0;
        bool rotor = false;
        reports::parse_step_input(buf, minutes, rotor);
        EXPECT_DOUBLE_EQ(minutes, c.minutes) << c.input;
        EXPECT_EQ(rotor, c.rotor) << c.input;
    }
    // track_step_days turns minutes into days, 2 minutes into 2/1440 day, and raises 0 to
    // MinimumStepDays; default_track_step gives 1 minute for an argument of 15.5 and 6 for 9.99.
    EXPECT_DOUBLE_EQ(reports::track_step_days(0.0), reports::MinimumStepDays);
    EXPECT_DOUBLE_EQ(reports::track_step_days(2.0), 2.0 * 0.0006944444444444);
    EXPECT_DOUBLE_EQ(reports::default_track_step(15.5), 1.0);
    EXPECT_DOUBLE_EQ(reports::default_track_step(9.99), 6.0);
}

// Records the calls instead of talking to rotctld.
class FakeRotor : public platform::RotorLink {
public:
    // present drives both connect and connected; lost makes point fail with "gone" and send
    // nothing, which the last step of PointRotor uses.
    int connect(std::string&) override { return present ? 0 : -1; }
    bool connected() const override { return present; }
    int point(int az, int el, std::string& error) override {
        if (lost) {
            error = "gone";
            return -1;
        }
        sent.push_back(std::to_string(az) + " " + std::to_string(el));
        return 0;
    }
    int clear_table(std::string&) override { return 0; }
    int add_entry(const std::uint8_t*, std::string&) override { return 0; }
    void disconnect() override {}
    bool present = true;
    bool lost = false;
    std::vector<std::string> sent;
};

TEST(PointRotor, OneDegreeRuleAndNegativeElevation) {
    FakeRotor fake;
    platform::set_rotor_link(&fake);
    reports::reset_rotor_state();
    // -999 as the last position makes the first step differ by far more than a degree, so it is
    // always sent.
    reports::LastRotorAzimuth = -999.0;
    reports::LastRotorElevation = -999.0;
    struct Step {
        double az, el;
        const char* sent;  // nullptr: nothing sent
    } steps[] = {
        {359.5, 10.0, "359 10"}, {0.4, 10.0, "0 10"},   {1.4, 10.0, nullptr}, {1.4, 11.0, nullptr},
        {1.4, 11.1, "1 11"},     {3.0, -3.7, "3 0"},    {3.0, 12.9, "3 12"},  {3.9, 13.8, nullptr},
    };
    // Traced: a move is sent only when azimuth or elevation differs from the last sent values by
    // more than one degree, so exactly 1.0 (0.4 to 1.4, 10 to 11) is not enough while 1.1 is; the
    // check uses raw doubles without wrapping at 360, so 359.5 to 0.4 is sent; values go out
    // truncated and a negative elevation as 0; the 3.9, 13.8 step stays unsent because the saved
    // values are the unrounded 3.0 and 12.9.
    for (const Step& s : steps) {
        fake.sent.clear();
        screen::DefaultModel.state.azimuth = s.az;
        screen::DefaultModel.state.elevation = s.el;
        EXPECT_EQ(reports::point_rotor(), 0);
        if (s.sent == nullptr) EXPECT_TRUE(fake.sent.empty()) << s.az << " " << s.el;
        else {
            ASSERT_EQ(fake.sent.size(), 1u) << s.az << " " << s.el;
            EXPECT_EQ(fake.sent[0], s.sent);
        }
    }
    fake.lost = true;
    screen::DefaultModel.state.azimuth = 100.0;
    // Once the link fails, point_rotor returns -1 and keeps the link's error text in
    // RotorLinkMessage.
    EXPECT_EQ(reports::point_rotor(), -1);
    EXPECT_EQ(reports::RotorLinkMessage, "gone");
    // The fake is local, so the link is cleared before the fake goes out of scope.
    platform::set_rotor_link(nullptr);
}

TEST(RotorEntry, LayoutAndTableCapacity) {
    reports::reset_rotor_state();
    // The entry is built from the time, name and position setters, the hour's top bit is set by
    // hand, and the 29 encoded bytes are compared one by one with the expected table.
    reports::RotorTableOn = true;
    reports::fill_rotor_time(jd_of("02JAN1987 012345"));
    reports::set_rotor_name("AO-13 LONG NAME", 16);
    reports::fill_rotor_position(44.5, 359.6, 145.8125, 3.14159265);
    reports::CurrentRotorEntry.hour |= 0x80;
    const auto b = reports::encode(reports::CurrentRotorEntry);
    const std::uint8_t expected[29] = {0xC3, 0x07, 1,   2,   1 | 0x80, 23, 45, 45, 0, 104, 1, 'A', 'O', '-', '1',
                                       '3',  ' ',  'L', 'O', 0x14,     0xEC, 0xB0, 0x08, 0, 0, 0, 0, 0, 127};
    for (int i = 0; i < 29; ++i) EXPECT_EQ(b[static_cast<std::size_t>(i)], expected[i]) << "byte " << i;
    reports::RotorTableOn = false;

    // mkstemp creates a unique empty file, closed at once because RotorTableFile opens it by path;
    // the capacity of 2 makes the third add report full without raising the count, and clear
    // brings the count back to 0.
    char path[] = "/tmp/kormelin_rotor_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    platform::RotorTableFile table(path, 2);
    std::string error;
    EXPECT_EQ(table.add(b.data(), error), platform::RotorEntryAdded);
    EXPECT_EQ(table.add(b.data(), error), platform::RotorEntryAdded);
    EXPECT_EQ(table.add(b.data(), error), platform::RotorTableFull);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.clear(error), 0);
    EXPECT_EQ(table.count(), 0);
    unlink(path);
}

// Values that are no numbers or far out of range (a damaged set's look
// angles) were cast to the entry's integers as they were (undefined).
TEST(RotorEntry, ValuesOutOfRangeAreHeld) {
    // Traced: NaN becomes 0 in each field given it, an azimuth of infinity or 1e9 holds at 32767,
    // an elevation of -1e300 at -32768, and a phase of minus infinity gives 0; finite values in
    // range round to nearest, 45.4 to 45 and 123.6 to 124.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    reports::fill_rotor_position(nan, inf, nan, nan);
    EXPECT_EQ(reports::CurrentRotorEntry.elevation, 0);
    EXPECT_EQ(reports::CurrentRotorEntry.azimuth, 32767);
    EXPECT_EQ(reports::CurrentRotorEntry.frequency, 0);
    EXPECT_EQ(reports::CurrentRotorEntry.phase, 0);
    reports::fill_rotor_position(-1e300, 1e9, 145.9, -inf);
    EXPECT_EQ(reports::CurrentRotorEntry.elevation, -32768);
    EXPECT_EQ(reports::CurrentRotorEntry.azimuth, 32767);
    EXPECT_EQ(reports::CurrentRotorEntry.phase, 0);
    reports::fill_rotor_position(45.4, 123.6, 145.9, 3.0);
    EXPECT_EQ(reports::CurrentRotorEntry.elevation, 45);
    EXPECT_EQ(reports::CurrentRotorEntry.azimuth, 124);
    EXPECT_EQ(reports::CurrentRotorEntry.phase, 122);  // floor(3 * 256 / 2pi)
}

}  // namespace
