#include "../shell/connected_session.h"
#include "editors/city_editor.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/tables.h"
#include "form_test_support.h"
#include "import_test_support.h"
#include "screen/run_state.h"
#include "screen/selection_menu.h"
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

data::CityRecord city(const char* name, double latitude, double longitude, double height, const char* groups) {
    data::CityRecord c{};
    data::set_field(c.name, name);
    c.latitude = latitude;
    c.longitude = longitude;
    c.height = height;
    data::set_field(c.groups, groups);
    return c;
}

FormRows rows_of(const data::CityRecord& c) {
    FormRows rows;
    for (int row = editors::CityFirstRow; row <= editors::CityLastRow; ++row)
        rows[static_cast<std::size_t>(row)] = editors::city_value_text(c, row);
    return rows;
}

struct BadValue {
    int row;
    const char* text;
    const char* message;
};

class CityReadBackTest : public testing::TestWithParam<BadValue> {};

// The bad row's message; the name and groups read before it are not stored.
TEST_P(CityReadBackTest, FirstBadRowAndItsMessage) {
    data::CityRecord record = city("London", 51.5074, 0.1278, 11.0, "A");
    FormRows rows = rows_of(record);
    rows[5] = "Elsewhere";
    rows[9] = "XYZ";
    rows[static_cast<std::size_t>(GetParam().row)] = GetParam().text;
    editors::FormCheck check = editors::read_back_city(rows, record);
    EXPECT_EQ(check.row, GetParam().row);
    ASSERT_NE(check.message, nullptr);
    EXPECT_STREQ(check.message, GetParam().message);
    EXPECT_STREQ(record.name, "London");
    EXPECT_STREQ(record.groups, "A");
}

INSTANTIATE_TEST_SUITE_P(Fields, CityReadBackTest,
                         testing::Values(BadValue{6, "91", "error in latitude, try again"},
                                         BadValue{6, "-90.000001", "error in latitude, try again"},
                                         BadValue{7, "360", "error in longitude (degrees west), try again"},
                                         BadValue{7, "-0.5", "error in longitude (degrees west), try again"},
                                         BadValue{7, "+5", "error in longitude (degrees west), try again"},
                                         BadValue{8, "1e3", "error in height above sea level, try again"},
                                         // What a report would refuse as an observer.
                                         BadValue{8, "999999999", "error in height above sea level, try again"},
                                         BadValue{8, "-100000.1", "error in height above sea level, try again"},
                                         BadValue{7, "359.9999999", "error in longitude (degrees west), try again"}),
                         testing_support::RowAndText());

// Whatever the form takes is a place the reports take, and the form takes
// it again as it shows it.
TEST(CityReadBack, WhatTheFormWritesTheReportsAndTheFormTakeAgain) {
    const char* texts[] = {"100000", "-100000", "100000.04", "359.9999999", "359.9999994", "90", "-90", "0"};
    for (int row : {6, 7, 8}) {
        for (const char* text : texts) {
            data::CityRecord record = city("London", 51.5074, 0.1278, 11.0, "A");
            FormRows rows = rows_of(record);
            rows[static_cast<std::size_t>(row)] = text;
            if (editors::read_back_city(rows, record).row != 0) continue;
            SCOPED_TRACE(std::to_string(row) + " " + text);
            EXPECT_TRUE(data::position_usable(record.latitude, record.longitude, record.height));
            data::CityRecord again = record;
            EXPECT_EQ(editors::read_back_city(rows_of(record), again).row, 0);
        }
    }
}

struct GoodValue {
    int row;
    const char* text;
    double value;
};

class CityReadBackGoodTest : public testing::TestWithParam<GoodValue> {};

TEST_P(CityReadBackGoodTest, AcceptsBoundaries) {
    data::CityRecord record = city("London", 51.5074, 0.1278, 11.0, "A");
    FormRows rows = rows_of(record);
    rows[static_cast<std::size_t>(GetParam().row)] = GetParam().text;
    ASSERT_EQ(editors::read_back_city(rows, record).row, 0);
    double got = GetParam().row == 6 ? record.latitude : GetParam().row == 7 ? record.longitude : record.height;
    EXPECT_EQ(got, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Fields, CityReadBackGoodTest,
                         testing::Values(GoodValue{6, "-90", -90.0}, GoodValue{6, "90", 90.0},
                                         GoodValue{7, "359.999999", 359.999999}, GoodValue{7, "0", 0.0},
                                         GoodValue{8, "-28", -28.0}, GoodValue{8, "", 0.0}),
                         testing_support::RowAndText());

TEST(CityReadBack, TextFields) {
    data::CityRecord record = city("London", 51.5074, 0.1278, 11.0, "A");
    FormRows rows = rows_of(record);
    rows[5] = "ABCDEFGHIJKLMNOPQ";  // 17 columns: the first 15 are kept
    rows[9] = "aBcDeFgHiJ       ";
    ASSERT_EQ(editors::read_back_city(rows, record).row, 0);
    EXPECT_STREQ(record.name, "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(record.groups, "aBcDeFg");
}

// ---- on the screen ------------------------------------------------------

class CityScreenTest : public testing::Test {
protected:
    void SetUp() override {
        platform::reset_screen();
        platform::clear_keys();
        // Cities in slots 0, 3 and 7; the slots between are empty.
        std::vector<data::CityRecord> cities(10);
        cities[0] = city("London", 51.5074, 0.1278, 11.0, "A");
        cities[3] = city("Paris", 48.8566, 357.6478, 35.0, "AB");
        cities[7] = city("Reykjavik", 64.1466, 21.9426, 15.0, "B");
        write_cities(cities);
        shell::load_data_files();
        data::build_group_lists();
        city_path_ = scratch.path("cityfile");
    }
    void TearDown() override { platform::clear_keys(); }

    void write_cities(const std::vector<data::CityRecord>& cities) {
        std::vector<std::uint8_t> bytes;
        for (const auto& c : cities) {
            auto b = data::encode(c);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        form_test::write_bytes(scratch.path("cityfile"), bytes.data(), bytes.size());
    }
    // The form over a slot as the selection menu leaves it.
    static bool edit_slot(int slot) {
        screen::CityIndex = static_cast<std::int16_t>(slot);
        screen::WorkCity = data::CityTable[static_cast<std::size_t>(slot)];
        return editors::edit_city(testing_support::session());
    }

    ScratchFiles scratch;
    std::string city_path_;
};

TEST_F(CityScreenTest, DrawsTheForm) {
    press(platform::scan::Del);
    EXPECT_FALSE(edit_slot(3));
    EXPECT_EQ(screen_row(1, 1, 80), std::string(30, ' ') + "OBRA's KORMELIN 5.0" + std::string(31, ' '));
    EXPECT_EQ(screen_row(2, 1, 80), std::string(32, ' ') + "City Data Editor" + std::string(32, ' '));
    EXPECT_EQ(screen_row(5, 20, 36), "City Name:          Paris           ");
    EXPECT_EQ(screen_row(6, 20, 31), "Latitude N.:        48.856600  ");
    EXPECT_EQ(screen_row(7, 20, 31), "Longitude W.:       357.647800 ");
    EXPECT_EQ(screen_row(8, 20, 25), "Height Mtr.:        35.0 ");
    EXPECT_EQ(screen_row(9, 20, 28), "Group(s):           AB      ");
    // 68 characters centred in 80 columns, 58 in 79.
    EXPECT_EQ(screen_row(24, 1, 80),
              std::string(6, ' ') + "Move by cursor, home and end keys. Page Up=Previous Page Down = Next" + std::string(6, ' '));
    EXPECT_EQ(screen_row(25, 1, 79),
              std::string(10, ' ') + "Ins = accept changes. Del = Quit, no changes. ^D = Delete." + std::string(11, ' '));
    EXPECT_EQ(platform::cell_foreground(platform::read_cell(24, 7).attr), 14);
    EXPECT_EQ(platform::read_cell(5, 40).attr, 0x70);
    EXPECT_EQ(platform::read_cell(5, 56).attr, 0x70);
    EXPECT_EQ(platform::read_cell(5, 57).attr, 0x07);
}

// Only letters, digits, blank, '.' and '-' are taken: a '+' sign is ignored.
TEST_F(CityScreenTest, PlusSignCannotBeTyped) {
    press(platform::scan::Down);
    press(platform::scan::Down);
    type("+1.5\r");
    press(platform::scan::Ins);
    EXPECT_TRUE(edit_slot(3));
    EXPECT_EQ(data::CityTable[3].longitude, 1.5);
}

// Ins without changes writes the same bytes; a changed height changes only
// its eight bytes at offset 32 of the slot's record.
TEST_F(CityScreenTest, RoundTrip) {
    auto before = file_bytes(city_path_);
    press(platform::scan::Ins);
    EXPECT_TRUE(edit_slot(3));
    EXPECT_EQ(file_bytes(city_path_), before);

    press(platform::scan::End);
    press(platform::scan::Up);
    type("120\r");
    press(platform::scan::Ins);
    EXPECT_TRUE(edit_slot(3));
    auto after = file_bytes(city_path_);
    auto changed = differing_offsets(before, after);
    const std::size_t height = 3 * data::CityRecordSize + 32;
    ASSERT_FALSE(changed.empty());
    EXPECT_GE(changed.front(), height);
    EXPECT_LT(changed.back(), height + 8);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + height, after.begin() + height + 8), form_test::little_endian(120.0));
}

// A bad latitude after a new name: Del leaves the table and the file as they were.
TEST_F(CityScreenTest, RefusedFormChangesNothing) {
    auto before = file_bytes(city_path_);
    type("Elsewhere\r-91\r");
    press(platform::scan::Ins);
    press(platform::scan::Del);
    EXPECT_FALSE(edit_slot(3));
    EXPECT_EQ(screen_row(23, 1, 69), "error in latitude, try again" + std::string(41, ' '));
    EXPECT_EQ(platform::read_cell(6, 40).attr, 0x70);
    EXPECT_STREQ(data::CityTable[3].name, "Paris");
    EXPECT_EQ(file_bytes(city_path_), before);
}

// ^D then Ins: the name's first byte becomes 0, the slot is free; the rest
// of the record keeps its bytes.
TEST_F(CityScreenTest, CtrlDThenInsFreesTheSlot) {
    auto before = file_bytes(city_path_);
    data::CityStatus[3] = data::StatusAbove;
    platform::push_key(platform::key::CtrlD);
    press(platform::scan::Ins);
    EXPECT_TRUE(edit_slot(3));
    EXPECT_TRUE(data::is_empty(data::CityTable[3]));
    EXPECT_EQ(data::CityStatus[3], data::StatusUnknown);
    auto after = file_bytes(city_path_);
    const std::size_t record = 3 * data::CityRecordSize;
    auto changed = differing_offsets(before, after);
    // "Paris" -> "": byte 0 of the name; "AB" -> "": byte 0 of the groups.
    EXPECT_EQ(changed, (std::vector<std::size_t>{record, record + 40}));
}

TEST_F(CityScreenTest, PageKeysStepOverOccupiedSlots) {
    struct Case {
        int start;
        std::vector<int> scans;
        int end;
    } cases[] = {
        {3, {platform::scan::PgDn}, 7},
        {7, {platform::scan::PgDn}, 0},  // wraps from 99 to 0
        {0, {platform::scan::PgUp}, 7},  // wraps from 0 to 99
        {5, {platform::scan::PgUp}, 3},  // from an empty slot
        {0, {platform::scan::PgDn, platform::scan::PgDn, platform::scan::PgDn}, 0},
    };
    for (const auto& c : cases) {
        for (int scan : c.scans) press(scan);
        press(platform::scan::Del);
        edit_slot(c.start);
        EXPECT_EQ(screen::CityIndex, c.end) << "from " << c.start;
        std::string name = data::CityTable[static_cast<std::size_t>(c.end)].name;
        EXPECT_EQ(screen_row(5, 40, 15), name + std::string(15 - name.size(), ' '));
        EXPECT_EQ(platform::read_cell(5, 40).attr, 0x70);
    }
}

// Ins after PgDn writes the city shown, into its own slot; a message about
// the city left behind goes with it.
TEST_F(CityScreenTest, InsAfterPageKeyWritesTheCityShown) {
    press(platform::scan::Down);
    type("99\r");
    press(platform::scan::Ins);  // refused: latitude 99
    press(platform::scan::PgDn);
    press(platform::scan::End);
    type("ABC\r");
    press(platform::scan::Ins);
    EXPECT_TRUE(edit_slot(0));
    EXPECT_EQ(screen::CityIndex, 3);
    EXPECT_STREQ(data::CityTable[3].groups, "ABC");
    EXPECT_STREQ(data::CityTable[3].name, "Paris");
    EXPECT_EQ(data::CityTable[0].latitude, 51.5074);
}

// With no occupied slot the page keys change nothing, edits included.
TEST_F(CityScreenTest, PageKeysWithNoCity) {
    write_cities({});
    data::CityTable = {};
    type("NEW");
    press(platform::scan::PgDn);
    press(platform::scan::PgUp);
    press(platform::scan::Del);
    edit_slot(4);
    EXPECT_EQ(screen::CityIndex, 4);
    EXPECT_EQ(screen_row(5, 40, 4), "NEW ");
}

// A write that fails is reported; the file and the table stay as they were.
TEST_F(CityScreenTest, WriteFailureIsReported) {
    auto before = file_bytes(city_path_);
    type("CHANGED");
    press(platform::scan::Ins);
    platform::push_key(' ');
    {
        editors_test::FailingWrites failing;
        EXPECT_FALSE(edit_slot(3));
    }
    EXPECT_EQ(screen_row(1, 1, 16), "Could not write ");
    EXPECT_NE(screen_row(1, 1, 80).find("cityfile"), std::string::npos);
    EXPECT_EQ(file_bytes(city_path_), before);
    EXPECT_STREQ(data::CityTable[3].name, "Paris");
}

// Another program wrote the city file after this one read it: the form's
// city is not written over it; the screen says so and the program takes
// the other cities.
TEST_F(CityScreenTest, StaleCopyIsNotWrittenOverAnotherProgramsCities) {
    std::vector<data::CityRecord> theirs(4);
    theirs[3] = city("Lyon", 45.764, 355.165, 170.0, "A");
    write_cities(theirs);
    const auto before = file_bytes(city_path_);
    type("CHANGED");
    press(platform::scan::Ins);
    platform::push_key(' ');
    EXPECT_FALSE(edit_slot(3));
    const std::string shown = screen_row(1, 1, 80) + screen_row(2, 1, 80) + screen_row(3, 1, 80);
    EXPECT_NE(shown.find("changed by another program since it was read"), std::string::npos) << shown;
    EXPECT_EQ(file_bytes(city_path_), before);
    EXPECT_STREQ(data::CityTable[3].name, "Lyon");
}

// Enter with no number in the selection menu chooses no city: the menu
// stays, no form opens and Ins (read by the menu, not a form) writes
// nothing; London in slot 0 keeps its record. With an empty satellite group
// the cities have no status colours.
TEST_F(CityScreenTest, EnterWithNoNumberChoosesNoCity) {
    data::SatGroupList.fill(-1);
    data::CityStatus.fill(data::StatusAbove);
    const data::CityRecord slot0 = data::CityTable[0];
    screen::WorkCity = data::CityTable[7];
    screen::MenuCode = 14;
    type("\r");
    press(platform::scan::Ins);
    type("Q");
    editors::city_editor(testing_support::session());
    EXPECT_STREQ(data::CityTable[0].name, slot0.name);
    EXPECT_EQ(data::CityTable[0].latitude, slot0.latitude);
    EXPECT_EQ(data::CityTable[0].longitude, slot0.longitude);
    EXPECT_EQ(screen_row(2, 1, 80).find("City Data Editor"), std::string::npos);
    EXPECT_EQ(screen::RunState, 0);
    for (int i = 1; i < data::CitySlots; ++i) EXPECT_EQ(data::CityStatus[static_cast<std::size_t>(i)], data::StatusUnknown);
    screen::reset_run_state();
}

}  // namespace
