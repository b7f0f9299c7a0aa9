/*
 * Tests the OMM CSV reader and writer, ISO epoch parsing, and the companion CSV kept beside a
 * kepfile. The CSV tests give text straight to read_omm_csv and check every field, the refusals
 * and the line an error names; the writer is checked by reading its output back. The Companion
 * fixture gives each test its own temporary directory, named by process id and test name and
 * removed before and after, so save_companion, load_companion and find_companion_record work on
 * real files.
 */
#include "data/omm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

namespace fs = std::filesystem;

// A header and one full row for catalogue number 5, used for field reading and for the written
// text read back.
constexpr const char* Vanguard =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,"
    "EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,"
    "MEAN_MOTION_DDOT\n"
    "VANGUARD 1,1958-002B,2020-10-13T04:52:48.472320,10.84869164,.1845686,34.2443,225.5254,162.2516,205.2356,0,U,5,"
    "999,21814,-.22483E-4,-1.6E-7,0\n";

std::string read_file(const fs::path& path) {
    // Binary mode keeps the bytes, line ends included, as they were written.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OmmCsv, ReadsEveryField) {
    std::vector<OmmRecord> records;
    std::string error;
    ASSERT_EQ(read_omm_csv(Vanguard, records, error), OmmRead) << error;
    ASSERT_EQ(records.size(), 1u);
    const OmmRecord& r = records[0];
    EXPECT_EQ(r.objectName, "VANGUARD 1");
    EXPECT_EQ(r.objectId, "1958-002B");
    EXPECT_EQ(r.epochText, "2020-10-13T04:52:48.472320");
    // 2020-10-13 00:00 UTC is JD 2459135.5; 04:52:48.472320 is 17568.47232 s.
    EXPECT_NEAR(r.epoch, 2459135.5 + 17568.47232 / 86400.0, 1e-9);  // a double at 2.46e6 keeps ~5e-10 day
    EXPECT_EQ(r.meanMotion, 10.84869164);
    // ".1845686" without a leading zero reads as 0.1845686.
    EXPECT_EQ(r.eccentricity, 0.1845686);
    EXPECT_EQ(r.inclination, 34.2443);
    EXPECT_EQ(r.raOfAscNode, 225.5254);
    EXPECT_EQ(r.argOfPericenter, 162.2516);
    EXPECT_EQ(r.meanAnomaly, 205.2356);
    EXPECT_EQ(r.ephemerisType, 0);
    EXPECT_EQ(r.classificationType, 'U');
    EXPECT_EQ(r.noradCatId, 5);
    EXPECT_EQ(r.elementSetNo, 999);
    EXPECT_EQ(r.revAtEpoch, 21814);
    EXPECT_EQ(r.bstar, -0.22483e-4);
    EXPECT_EQ(r.meanMotionDot, -1.6e-7);
    EXPECT_EQ(r.meanMotionDdot, 0.0);
}

TEST(OmmCsv, QuotedNumbersColumnsInAnyOrderCrlfAndNineDigits) {
    // A quoted header, CRLF line ends, a trailing blank line, a quoted name with a comma and
    // doubled quotes, an unknown CENTER_NAME column and a nine-digit number.
    const char* text =
        "\"NORAD_CAT_ID\",\"OBJECT_NAME\",\"EPOCH\",\"MEAN_MOTION\",\"ECCENTRICITY\",\"INCLINATION\",\"RA_OF_ASC_NODE\","
        "\"ARG_OF_PERICENTER\",\"MEAN_ANOMALY\",\"CENTER_NAME\"\r\n"
        "\"123456789\",\"OBJ, WITH \"\"COMMA\"\"\",\"2026-12-01T00:00:00Z\",\"15.5\",\"0.001\",\"51.6\",\"10\",\"20\","
        "\"30\",\"EARTH\"\r\n\r\n";
    std::vector<OmmRecord> records;
    std::string error;
    ASSERT_EQ(read_omm_csv(text, records, error), OmmRead) << error;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].noradCatId, 123456789);
    EXPECT_EQ(records[0].objectName, "OBJ, WITH \"COMMA\"");
    EXPECT_EQ(records[0].meanMotion, 15.5);
    // Midnight with a trailing Z: 2026-12-01 00:00 is JD 2461375.5.
    EXPECT_EQ(records[0].epoch, 2461375.5);
}

TEST(OmmCsv, RefusesWhatIsNoOmm) {
    struct Case {
        const char* name;
        const char* text;
        int result;
        const char* says;
    };
    const std::string header = OmmCsvHeader;
    const Case cases[] = {
        {"html", "<html><body>Document Moved</body></html>\n", OmmNoHeader, "no OMM column header"},
        {"no_gp_data", "No GP data found\n", OmmNoHeader, "no OMM column header"},
        {"header_lacks_epoch", "OBJECT_NAME,NORAD_CAT_ID\nX,5\n", OmmNoHeader, "EPOCH"},
    };
    for (const Case& c : cases) {
        std::vector<OmmRecord> records;
        std::string error;
        EXPECT_EQ(read_omm_csv(c.text, records, error), c.result) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    const std::string good_row =
        "A,1958-002B,2020-10-13T04:52:48,10.8,.18,34.2,225.5,162.2,205.2,0,U,5,999,21814,-.22483E-4,-1.6E-7,0";
    const struct {
        const char* name;
        std::string row;
        const char* says;
    } bad_rows[] = {
        {"truncated", "A,1958-002B,2020-10-13T04:52:48,10.8,.18,34", "line 3: 6 fields"},
        {"catalogue_too_big", "A,X,2020-10-13T04:52:48,10.8,.18,34.2,225.5,162.2,205.2,0,U,1000000000,1,1,0,0,0",
         "NORAD_CAT_ID"},
        {"catalogue_zero", "A,X,2020-10-13T04:52:48,10.8,.18,34.2,225.5,162.2,205.2,0,U,0,1,1,0,0,0", "NORAD_CAT_ID"},
        {"bad_date", "A,X,2020-02-30T04:52:48,10.8,.18,34.2,225.5,162.2,205.2,0,U,5,1,1,0,0,0", "EPOCH"},
        {"comma_decimal", "A,X,2020-10-13T04:52:48,\"10,8\",.18,34.2,225.5,162.2,205.2,0,U,5,1,1,0,0,0",
         "MEAN_MOTION"},
        {"nan", "A,X,2020-10-13T04:52:48,nan,.18,34.2,225.5,162.2,205.2,0,U,5,1,1,0,0,0", "MEAN_MOTION"},
    };
    for (const auto& c : bad_rows) {
        std::vector<OmmRecord> records;
        std::string error;
        EXPECT_EQ(read_omm_csv(header + "\n" + good_row + "\n" + c.row + "\n", records, error), OmmBadRecord)
            << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
}

TEST(OmmCsv, BadRecordNamesItsLineAfterBlankLinesAndQuotedLineEnds) {
    // Lines are counted once over the text; blank lines and line ends
    // inside quotes count as the text's lines.
    const std::string row =
        "A,1958-002B,2020-10-13T04:52:48,10.8,.18,34.2,225.5,162.2,205.2,0,U,5,999,21814,-.22483E-4,-1.6E-7,0\n";
    const std::string quoted =
        "\"TWO\nLINES\",1958-002B,2020-10-13T04:52:48,10.8,.18,34.2,225.5,162.2,205.2,0,U,5,999,21814,0,0,0\n";
    // Lines: 1 header, 2 blank, 3 row, 4 and 5 the quoted name, 6 and 7 blank, 8 to 1007 the
    // thousand rows, 1008 the bad row.
    std::string text = std::string(OmmCsvHeader) + "\n\n" + row + quoted + "\n\n";
    for (int i = 0; i < 1000; ++i) text += row;
    text += "A,X,2020-10-13T04:52:48,fast,.18,34.2,225.5,162.2,205.2,0,U,5,1,1,0,0,0\n";
    std::vector<OmmRecord> records;
    std::string error;
    EXPECT_EQ(read_omm_csv(text, records, error), OmmBadRecord);
    EXPECT_EQ(error, "line 1008: MEAN_MOTION \"fast\" is not valid");
    // The 1002 records read before the bad line stay in the vector: 1 + 1 + 1000.
    EXPECT_EQ(records.size(), 1002u);
}

TEST(OmmCsv, SpaceTrackColumnOrderAndQuotedValues) {
    // Space-Track's gp CSV: its own column order, every value quoted.
    const std::string text =
        "CCSDS_OMM_VERS,COMMENT,CREATION_DATE,ORIGINATOR,OBJECT_NAME,OBJECT_ID,CENTER_NAME,REF_FRAME,TIME_SYSTEM,"
        "MEAN_ELEMENT_THEORY,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
        "MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,"
        "MEAN_MOTION_DOT,MEAN_MOTION_DDOT,SEMIMAJOR_AXIS,PERIOD,APOAPSIS,PERIAPSIS,OBJECT_TYPE,RCS_SIZE,"
        "COUNTRY_CODE,LAUNCH_DATE,SITE,DECAY_DATE,FILE,GP_ID,TLE_LINE0,TLE_LINE1,TLE_LINE2\n"
        "\"2.0\",\"GENERATED VIA SPACE-TRACK.ORG API\",\"2020-10-13T06:00:00\",\"18 SPCS\",\"VANGUARD 1\","
        "\"1958-002B\",\"EARTH\",\"TEME\",\"UTC\",\"SGP4\",\"2020-10-13T04:52:48.472320\",\"10.84869164\","
        "\"0.18456860\",\"34.2443\",\"225.5254\",\"162.2516\",\"205.2356\",\"0\",\"U\",\"5\",\"999\","
        "\"21814\",\"-0.22483E-4\",\"-1.6E-7\",\"0\",\"8620.146\",\"132.734\",\"3833.224\",\"650.798\","
        "\"PAYLOAD\",\"SMALL\",\"US\",\"1958-03-17\",\"AFETR\",\"\",\"2862330\",\"164738213\","
        "\"0 VANGUARD 1\",\"1 00005U 58002B   20287.20333880 -.00000016  00000-0 -22483-4 0  9998\","
        "\"2 00005  34.2443 225.5254 1845686 162.2516 205.2356 10.84869164218149\"\n";
    std::vector<OmmRecord> records;
    std::string error;
    ASSERT_EQ(read_omm_csv(text, records, error), OmmRead) << error;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].objectName, "VANGUARD 1");
    EXPECT_EQ(records[0].noradCatId, 5);
    // "0.18456860" with its trailing zero equals 0.1845686.
    EXPECT_EQ(records[0].eccentricity, 0.1845686);
    EXPECT_EQ(records[0].bstar, -0.22483e-4);
    EXPECT_EQ(records[0].revAtEpoch, 21814);
}

TEST(OmmCsv, WrittenTextReadsBackTheSameRecords) {
    std::vector<OmmRecord> records;
    std::string error;
    ASSERT_EQ(read_omm_csv(Vanguard, records, error), OmmRead);
    // The copy needs quoting in its name, has nine digits in its number, and B* of 1/3 comes back
    // equal only if enough digits are written.
    OmmRecord odd = records[0];
    odd.objectName = "NAME, \"QUOTED\"";
    odd.noradCatId = 987654321;
    odd.bstar = 1.0 / 3.0;
    odd.meanMotionDdot = 1.2345e-13;
    records.push_back(odd);
    const std::string text = write_omm_csv(records);
    EXPECT_EQ(text.substr(0, text.find('\n')), OmmCsvHeader);
    std::vector<OmmRecord> back;
    ASSERT_EQ(read_omm_csv(text, back, error), OmmRead) << error;
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].objectName, records[i].objectName);
        EXPECT_EQ(back[i].epochText, records[i].epochText);
        EXPECT_EQ(back[i].epoch, records[i].epoch);
        EXPECT_EQ(back[i].noradCatId, records[i].noradCatId);
        EXPECT_EQ(back[i].bstar, records[i].bstar);
        EXPECT_EQ(back[i].meanMotionDdot, records[i].meanMotionDdot);
        EXPECT_EQ(back[i].eccentricity, records[i].eccentricity);
    }
}

TEST(IsoEpoch, FormsAndRefusals) {
    double jd = 0;
    ASSERT_TRUE(iso_epoch_to_julian("2000-01-01T12:00:00", jd));
    EXPECT_EQ(jd, 2451545.0);  // J2000.0
    // A space for T, milliseconds and a trailing Z are all taken.
    ASSERT_TRUE(iso_epoch_to_julian("2000-01-01 12:00:00.000Z", jd));
    EXPECT_EQ(jd, 2451545.0);
    // Day 001 of 2000 is January 1.
    ASSERT_TRUE(iso_epoch_to_julian("2000-001T12:00", jd));  // day of year
    EXPECT_EQ(jd, 2451545.0);
    // A date alone means midnight; 2024 is a leap year, so February 29 is taken.
    ASSERT_TRUE(iso_epoch_to_julian("2024-02-29", jd));
    EXPECT_EQ(jd, 2460369.5);
    // Refused: empty, February 29 of 2023, month 13, hour 24, a one-digit minute, X for T, a point
    // without digits, an exponent on seconds, a two-digit year and day 366 of 2021.
    for (const char* bad : {"", "2023-02-29T00:00:00", "2020-13-01T00:00:00", "2020-10-13T24:00:00", "2020-10-13T04:5",
                            "2020-10-13X04:52:48", "2020-10-13T04:52:48.", "2020-10-13T04:52:48.5e3", "20-10-13",
                            "2021-366T00:00:00"}) {
        double untouched = 7;
        EXPECT_FALSE(iso_epoch_to_julian(bad, untouched)) << bad;
    }
}

class Companion : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep concurrent runs and tests out of each other's files;
        // remove_all first clears anything left by an earlier run.
        dir_ = fs::temp_directory_path() /
               ("kormelin_omm_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        kepfile_ = (dir_ / "kepfile").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    // B* is scaled by the number so rows can be told apart after a round trip; epochText is the
    // same for all while epoch varies.
    static OmmRecord record(std::int64_t id, double epoch, const char* name) {
        OmmRecord r;
        r.objectName = name;
        r.noradCatId = id;
        r.epoch = epoch;
        r.epochText = "2020-10-13T04:52:48.472320";
        r.bstar = 1e-4 * static_cast<double>(id);
        return r;
    }
    fs::path dir_;
    std::string kepfile_;
};

TEST_F(Companion, PathIsBesideKepfile) {
    // ".omm.csv" is appended to the whole path, so an existing extension stays.
    EXPECT_EQ(companion_path("kepfile"), "kepfile.omm.csv");
    EXPECT_EQ(companion_path("/a/b/sats.kep"), "/a/b/sats.kep.omm.csv");
}

TEST_F(Companion, MissingFileIsEmpty) {
    // rows starts with one entry to show that a missing file counts as read and empties it.
    std::vector<OmmRecord> rows{record(1, 1, "X")};
    std::string error;
    EXPECT_EQ(load_companion(kepfile_, rows, error), OmmRead);
    EXPECT_TRUE(rows.empty());
}

TEST_F(Companion, SavedOneRowPerNumberInOrderAndLoadedBack) {
    // Four rows, two of them for 25544: the file gets one row per number, sorted by number, the
    // later entry taking the place.
    std::vector<OmmRecord> rows{record(25544, 2459135.5, "ISS"), record(5, 2459135.2, "VANGUARD 1"),
                                record(123456789, 2459135.1, "BIG"), record(25544, 2459136.5, "ISS (ZARYA)")};
    std::string error;
    ASSERT_EQ(save_companion(kepfile_, rows, error), OmmRead) << error;
    const std::string text = read_file(dir_ / "kepfile.omm.csv");
    EXPECT_EQ(text.substr(0, text.find('\n')), OmmCsvHeader);
    std::vector<OmmRecord> back;
    ASSERT_EQ(load_companion(kepfile_, back, error), OmmRead) << error;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].noradCatId, 5);
    EXPECT_EQ(back[1].noradCatId, 25544);
    EXPECT_EQ(back[1].objectName, "ISS (ZARYA)");  // the later entry wins
    EXPECT_EQ(back[2].noradCatId, 123456789);
    EXPECT_EQ(back[2].bstar, rows[2].bstar);
    // Nothing else is left in the directory: the temporary was renamed.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(Companion, FindsTheRowOfNumberAndEpoch) {
    std::vector<OmmRecord> rows{record(5, 2459135.25, "A"), record(25544, 2459135.5, "B")};
    // Half a second off the epoch still matches, two seconds off does not, and a number not in the
    // rows gives nullptr.
    EXPECT_EQ(find_companion_record(rows, 25544, 2459135.5 + 0.5 / 86400.0), &rows[1]);
    EXPECT_EQ(find_companion_record(rows, 25544, 2459135.5 + 2.0 / 86400.0), nullptr);  // another set
    EXPECT_EQ(find_companion_record(rows, 6, 2459135.25), nullptr);
}

TEST_F(Companion, FailedSaveChangesNothing) {
    std::vector<OmmRecord> rows{record(5, 2459135.5, "A")};
    std::string error;
    // A directory in the companion's place cannot be replaced: refused, nothing changed.
    fs::create_directories(kepfile_ + ".omm.csv");
    EXPECT_EQ(save_companion(kepfile_, rows, error), OmmFileError);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(kepfile_ + ".omm.csv"));
    EXPECT_TRUE(fs::is_empty(kepfile_ + ".omm.csv"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(Companion, UnreadableContentIsReported) {
    { std::ofstream(dir_ / "kepfile.omm.csv") << "<html>\n"; }
    std::vector<OmmRecord> rows;
    std::string error;
    EXPECT_EQ(load_companion(kepfile_, rows, error), OmmNoHeader);
    EXPECT_NE(error.find("kepfile.omm.csv"), std::string::npos) << error;
}

}  // namespace
}  // namespace data
