// The station record's text form as kormelin-data reads it.
#include "data/station_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

TEST(StationText, ReadsEveryField) {
    // The input covers what the reader tolerates: a '#' comment line, spaces around names and
    // values, a leading '+', an empty value and a trailing blank line all parse.
    std::istringstream in(
        "# a station\n"
        "call = G0KRM\n  latitude = 51.48 \nlongitude = +0.01\nheight = 45\nchangeAngle = 10\n"
        "linesPerPage = 22\ntimeZone = est5edt\ncomPort0 = /dev/ttyS0\ncomPort1 =\nrotor = yes\n"
        "graphics = vga\nsatGroup = A\ncityGroup = B\nupColor = 14\ndownColor = 7\n\n");
    data::QthRecord q{};
    std::string error;
    ASSERT_TRUE(data::read_station_text(in, q, error)) << error;
    EXPECT_STREQ(q.call, "G0KRM");
    EXPECT_EQ(q.latitude, 51.48);
    // "+0.01" reads as 0.01, and the longitude is stored as written with no hemisphere conversion.
    EXPECT_EQ(q.longitude, 0.01);
    EXPECT_EQ(q.height, 45.0);
    EXPECT_EQ(q.changeAngle, 10.0);
    EXPECT_EQ(q.linesPerPage, 22);
    // Text values keep their case here; the time zone is not upper-cased as it is for a station
    // position.
    EXPECT_STREQ(q.timeZone, "est5edt");
    EXPECT_STREQ(q.comPort0, "/dev/ttyS0");
    // An empty value after '=' gives an empty string.
    EXPECT_EQ(q.comPort1[0], 0);
    EXPECT_EQ(q.satGroup, 'A');
    EXPECT_EQ(q.cityGroup, 'B');
    EXPECT_EQ(q.upColor, 14);
    EXPECT_EQ(q.downColor, 7);
}

TEST(StationText, RefusesWithTheReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Errors that belong to one line start with "line N:". The whole-number range messages and the
    // position range message carry no line number. A hex float and "inf" are not accepted as
    // numbers, 40000 lies beyond 16 bits signed, and 1.5 is not whole.
    const Case cases[] = {
        {"call = X\nlatitude north\n", "line 2: expected field = value"},
        {"latitude = north\n", "line 1: latitude needs a number"},
        {"latitude = 0x1p4\n", "line 1: latitude needs a number"},
        {"height = inf\n", "line 1: height needs a number"},
        {"frobnicate = 1\n", "line 1: unknown field frobnicate"},
        {"linesPerPage = 40000\n", "linesPerPage needs a whole number from -32768 to 32767"},
        {"upColor = 1.5\n", "upColor needs a whole number from 0 to 65535"},
        {"downColor = x\n", "line 1: downColor needs a number"},
        {"latitude = 91\n", "the station's latitude must lie within +-90, longitude within +-360 and height within +-100000 m"},
    };
    // Each case starts from a fresh record and error string, so one case's output cannot leak into
    // the next.
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        data::QthRecord q{};
        std::string error;
        EXPECT_FALSE(data::read_station_text(in, q, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace

namespace {

// A station's own position as kormelin-data init takes it.
TEST(StationPosition, PutsThePositionIntoTheRecord) {
    struct Case {
        const char* lat;
        const char* lon;
        const char* height;
        double latitude, west, metres;
    };
    // A hemisphere letter in either case sets the sign of the latitude. East longitudes become
    // west-positive values: 151.21E is stored as 360 - 151.21 = 208.79, while 0E stays 0. Heights
    // may be negative.
    for (const Case& c : {Case{"51.48N", "0.01W", "45", 51.48, 0.01, 45.0}, Case{"33.87s", "151.21E", "-12.5", -33.87, 360.0 - 151.21, -12.5},
                          Case{"0S", "0E", "0", 0.0, 0.0, 0.0}, Case{"90N", "180W", "10000", 90.0, 180.0, 10000.0}}) {
        data::StationPosition p;
        p.call = "G0ABC";
        p.lat = c.lat;
        p.lon = c.lon;
        p.height = c.height;
        // The zone is upper-cased in the record, so "cet-1" becomes "CET-1".
        p.zone = "cet-1";
        data::QthRecord q{};
        q.linesPerPage = 22;
        std::string error;
        ASSERT_TRUE(data::apply_station_position(p, q, error)) << c.lat << " " << c.lon << ": " << error;
        EXPECT_EQ(q.latitude, c.latitude);
        if (c.latitude == 0.0) EXPECT_FALSE(std::signbit(q.latitude)) << c.lat;  // 0S is +0, not -0
        EXPECT_EQ(q.longitude, c.west);
        EXPECT_EQ(q.height, c.metres);
        EXPECT_STREQ(q.call, "G0ABC");
        EXPECT_STREQ(q.timeZone, "CET-1");
        EXPECT_EQ(q.linesPerPage, 22);  // the rest of the record is kept
    }
}

TEST(StationPosition, RefusesAndLeavesTheRecord) {
    struct Case {
        const char *call, *lat, *lon, *height, *zone, *error;
    };
    // Each case spoils one input and keeps the others valid, so the message names the rejected
    // input. 91N exceeds 90, a bare number lacks a hemisphere, an exponent or a unit suffix is
    // refused, a 12-character call is too long, a control character is not accepted, and a zone
    // with a daylight part is refused.
    const Case cases[] = {
        {"G0ABC", "91N", "0.01W", "45", "UTC", "--lat 91N is beyond 90 degrees"},
        {"G0ABC", "51.48", "0.01W", "45", "UTC", "--lat 51.48 needs a hemisphere letter"},
        {"G0ABC", "51.48N", "1e1W", "45", "UTC", "--lon 1e1W is not an angle"},
        {"G0ABC", "51.48N", "0.01W", "45m", "UTC", "--height 45m is not a height"},
        {"G0ABCDEFGHIJ", "51.48N", "0.01W", "45", "UTC", "--call G0ABCDEFGHIJ is 12 characters"},
        {"G0\x1b", "51.48N", "0.01W", "45", "UTC", "--call takes letters"},
        {"G0ABC", "51.48N", "0.01W", "45", "CET-1CEST", "--tz CET-1CEST is not a time zone"},
    };
    for (const Case& c : cases) {
        // Aggregate order is call, latitude, longitude, height, zone.
        data::StationPosition p{c.call, c.lat, c.lon, c.height, c.zone};
        data::QthRecord q{};
        // Sets a marker value, because a refusal must leave the record untouched and every check
        // must come before any field is written.
        q.latitude = 7.0;
        std::string error;
        EXPECT_FALSE(data::apply_station_position(p, q, error)) << c.error;
        // rfind at position 0 tests for a prefix, since the message may continue after the quoted
        // part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(q.latitude, 7.0);
        // The call is not written either, so no partly applied record results.
        EXPECT_EQ(q.call[0], 0);
    }
}

}  // namespace
