#include "../shell/connected_session.h"
#include "editors/station_editor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "data/tables.h"
#include "form_test_support.h"
#include "import_test_support.h"
#include "maps/map_files.h"
#include "maps/state.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "screen/program_services.h"
#include "shell/startup.h"
#include "../../support/case_names.h"

namespace {

using editors::FormRows;
using editors_test::ScratchFiles;
using form_test::differing_offsets;
using form_test::file_bytes;
using form_test::press;
using form_test::screen_row;
using form_test::type;

// The station as the sample data holds it.
data::QthRecord sample_station() {
    data::QthRecord q{};
    data::set_field(q.call, "G0KRM");
    q.latitude = 51.4769;
    q.longitude = 0.0;
    q.height = 46.0;
    q.changeAngle = 5.0;
    q.linesPerPage = 60;
    data::set_field(q.timeZone, "UTC");
    data::set_field(q.comPort0, "NONE");
    data::set_field(q.comPort1, "NONE");
    data::set_field(q.rotor, "N");
    data::set_field(q.graphics, "EGA");
    q.satGroup = 'A';
    q.cityGroup = 'A';
    q.upColor = 14;
    q.downColor = 2;
    return q;
}

// A valid form as the screen would hold it, each row over its width.
FormRows valid_rows() {
    FormRows rows;
    for (int row = editors::StationFirstRow; row <= editors::StationLastRow; ++row)
        rows[static_cast<std::size_t>(row)] = editors::station_value_text(sample_station(), row);
    rows[5].resize(17, ' ');
    for (int row = 6; row <= editors::StationLastRow; ++row) rows[static_cast<std::size_t>(row)].resize(25, ' ');
    return rows;
}

struct BadValue {
    int row;
    const char* text;
    const char* message;
};

class StationReadBackTest : public testing::TestWithParam<BadValue> {};

// Each field's message for its bad value. The call read before the bad row
// is not stored: nothing changes in the record.
TEST_P(StationReadBackTest, FirstBadRowAndItsMessage) {
    FormRows rows = valid_rows();
    rows[5] = "NEWCALL";
    rows[static_cast<std::size_t>(GetParam().row)] = GetParam().text;
    data::QthRecord record = sample_station();
    editors::FormCheck check = editors::read_back_station(rows, record);
    EXPECT_EQ(check.row, GetParam().row);
    ASSERT_NE(check.message, nullptr);
    EXPECT_STREQ(check.message, GetParam().message);
    EXPECT_STREQ(record.call, "G0KRM");
    EXPECT_EQ(record.latitude, 51.4769);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, StationReadBackTest,
    testing::Values(BadValue{6, "91", "error in latitude, try again"},
                    BadValue{6, "-90.000001", "error in latitude, try again"},
                    BadValue{6, "5l.5", "error in latitude, try again"},
                    BadValue{7, "360", "error in longitude (+ = degrees EAST), try again"},
                    BadValue{7, "-0.5", "error in longitude (+ = degrees EAST), try again"},
                    BadValue{8, "4x", "error in height above sea level, try again"},
                    // What start-up would refuse is refused here, and what the
                    // form would show as a value it refuses.
                    BadValue{8, "100001", "error in height above sea level, try again"},
                    BadValue{8, "1e999", "error in height above sea level, try again"},
                    BadValue{8, "-1e999", "error in height above sea level, try again"},
                    BadValue{7, "359.9999999", "error in longitude (+ = degrees EAST), try again"},
                    BadValue{9, "0.99", "error in change angle, not <1 or > 10"},
                    BadValue{9, "10.5", "error in change angle, not <1 or > 10"},
                    BadValue{9, "", "error in change angle, not <1 or > 10"},
                    BadValue{10, "0", "Error in allowed lines per page. >0 & <1000"},
                    BadValue{10, "1000", "Error in allowed lines per page. >0 & <1000"},
                    BadValue{18, "16", "Color is between 0 and 15"},
                    BadValue{19, "-1", "Color is between 0 and 15"}),
                         testing_support::RowAndText());

struct GoodValue {
    int row;
    const char* text;
    double value;
};

class StationReadBackGoodTest : public testing::TestWithParam<GoodValue> {};

TEST_P(StationReadBackGoodTest, AcceptsBoundaries) {
    FormRows rows = valid_rows();
    rows[static_cast<std::size_t>(GetParam().row)] = GetParam().text;
    data::QthRecord record = sample_station();
    editors::FormCheck check = editors::read_back_station(rows, record);
    ASSERT_EQ(check.row, 0) << check.message;
    double got = 0.0;
    switch (GetParam().row) {
    case 6: got = record.latitude; break;
    case 7: got = record.longitude; break;
    case 8: got = record.height; break;
    case 9: got = record.changeAngle; break;
    case 10: got = record.linesPerPage; break;
    case 18: got = record.upColor; break;
    default: FAIL() << "row not covered";
    }
    EXPECT_EQ(got, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Fields, StationReadBackGoodTest,
                         testing::Values(GoodValue{6, "-90", -90.0}, GoodValue{6, "90", 90.0},
                                         GoodValue{6, "+4.5e1", 45.0}, GoodValue{7, "359.999999", 359.999999},
                                         GoodValue{7, "0", 0.0}, GoodValue{8, "-12.5", -12.5},
                                         GoodValue{9, "1", 1.0}, GoodValue{9, "10", 10.0},
                                         GoodValue{10, "1", 1.0}, GoodValue{10, "999", 999.0},
                                         GoodValue{18, "0", 0.0}, GoodValue{18, "15", 15.0}),
                         testing_support::RowAndText());

// Whatever the form takes, start-up takes, and the form takes again as it
// shows it: no value the editor writes locks the user out.
TEST(StationReadBack, WhatTheFormWritesStartUpAndTheFormTakeAgain) {
    const char* texts[] = {"100000",      "-100000",    "100000.04",  "99999.99", "1e5",         "359.9999999",
                           "359.9999994", "359.999999", "89.9999999", "90",       "-89.9999999", "1e-300",
                           "0",           "1e999",      "nan",        "-0"};
    for (int row : {6, 7, 8}) {
        for (const char* text : texts) {
            FormRows rows = valid_rows();
            rows[static_cast<std::size_t>(row)] = text;
            data::QthRecord record = sample_station();
            if (editors::read_back_station(rows, record).row != 0) continue;
            SCOPED_TRACE(std::to_string(row) + " " + text);
            EXPECT_TRUE(data::position_usable(record.latitude, record.longitude, record.height));
            FormRows shown;
            for (int r = editors::StationFirstRow; r <= editors::StationLastRow; ++r)
                shown[static_cast<std::size_t>(r)] = editors::station_value_text(record, r);
            data::QthRecord again = record;
            EXPECT_EQ(editors::read_back_station(shown, again).row, 0);
        }
    }
}

TEST(StationReadBack, TextFields) {
    FormRows rows = valid_rows();
    rows[5] = "ABCDEFGHIJKL     ";  // 12 characters: the first 10 are kept
    rows[11] = "est5edt";
    rows[12] = "com1:9600,n,8,1";
    rows[14] = "y,96";
    rows[15] = "vga card";
    rows[16] = "ab";
    rows[17] = "z";
    data::QthRecord record = sample_station();
    ASSERT_EQ(editors::read_back_station(rows, record).row, 0);
    EXPECT_STREQ(record.call, "ABCDEFGHIJ");
    EXPECT_STREQ(record.timeZone, "EST5EDT");
    EXPECT_STREQ(record.comPort0, "COM1:9600,N,8,1");
    EXPECT_STREQ(record.rotor, "Y,96");
    EXPECT_STREQ(record.graphics, "VGA");
    EXPECT_EQ(record.satGroup, 'a');  // group letters keep their case
    EXPECT_EQ(record.cityGroup, 'z');
}

// Both colours bad: both are read, the last bad row is reported.
TEST(StationReadBack, BothColoursBad) {
    FormRows rows = valid_rows();
    rows[18] = "99";
    rows[19] = "20";
    data::QthRecord record = sample_station();
    editors::FormCheck check = editors::read_back_station(rows, record);
    EXPECT_EQ(check.row, 19);
    EXPECT_EQ(record.upColor, 14);
}

// ---- on the screen ------------------------------------------------------

class StationScreenTest : public testing::Test {
protected:
    void SetUp() override {
        platform::reset_screen();
        platform::clear_keys();
        const char* tz = std::getenv("TZ");
        saved_tz_ = tz ? tz : "";
        had_tz_ = tz != nullptr;
        write_station(sample_station());
        shell::load_data_files();
        data::build_group_lists();
        qth_path_ = scratch.path("qthfile");
        // A write loads the map files of the adapter named from the working
        // directory: files of recognisable contents.
        for (int p = 0; p < 4; ++p) {
            planes_.emplace_back(maps::EgaPlaneSize, static_cast<std::uint8_t>(0x11 * (p + 1)));
            form_test::write_bytes(scratch.path(("qz" + std::to_string(p) + ".map").c_str()), planes_.back().data(),
                                   planes_.back().size());
        }
        form_test::write_bytes(scratch.path("qzmap.map"), cga_map_.data(), cga_map_.size());
        form_test::write_bytes(scratch.path("qzzoom.map"), cga_zoom_.data(), cga_zoom_.size());
        old_dir_ = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(scratch.path("").c_str()), 0);
    }
    void TearDown() override {
        if (old_dir_) {
            EXPECT_EQ(chdir(old_dir_), 0);
            std::free(old_dir_);
        }
        platform::clear_keys();
        platform::set_video_mode(platform::video::Text);
        maps::reset_map_state();
        if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    void write_station(const data::QthRecord& q) {
        auto bytes = data::encode(q);
        form_test::write_bytes(scratch.path("qthfile"), bytes.data(), bytes.size());
    }

    ScratchFiles scratch;
    std::string qth_path_;
    std::string saved_tz_;
    bool had_tz_ = false;
    char* old_dir_ = nullptr;
    std::vector<std::vector<std::uint8_t>> planes_;
    std::vector<std::uint8_t> cga_map_ = std::vector<std::uint8_t>(16000, 0x5A);
    std::vector<std::uint8_t> cga_zoom_ = std::vector<std::uint8_t>(57600, 0xA5);
};

TEST_F(StationScreenTest, DrawsTheForm) {
    press(platform::scan::Del);
    EXPECT_FALSE(editors::edit_station(testing_support::session()));
    EXPECT_EQ(screen_row(1, 1, 80), std::string(30, ' ') + "OBRA's KORMELIN 5.0" + std::string(31, ' '));
    EXPECT_EQ(screen_row(2, 1, 80), std::string(32, ' ') + "QTH Data Editor" + std::string(33, ' '));
    EXPECT_EQ(platform::cell_foreground(platform::read_cell(2, 33).attr), 15);
    EXPECT_EQ(screen_row(5, 20, 30), "Call/Name:          G0KRM     ");
    EXPECT_EQ(screen_row(6, 20, 31), "Latitude N.:        51.476900  ");
    EXPECT_EQ(screen_row(7, 20, 30), "Longitude W.:       0.000000  ");
    EXPECT_EQ(screen_row(8, 20, 25), "Height Mtr.:        46.0 ");
    EXPECT_EQ(screen_row(9, 20, 23), "CH. AN.:            5  ");
    EXPECT_EQ(screen_row(10, 20, 24), "Lines/Page:         60  ");
    EXPECT_EQ(screen_row(11, 20, 28), "Time Zone:          UTC     ");
    EXPECT_EQ(screen_row(12, 20, 40), "Com Port0:          NONE                ");
    EXPECT_EQ(screen_row(14, 20, 26), "Rotor:              N     ");
    EXPECT_EQ(screen_row(15, 20, 24), "Graphics:           EGA ");
    EXPECT_EQ(screen_row(16, 20, 22), "Satellite Group:    A ");
    EXPECT_EQ(screen_row(17, 20, 22), "City Group:         A ");
    EXPECT_EQ(screen_row(18, 20, 23), "Up Color:           14 ");
    EXPECT_EQ(screen_row(19, 20, 23), "Downcolor:          2  ");
    // 34 characters centred in 80 columns, 55 in 79.
    EXPECT_EQ(screen_row(24, 1, 80), std::string(23, ' ') + "Move by cursor, home and end keys." + std::string(23, ' '));
    EXPECT_EQ(screen_row(25, 1, 79),
              std::string(12, ' ') + "Insert = accept changes. Delete = leave with no changes" + std::string(12, ' '));
    EXPECT_EQ(platform::cell_foreground(platform::read_cell(25, 13).attr), 14);
    // Row 5 is current: reverse video over columns 40 to 56 only.
    EXPECT_EQ(platform::read_cell(5, 40).attr, 0x70);
    EXPECT_EQ(platform::read_cell(5, 56).attr, 0x70);
    EXPECT_EQ(platform::read_cell(5, 57).attr, 0x07);
    EXPECT_EQ(platform::read_cell(6, 40).attr, 0x07);
}

// A bad latitude after a new call: the message at row 23, the cursor on the
// bad row; Del then leaves the record and the file as they were.
TEST_F(StationScreenTest, RefusedFormChangesNothing) {
    auto before = file_bytes(qth_path_);
    type("NEWCALL\r91\r");
    press(platform::scan::Ins);
    press(platform::scan::Del);
    EXPECT_FALSE(editors::edit_station(testing_support::session()));
    EXPECT_EQ(screen_row(23, 1, 69), "error in latitude, try again" + std::string(41, ' '));
    EXPECT_EQ(platform::read_cell(6, 40).attr, 0x70);
    EXPECT_STREQ(data::Qth.call, "G0KRM");
    EXPECT_EQ(data::Qth.latitude, 51.4769);
    EXPECT_EQ(file_bytes(qth_path_), before);
}

// The keys: typing goes to the 25th value column, the arrows to the 17th;
// Enter blanks to the 27th; rows 5 and 6 take any character, the others not.
TEST_F(StationScreenTest, EditingKeys) {
    type(std::string(30, 'X'));  // row 5: columns 40 to 64, the last one typed over
    press(platform::scan::Down);  // row 6, column 25 kept
    type("!");
    press(platform::scan::Home);
    press(platform::scan::Right);
    press(platform::scan::Right);
    type("\r");  // row 5 blanked from column 42 to 66
    type("!@:,.-+a");  // row 6: any character, over "51.476900"
    press(platform::scan::End);
    for (int i = 0; i < 20; ++i) press(platform::scan::Right);
    type("!@:,.-+a");  // row 19: ! and @ ignored; cursor starts at column 57
    press(platform::scan::Del);
    editors::edit_station(testing_support::session());
    EXPECT_EQ(screen_row(5, 40, 28), "XX                          ");
    EXPECT_EQ(screen_row(6, 40, 25), "!@:,.-+a0" + std::string(15, ' ') + "!");
    EXPECT_EQ(screen_row(19, 40, 23), "2" + std::string(15, ' ') + ":,.-+a ");
}

// Ins without changes writes the same bytes; a changed latitude changes
// only its eight bytes at offset 12.
TEST_F(StationScreenTest, RoundTrip) {
    auto before = file_bytes(qth_path_);
    ASSERT_EQ(before.size(), data::QthRecordSize);
    press(platform::scan::Ins);
    EXPECT_TRUE(editors::edit_station(testing_support::session()));
    EXPECT_EQ(file_bytes(qth_path_), before);

    press(platform::scan::Down);
    type("52.5\r");
    press(platform::scan::Ins);
    EXPECT_TRUE(editors::edit_station(testing_support::session()));
    auto after = file_bytes(qth_path_);
    auto changed = differing_offsets(before, after);
    ASSERT_FALSE(changed.empty());
    EXPECT_GE(changed.front(), 12u);
    EXPECT_LE(changed.back(), 19u);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 12, after.begin() + 20), form_test::little_endian(52.5));
    EXPECT_EQ(data::Qth.latitude, 52.5);
}

// The time zone is put into the environment at once, upper-cased.
TEST_F(StationScreenTest, TimeZoneFollowsAtOnce) {
    for (int i = 0; i < 6; ++i) press(platform::scan::Down);  // row 11
    type("est5edt\r");
    press(platform::scan::Ins);
    EXPECT_TRUE(editors::edit_station(testing_support::session()));
    EXPECT_STREQ(data::Qth.timeZone, "EST5EDT");
    ASSERT_NE(std::getenv("TZ"), nullptr);
    EXPECT_STREQ(std::getenv("TZ"), "EST5EDT");
    // 2018-01-21 12:00 UTC is 07:00 in New York winter time.
    EXPECT_EQ(platform::local_fields(1516536000).tm_hour, 7);
}

// A write that fails is reported; the file and the record stay as they were.
TEST_F(StationScreenTest, WriteFailureIsReported) {
    auto before = file_bytes(qth_path_);
    type("CHANGED");
    press(platform::scan::Ins);
    platform::push_key(' ');  // the key the report waits for
    {
        editors_test::FailingWrites failing;
        EXPECT_FALSE(editors::edit_station(testing_support::session()));
    }
    EXPECT_EQ(screen_row(1, 1, 16), "Could not write ");
    EXPECT_NE(screen_row(1, 1, 80).find("qthfile"), std::string::npos);
    EXPECT_EQ(screen_row(2, 1, 34), "The file on disk is unchanged; the");
    EXPECT_EQ(file_bytes(qth_path_), before);
    EXPECT_STREQ(data::Qth.call, "G0KRM");
}

// Another program wrote the station file after this one read it: the
// form's record is not written over it; the screen says so and the program
// takes the other station.
TEST_F(StationScreenTest, StaleCopyIsNotWrittenOverAnotherProgramsStation) {
    data::QthRecord theirs = sample_station();
    data::set_field(theirs.call, "THEIRS");
    write_station(theirs);
    const auto before = file_bytes(qth_path_);
    type("CHANGED");
    press(platform::scan::Ins);
    platform::push_key(' ');  // the key the report waits for
    EXPECT_FALSE(editors::edit_station(testing_support::session()));
    const std::string shown = screen_row(1, 1, 80) + screen_row(2, 1, 80) + screen_row(3, 1, 80);
    EXPECT_NE(shown.find("changed by another program since it was read"), std::string::npos) << shown;
    EXPECT_EQ(file_bytes(qth_path_), before);
    EXPECT_STREQ(data::Qth.call, "THEIRS");
}

// Graphics CGA -> EGA -> CGA: the map buffers and the map files of the
// adapter named follow each write, and the map screen takes its size.
TEST_F(StationScreenTest, GraphicsAdapterSwitch) {
    data::QthRecord cga = sample_station();
    data::set_field(cga.graphics, "CGA");
    write_station(cga);
    shell::load_data_files();
    maps::MapIsEga = 0;
    ASSERT_EQ(maps::allocate_map_buffers(false), 0);
    maps::MapOverlayDone = 1;

    auto set_graphics = [](const char* text) {
        for (int i = 0; i < 10; ++i) press(platform::scan::Down);  // row 15
        type(text);
        type("\r");
        press(platform::scan::Ins);
        return editors::edit_station(testing_support::session());
    };

    EXPECT_TRUE(set_graphics("ega"));
    EXPECT_EQ(maps::MapIsEga, 1);
    EXPECT_EQ(maps::MapOverlayDone, 0);
    EXPECT_TRUE(maps::CgaFileImage.empty());
    EXPECT_TRUE(maps::CgaZoomImage.empty());
    for (int p = 0; p < 4; ++p) EXPECT_EQ(maps::EgaPlanes[static_cast<std::size_t>(p)], planes_[static_cast<std::size_t>(p)]);
    EXPECT_EQ(maps::EgaLineImage.size(), maps::EgaLineImageSize);
    maps::show_map_screen();
    EXPECT_EQ(platform::graphics_width(), 640);
    EXPECT_EQ(platform::graphics_height(), 350);
    platform::set_video_mode(platform::video::Text);

    EXPECT_TRUE(set_graphics("cga"));
    EXPECT_EQ(maps::MapIsEga, 0);
    EXPECT_EQ(maps::MapOverlayDone, 0);
    for (const auto& plane : maps::EgaPlanes) EXPECT_TRUE(plane.empty());
    ASSERT_EQ(maps::CgaFileImage.size(), maps::CgaFileImageSize);
    EXPECT_TRUE(std::equal(cga_map_.begin(), cga_map_.end(), maps::CgaFileImage.begin()));
    EXPECT_EQ(maps::CgaZoomImage.size(), maps::CgaZoomImageSize);
    maps::show_map_screen();
    EXPECT_EQ(platform::graphics_width(), 320);
    EXPECT_EQ(platform::graphics_height(), 200);

    // Any other adapter name starts EGA, as at start-up.
    EXPECT_TRUE(set_graphics("vga"));
    EXPECT_EQ(maps::MapIsEga, 1);
    EXPECT_STREQ(data::Qth.graphics, "EGA");
}

}  // namespace
