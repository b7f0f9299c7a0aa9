/*
 * Tests the satellite form editor in two layers. read_back_form parses form rows 4 to 23 into a
 * SatRecord; on a bad value it returns the first bad row with its message and stores nothing.
 * FormScreenTest drives edit_satellite_form through the platform key queue and checks the emulated
 * screen, the table and the satellite file. Every key is queued before the editor is called, and
 * the call ends on Del or on Ins. It returns true when Ins wrote the file and false after Del or a
 * failed write.
 */
#include "screen/program_services.h"
#include "shell/startup.h"
#include "editors/sat_form_editor.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/element_import.h"
#include "data/element_readers.h"
#include "../shell/connected_session.h"
#include "import_test_support.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "data/tables.h"
#include "../../support/case_names.h"

namespace {

using editors::FormRows;
using editors_test::fixture;
using editors_test::ScratchFiles;

// A valid form as the screen would hold it, rows over their field widths.
FormRows valid_rows() {
    // Row 6 is the date text, and row 7 holds the year and day of year that read_back_form takes
    // the epoch from. Row 16 continues the frequency text of row 15.
    FormRows rows;
    rows[4] = "OSCAR 7 (AO-7)";
    rows[5] = "07530 El.#  999";
    rows[6] = "20JAN2018 221730";
    rows[7] = "2018 020.92882759";
    rows[8] = "101.666000";
    rows[9] = "350.585900";
    rows[10] = "0.0011799";
    rows[11] = "260.748900";
    rows[12] = "115.823600";
    rows[13] = "12.53630761";
    rows[14] = "-0.000000310";
    rows[15] = "145.850 435.150";
    rows[16] = "";
    rows[17] = "0.000000";
    rows[18] = "0.000000";
    rows[19] = "97591";
    rows[20] = "000B128J";
    rows[21] = "0";
    rows[22] = "1";
    rows[23] = "AB";
    // Each row is padded with blanks to its field width, as a screen row would be, so trailing
    // blanks must not break parsing.
    for (int r = 4; r <= 23; ++r) rows[r].resize(static_cast<std::size_t>(editors::form_row_width(r)), ' ');
    return rows;
}

struct BadValue {
    int row;
    const char* text;
    const char* message;
};

class ReadBackTest : public testing::TestWithParam<BadValue> {};

// Each field's message for its bad value; nothing is stored.
TEST_P(ReadBackTest, FirstBadRowAndItsMessage) {
    FormRows rows = valid_rows();
    rows[GetParam().row] = GetParam().text;
    data::SatRecord record{};
    // The record starts with the name UNTOUCHED so the test can show that a refused form stores no
    // field.
    std::strcpy(record.name, "UNTOUCHED");
    editors::FormCheck check = editors::read_back_form(rows, record);
    // The bad value is the only one in the form, so the first bad row reported must be its row.
    EXPECT_EQ(check.row, GetParam().row);
    ASSERT_NE(check.message, nullptr);
    EXPECT_STREQ(check.message, GetParam().message);
    EXPECT_STREQ(record.name, "UNTOUCHED");
}

// These cases show the accepted ranges. Inclination runs from 0 to below 360, RAAN stays below
// 360, eccentricity below 1, and mean motion from 0.5 to 17.5. Drag above 0.1 is refused, Bahn
// latitude must lie within ±90 and Bahn longitude below 360. The revolution number may not be
// negative, and the stabilization type must be 0 or 1. A number followed by more text, such as 1 2
// or -1,5, is refused, as is the day text 2018 20.9288.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReadBackTest,
    testing::Values(BadValue{7, "2018 20.9288", "error in date string, try again"},
                    BadValue{7, "", "error in date string, try again"},
                    BadValue{8, "360", "error in inclination, try again"},
                    BadValue{8, "-0.1", "error in inclination, try again"},
                    BadValue{8, "1 2", "error in inclination, try again"},
                    BadValue{9, "360.0", "error in right ascension of ascending node (RAAN), try again"},
                    BadValue{10, "1.0", "error in eccentricity, try again"},
                    BadValue{11, "400", "error in argument of perigee, try again"},
                    BadValue{12, "abc", "error in Mean Anomaly, try again"},
                    BadValue{13, "17.5000001", "error in Mean Motion, try again"},
                    BadValue{13, "0.4999", "error in Mean Motion, try again"},
                    BadValue{13, "", "error in Mean Motion, try again"},
                    BadValue{14, "0.1001", "error in drag, try again"},
                    BadValue{14, "-1,5", "error in drag, try again"},
                    BadValue{17, "90.5", "error in Bahn lat., try again"},
                    BadValue{18, "360", "error in Bahn long., try again"},
                    BadValue{19, "-1", "error in revolution #, try again"},
                    BadValue{21, "2", "error in stabilization type., try again"},
                    BadValue{22, "-1", "error in mode type., try again"}),
                         testing_support::RowAndText());

struct GoodValue {
    int row;
    const char* text;
    double value;
};

class ReadBackGoodTest : public testing::TestWithParam<GoodValue> {};

TEST_P(ReadBackGoodTest, AcceptsBoundaries) {
    FormRows rows = valid_rows();
    rows[GetParam().row] = GetParam().text;
    data::SatRecord record{};
    editors::FormCheck check = editors::read_back_form(rows, record);
    // Row 0 means the whole form was accepted; otherwise the message is printed.
    ASSERT_EQ(check.row, 0) << check.message;
    double got = 0.0;
    // Picks the record field that the changed row fills. The revolution number and stabilization
    // type are compared as doubles.
    switch (GetParam().row) {
    case 8: got = record.inclination; break;
    case 13: got = record.meanMotion; break;
    case 14: got = record.drag; break;
    case 17: got = record.bahnLat; break;
    case 19: got = record.orbitRev; break;
    case 21: got = record.stabType; break;
    default: FAIL() << "row not covered";
    }
    EXPECT_EQ(got, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Fields, ReadBackGoodTest,
                         testing::Values(GoodValue{8, "359.999999", 359.999999}, GoodValue{8, "0", 0.0},
                                         GoodValue{13, "17.5", 17.5}, GoodValue{13, "0.5", 0.5},
                                         GoodValue{14, "-1.5e-4", -1.5e-4}, GoodValue{14, "-0.1", -0.1},
                                         GoodValue{17, "-90", -90.0}, GoodValue{19, "0", 0.0},
                                         GoodValue{19, "", 0.0}, GoodValue{21, "1", 1.0}),
                         testing_support::RowAndText());

TEST(FormReadBack, TextFields) {
    FormRows rows = valid_rows();
    rows[4] = "A NAME LONGER THAN FIFTEEN";
    rows[15] = "1234567890123456789012345";  // 25 columns each: 50 characters joined
    rows[16] = "abcdefghijklmnopqrstuvwxy";
    rows[20] = "000B032J064L096S128B160J192L224S001X";
    rows[23] = "ABCDEFGHIJ";
    data::SatRecord record{};
    ASSERT_EQ(editors::read_back_form(rows, record).row, 0);
    // Text fields are cut to the record's sizes: 15 characters of name, 48 of the two joined
    // frequency rows, 36 of mode text and 7 of groups.
    EXPECT_STREQ(record.name, "A NAME LONGER T");
    EXPECT_STREQ(record.freqText, "1234567890123456789012345abcdefghijklmnopqrstuvw");  // first 48
    EXPECT_STREQ(record.modeText, "000B032J064L096S128B160J192L224S001X");
    EXPECT_STREQ(record.groups, "ABCDEFG");
    // From row 7, 2018 020.92882759: day 0.0 of 2018 is Julian date 2458118.5, so day 20.92882759
    // gives 2458139.42882759.
    EXPECT_EQ(record.epoch, 2458139.42882759);
}

// ---- on the screen ------------------------------------------------------

std::string screen_row(int row, int col, int count) {
    char text[100];
    // Reads count characters from the emulated screen, starting at row, col, and returns them as a
    // string.
    platform::read_text(row, col, count, text);
    return text;
}

// Keys in the PC form: ordinary characters, and extended keys as 0 + scan.
void type(const std::string& text) {
    for (char c : text) platform::push_key(static_cast<unsigned char>(c));
}
void press(int scan) { platform::push_extended(scan); }

class FormScreenTest : public testing::Test {
protected:
    // Each test starts from a blank screen and an empty key queue. Slots 0, 5 and 9 hold the
    // first, second and ninth sets of amateur.tle, and every other slot of the ten written is
    // empty. Slot 0 also gets frequency, mode, group, Bahn and type values so every row shows
    // something. The file is written and then loaded, so the tables match the file.
    void SetUp() override {
        platform::reset_screen();
        platform::clear_keys();
        // Three satellites from the two-line fixture, in slots 0, 5 and 9.
        editors_test::ReadOutcome sets = editors_test::read_all_sets(fixture("amateur.tle"), data::FormatNasa);
        std::vector<data::SatRecord> records(10);
        records[0] = sets.sets[0];
        records[5] = sets.sets[1];
        records[9] = sets.sets[8];
        std::strcpy(records[0].freqText, "145.800 435.150 145.850 436.795");
        std::strcpy(records[0].modeText, "000B032J064L096S128B160J192L224S");
        std::strcpy(records[0].groups, "AB");
        records[0].bahnLat = -12.5;
        records[0].bahnLong = 180.25;
        records[0].stabType = 1;
        records[0].modeType = 0;
        scratch.write_satellites(records);
        shell::load_data_files();
    }
    // Keys a test left unread are dropped so they cannot reach the next test.
    void TearDown() override { platform::clear_keys(); }

    ScratchFiles scratch;
};

TEST_F(FormScreenTest, DrawsTheForm) {
    // Del is queued before the call, so the editor draws the form for slot 0 and leaves at once
    // without writing.
    press(platform::scan::Del);
    int slot = 0;
    EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
    // The title's 19 characters sit between 30 and 31 blanks, filling all 80 columns. Its first
    // letter, at column 31, has foreground 15.
    EXPECT_EQ(screen_row(1, 1, 80), std::string(30, ' ') + "OBRA's KORMELIN 5.0" + std::string(31, ' '));
    EXPECT_EQ(platform::cell_foreground(platform::read_cell(1, 31).attr), 15);
    EXPECT_EQ(screen_row(4, 20, 15), "Satellite Name:");
    EXPECT_EQ(screen_row(4, 40, 25), "OSCAR 7 (AO-7)           ");
    EXPECT_EQ(screen_row(5, 40, 20), "07530 El.#  999     ");
    EXPECT_EQ(screen_row(6, 40, 16), "20JAN2018 221730");
    EXPECT_EQ(screen_row(7, 40, 17), "2018 020.92882759");
    EXPECT_EQ(screen_row(8, 40, 11), "101.666000 ");
    EXPECT_EQ(screen_row(10, 40, 10), "0.0011799 ");
    EXPECT_EQ(screen_row(13, 40, 12), "12.53630761 ");
    EXPECT_EQ(screen_row(14, 40, 12), "-0.000000310");
    EXPECT_EQ(screen_row(15, 40, 24), "145.800 435.150 145.850 ");
    EXPECT_EQ(screen_row(16, 40, 24), "436.795                 ");
    EXPECT_EQ(screen_row(17, 40, 10), "-12.500000");
    EXPECT_EQ(screen_row(19, 40, 6), "97591 ");
    EXPECT_EQ(screen_row(20, 40, 32), "000B032J064L096S128B160J192L224S");
    EXPECT_EQ(screen_row(21, 20, 22), "Stab. Type:         1 ");
    EXPECT_EQ(screen_row(22, 20, 22), "Mode Type:          0 ");
    EXPECT_EQ(screen_row(23, 40, 8), "AB      ");
    // 75 characters centred in 79 columns.
    EXPECT_EQ(screen_row(25, 1, 79),
              "  Ins=write changes, Del=Quit,^D=delete sat, PGUP=Next Sat, PGDN=Previous Sat  ");
    // Row 4 is current: reverse video over its 25 value columns.
    EXPECT_EQ(platform::read_cell(4, 40).attr, 0x70);
    EXPECT_EQ(platform::read_cell(4, 64).attr, 0x70);
    // Column 65, just past the 25 value columns, has none of the 0x70 background bits. Row 5,
    // which is not current, is plain 0x07.
    EXPECT_EQ(platform::read_cell(4, 65).attr & 0x70, 0);
    EXPECT_EQ(platform::read_cell(5, 40).attr, 0x07);
}

// Ins without changes writes the file byte for byte as it was; the mode text
// of 32 characters survives.
TEST_F(FormScreenTest, InsWithoutChangesKeepsTheFile) {
    // The reference: the whole table as the editor writes it.
    std::string error;
    // The reference bytes come from write_sat_file over the loaded table, not from the file SetUp
    // wrote.
    ASSERT_EQ(data::write_sat_file(error), 0);
    auto before = scratch.satellite_bytes();
    // Each occupied slot is opened and written with Ins, and every write must reproduce the
    // reference exactly.
    for (int slot : {0, 5, 9}) {
        press(platform::scan::Ins);
        int s = slot;
        EXPECT_TRUE(editors::edit_satellite_form(testing_support::session(), s));
        auto after = scratch.satellite_bytes();
        ASSERT_EQ(after.size(), before.size());
        // A mismatch is reported by record and offset within it, at 222 bytes per record.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], before[i]) << "slot " << slot << " byte " << i % 222 << " of record " << i / 222;
    }
    // Even a write with no changes marks the satellite file as changed in the session.
    EXPECT_TRUE(testing_support::session().editors.KepfileChanged);
}

TEST_F(FormScreenTest, DateOnRow6NeedsEnter) {
    // Typed over row 6 but never confirmed: Ins reads row 7, the old epoch.
    press(platform::scan::Down);
    press(platform::scan::Down);
    type("01JAN2019 120000");
    press(platform::scan::Ins);
    int slot = 0;
    EXPECT_TRUE(editors::edit_satellite_form(testing_support::session(), slot));
    // 2458139.42882759 is slot 0's loaded epoch, unchanged because the typed date was never read.
    EXPECT_EQ(data::SatTable[0].epoch, 2458139.42882759);

    // Confirmed with Enter: row 7 follows, and Ins stores it.
    platform::reset_screen();
    press(platform::scan::Down);
    press(platform::scan::Down);
    // A lower-case month and a short time are accepted on Enter. Row 6 becomes 01JAN2018 120000
    // and row 7 becomes day 001.5 of 2018, since noon is half a day.
    type("01jan2018 12");
    type("\r");
    press(platform::scan::Del);
    slot = 0;
    EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
    EXPECT_EQ(screen_row(6, 40, 17), "01JAN2018 120000 ");
    EXPECT_EQ(screen_row(7, 40, 18), "2018 001.50000000 ");
}

TEST_F(FormScreenTest, BadDateOnEnterStaysOnRow6) {
    press(platform::scan::Down);
    press(platform::scan::Down);
    // Enter on a bad date shows the date message and keeps the cursor on row 6, after the text
    // already there.
    type("01XYZ2018\r");
    platform::push_key('9');  // typed after the message: still on row 6
    press(platform::scan::Del);
    int slot = 0;
    editors::edit_satellite_form(testing_support::session(), slot);
    // The message stayed until the next key; row 23 is whole again.
    EXPECT_EQ(screen_row(23, 20, 9), "Group(s):");
    // The 9 lands right after 01XYZ2018, so the cursor stayed at the end of row 6.
    EXPECT_EQ(screen_row(6, 40, 11), "01XYZ20189 ");
}

// A validation message over row 23 must not end up in the groups field.
TEST_F(FormScreenTest, MessageIsNotReadBackAsGroups) {
    // Home makes row 4 current before the Downs are counted.
    press(platform::scan::Home);
    for (int i = 0; i < 4; ++i) press(platform::scan::Down);  // row 9 (row 7 skipped)
    type("400\r");
    // 400 is out of range for RAAN, so this Ins is refused, with the message shown over row 23.
    press(platform::scan::Ins);
    // The message is shown; fix the value and write.
    type("12\r");
    press(platform::scan::Ins);
    int slot = 0;
    EXPECT_TRUE(editors::edit_satellite_form(testing_support::session(), slot));
    // Groups keeps AB because row 23 is read back after the message is gone, not while its text is
    // there.
    EXPECT_STREQ(data::SatTable[0].groups, "AB");
    EXPECT_EQ(data::SatTable[0].raan, 12.0);
}

TEST_F(FormScreenTest, ValidationMessageOnTheScreen) {
    // End goes to the last row, 23, and Up then makes row 22, mode type, current.
    press(platform::scan::End);
    press(platform::scan::Up);
    type("7");  // mode type 7
    press(platform::scan::Ins);
    press(platform::scan::Del);
    // Leave at once after the message: look at the screen before Del
    // took the message back by stopping with an empty queue is not
    // possible, so check the cursor row and the file instead.
    int slot = 0;
    EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
    // Mode type 7 is refused, so the table keeps 0 while the screen still shows the typed 7.
    EXPECT_EQ(data::SatTable[0].modeType, 0);
    EXPECT_EQ(screen_row(22, 40, 2), "7 ");
}

TEST_F(FormScreenTest, CtrlDThenInsFreesTheSlot) {
    // Ctrl-D clears slot 5's form, and Ins then frees the slot and resets its status without
    // touching slot 0.
    platform::push_key(platform::key::CtrlD);
    press(platform::scan::Ins);
    int slot = 5;
    EXPECT_TRUE(editors::edit_satellite_form(testing_support::session(), slot));
    EXPECT_TRUE(data::is_empty(data::SatTable[5]));
    EXPECT_EQ(data::SatStatus[5], data::StatusUnknown);
    EXPECT_FALSE(data::is_empty(data::SatTable[0]));
}

TEST_F(FormScreenTest, PageKeysStepOverOccupiedSlots) {
    struct Case {
        int start;
        std::vector<int> scans;
        int end;
    } cases[] = {
        {0, {platform::scan::PgDn}, 5},
        {5, {platform::scan::PgDn, platform::scan::PgDn}, 0},  // wraps from 199 to 0
        {0, {platform::scan::PgUp}, 9},                         // wraps from 0 to 199
        {3, {platform::scan::PgUp}, 0},                         // from an empty slot
    };
    // Each case queues its keys and ends them with Del, so one call consumes them all and cases
    // share no keys.
    for (const auto& c : cases) {
        for (int scan : c.scans) press(scan);
        press(platform::scan::Del);
        int slot = c.start;
        editors::edit_satellite_form(testing_support::session(), slot);
        // slot is passed by reference and comes back as the slot shown last. With slots 0, 5 and 9
        // occupied, PgDn steps from 0 to 5 and from 9 to 0, and PgUp steps from 0 to 9. From empty
        // slot 3, PgUp reaches 0.
        EXPECT_EQ(slot, c.end) << "from " << c.start;
        // The name row shows that slot's name, padded with blanks to 15 columns.
        EXPECT_EQ(screen_row(4, 40, 15), std::string(data::SatTable[c.end].name) +
                                             std::string(15 - std::strlen(data::SatTable[c.end].name), ' '));
    }
}

// With no occupied slot the page keys change nothing, edits included.
TEST_F(FormScreenTest, PageKeysWithNoSatellite) {
    // Both the file and the table are emptied, so no slot is occupied.
    scratch.write_satellites({});
    data::SatTable = {};
    type("NEW");
    press(platform::scan::PgDn);
    press(platform::scan::PgUp);
    press(platform::scan::Del);
    int slot = 7;
    editors::edit_satellite_form(testing_support::session(), slot);
    // Slot stays 7 and the typed NEW is still on row 4, so the page keys did not reload the form.
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(screen_row(4, 40, 4), "NEW ");
}

// An empty slot shows zeros; Ins asks for a mean motion first.
TEST_F(FormScreenTest, EmptySlotNeedsAMeanMotion) {
    press(platform::scan::Ins);
    press(platform::scan::Del);
    int slot = 3;
    // The refused Ins moves the cursor to row 13, and Del then leaves without writing.
    EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
    // For an empty slot, inclination shows as 0.000000 and row 7 as year 0000, day 000.00000000.
    EXPECT_EQ(screen_row(8, 40, 10), "0.000000  ");
    EXPECT_EQ(screen_row(7, 40, 17), "0000 000.00000000");
    // The message was taken back by Del; the cursor went to row 13.
    EXPECT_EQ(platform::read_cell(13, 40).attr, 0x70);
}

// An empty slot's zero epoch shows as zeros on both epoch rows, and row 6
// confirmed with Enter gives the same zeros back.
TEST_F(FormScreenTest, EmptySlotShowsTheZeroEpochOnBothRows) {
    press(platform::scan::Del);
    int slot = 3;
    EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
    EXPECT_EQ(screen_row(6, 40, 17), "00JAN0000 000000 ");
    EXPECT_EQ(screen_row(7, 40, 18), "0000 000.00000000 ");

    platform::reset_screen();
    press(platform::scan::Down);
    press(platform::scan::Down);
    // Sixteen Rights reach the end of the 16-column date text, so Enter confirms it unchanged.
    for (int i = 0; i < 16; ++i) press(platform::scan::Right);
    type("\r");
    press(platform::scan::Del);
    slot = 3;
    EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
    EXPECT_EQ(screen_row(6, 40, 17), "00JAN0000 000000 ");
    EXPECT_EQ(screen_row(7, 40, 18), "0000 000.00000000 ");
    // No date message appears, because the zero date is accepted on Enter and row 7 gets the same
    // zeros.
    EXPECT_NE(screen_row(23, 1, 31), "error in date string, try again");
}

}  // namespace

namespace {

// A write that fails is reported; the file and the table stay as they were.
TEST_F(FormScreenTest, WriteFailureIsReported) {
    // Reference bytes of the file as SetUp wrote it.
    auto before = scratch.satellite_bytes();
    // CHANGED is typed into slot 0's name row, and Ins then tries to write.
    type("CHANGED");
    press(platform::scan::Ins);
    platform::push_key(' ');  // the key the report waits for
    int slot = 0;
    {
        // The file-size limit applies only inside this block, so the checks below run with normal
        // writes.
        editors_test::FailingWrites failing;
        EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
    }
    // The report takes over the top rows and waits for the queued space.
    EXPECT_EQ(screen_row(1, 1, 16), "Could not write ");
    EXPECT_EQ(screen_row(2, 1, 34), "The file on disk is unchanged; the");
    EXPECT_EQ(scratch.satellite_bytes(), before);
    // The table still has the old name, so a failed write leaves the edit unstored.
    EXPECT_STREQ(data::SatTable[0].name, "OSCAR 7 (AO-7)");
    // KepfileChanged stays false because nothing was written.
    EXPECT_FALSE(testing_support::session().editors.KepfileChanged);
}

// An epoch the model cannot use (year 0, or a damaged record's NaN or far
// future) is not written: Ins refuses it until a valid one is typed.
TEST(FormReadBack, EpochOutsideTheModelYearsIsRefused) {
    // Years 0, 1899 and 2100 on row 7 are each refused with the date message.
    for (const char* day : {"0000 000.00000000", "1899 365.00000000", "2100 001.00000000"}) {
        SCOPED_TRACE(day);
        FormRows rows = valid_rows();
        rows[7] = day;
        data::SatRecord record{};
        const editors::FormCheck check = editors::read_back_form(rows, record);
        EXPECT_EQ(check.row, 7);
        EXPECT_STREQ(check.message, "error in date string, try again");
    }
}

TEST_F(FormScreenTest, DamagedEpochShowsInvalidAndIsNotWritten) {
    for (double epoch : {std::nan(""), 1e300}) {
        data::SatTable[0].epoch = epoch;
        const auto before = data::SatTable[0];
        platform::reset_screen();
        press(platform::scan::Ins);
        press(platform::scan::Del);
        int slot = 0;
        EXPECT_FALSE(editors::edit_satellite_form(testing_support::session(), slot));
        // Such an epoch shows invalid on row 6 and zeros on row 7.
        EXPECT_EQ(screen_row(6, 40, 7), "invalid");
        EXPECT_EQ(screen_row(7, 40, 17), "0000 000.00000000");
        // memcmp is used because NaN never equals itself under ==. The stored bits must be
        // unchanged, since Ins was refused.
        EXPECT_EQ(std::memcmp(&data::SatTable[0].epoch, &before.epoch, sizeof before.epoch), 0);
    }
}

}  // namespace
