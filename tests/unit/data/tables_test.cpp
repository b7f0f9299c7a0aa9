/*
 * Exercises loading and saving of the global satellite, station and city tables against real files
 * in a temporary directory for each test. read_data_files reads the station, city and satellite
 * files in that order and returns 1, 2 or 3 for the first one it cannot use. build_group_lists
 * derives the index lists and group sites from the tables and the current group letters. The
 * writers save whole files or a single city record, refuse to overwrite a file that changed on
 * disk since the last read, and leave the old file whole when a write fails.
 */
#include "data/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/element_files.h"
#include "data/group_sites.h"

namespace data {
namespace {

namespace fs = std::filesystem;

// Writes beyond `bytes` fail with EFBIG while the object lives.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    // Only the soft limit is lowered, so the saved limits can be put back.
    explicit FileSizeLimit(rlim_t bytes) {
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and handler when the scope ends, so later writes run without the
    // limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

class TablesTest : public ::testing::Test {
protected:
    // reset_tables clears globals left by earlier tests. The directory name joins the process id
    // and the test name, so concurrent runs and separate tests never share files. The three file
    // name globals point into this directory, so every read and write hits these paths.
    void SetUp() override {
        reset_tables();
        dir_ = fs::temp_directory_path() / ("kormelin_tables_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        set_field(SatFileName, (dir_ / "kepfile").c_str());
        set_field(QthFileName, (dir_ / "qthfile").c_str());
        set_field(CityFileName, (dir_ / "cityfile").c_str());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes exactly the given bytes; an empty vector produces a zero-length file.
    static void write_bytes(const char* path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static SatRecord sat(const char* name, const char* groups) {
        SatRecord r{};
        set_field(r.name, name);
        set_field(r.groups, groups);
        return r;
    }
    // Concatenates encoded records, so a short list gives a file that holds only the leading
    // slots.
    void write_sats(const std::vector<SatRecord>& sats) {
        std::vector<std::uint8_t> bytes;
        for (const auto& s : sats) {
            auto b = encode(s);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        write_bytes(SatFileName, bytes);
    }
    // Writes a single station record whose position is all zeros, which lies within the accepted
    // ranges.
    void write_station(char sat_group, char city_group) {
        QthRecord q{};
        set_field(q.call, "TEST");
        q.satGroup = sat_group;
        q.cityGroup = city_group;
        auto b = encode(q);
        write_bytes(QthFileName, std::vector<std::uint8_t>(b.begin(), b.end()));
    }

    fs::path dir_;
};

TEST_F(TablesTest, EmptyFilesLoadAsEmptySlots) {
    write_bytes(QthFileName, {});
    write_bytes(CityFileName, {});
    write_bytes(SatFileName, {});
    std::string message;
    ASSERT_EQ(read_data_files(message), 0);
    // Zero-length files are accepted rather than reported as missing.
    for (const auto& s : SatTable) EXPECT_TRUE(is_empty(s));
    build_group_lists();
    // -1 marks an unused list entry.
    for (auto i : SatGroupList) EXPECT_EQ(i, -1);
}

TEST_F(TablesTest, ShortFileFillsOnlyLeadingRecordsAndKeepsTheRest) {
    write_station('A', 'A');
    write_bytes(CityFileName, {});
    write_sats({sat("ONE", "A"), sat("TWO", "A")});
    // Reading does not clear the table first: a file of two records overwrites slots 0 and 1 only.
    SatTable[5] = sat("OLD", "A");  // a later slot keeps its previous contents
    std::string message;
    ASSERT_EQ(read_data_files(message), 0);
    EXPECT_STREQ(SatTable[0].name, "ONE");
    EXPECT_STREQ(SatTable[1].name, "TWO");
    EXPECT_STREQ(SatTable[5].name, "OLD");
}

TEST_F(TablesTest, MissingFilesGiveTheirMessagesInOrder) {
    std::string message;
    // Reading stops at the first failing file, so each added file exposes the next code. The
    // message is a fixed prefix, the path, the system error text and a newline.
    EXPECT_EQ(read_data_files(message), 1);
    EXPECT_EQ(message.rfind("qth file selected not found: ", 0), 0u);
    write_station('A', 'A');
    EXPECT_EQ(read_data_files(message), 2);
    EXPECT_EQ(message.rfind("city file selected not found: ", 0), 0u);
    write_bytes(CityFileName, {});
    EXPECT_EQ(read_data_files(message), 3);
    EXPECT_EQ(message, std::string("satellite name file selected not found: ") + SatFileName + ": No such file or directory\n");
}

TEST_F(TablesTest, GroupsAreCaseSensitiveAndZeroMatchesAll) {
    SatTable[0] = sat("AB", "ab");
    SatTable[1] = sat("NONE", "");
    SatTable[2] = sat("UPPER", "A");
    SatTable[3] = sat("", "A");  // empty slot never joins
    // Letters match case-sensitively against each slot's group string, so 'a' and 'b' both find
    // "ab" but 'A' does not. Group 0 takes every slot that has a name, even one with no groups,
    // while an empty name is excluded even when its groups match.
    struct Case { char group; std::vector<int> members; } cases[] = {
        {'a', {0}}, {'b', {0}}, {'A', {2}}, {0, {0, 1, 2}}, {'z', {}},
    };
    for (const auto& c : cases) {
        SatGroup = c.group;
        build_group_lists();
        std::vector<int> got;
        // Only non-negative entries are members.
        for (auto i : SatGroupList) if (i >= 0) got.push_back(i);
        EXPECT_EQ(got, c.members) << "group " << int(c.group);
    }
}

TEST_F(TablesTest, GroupListKeepsTheFirstFourteen) {
    // Places twenty members at slots 0, 3, ..., 57; the list keeps the first fourteen in slot
    // order, up to slot 39.
    for (int i = 0; i < 20; ++i) SatTable[i * 3] = sat("S", "A");
    SatGroup = 'A';
    build_group_lists();
    for (int k = 0; k < 14; ++k) EXPECT_EQ(SatGroupList[k], k * 3);
}

TEST_F(TablesTest, CityGroupFillsGroupSites) {
    CityRecord c{};
    set_field(c.name, "Lisbon");
    c.latitude = 38.7;
    c.longitude = 9.1;
    c.height = 50;
    set_field(c.groups, "E");
    // The single member at slot 4 leads the list, followed by -1. Its name, position and height
    // are copied into the first group site, and the next site's empty name ends the sites.
    CityTable[4] = c;
    CityGroup = 'E';
    build_group_lists();
    EXPECT_EQ(CityGroupList[0], 4);
    EXPECT_EQ(CityGroupList[1], -1);
    EXPECT_STREQ(data::GroupSites[0].name, "Lisbon");
    EXPECT_EQ(data::GroupSites[0].latitude, 38.7);
    EXPECT_EQ(data::GroupSites[0].longitude, 9.1);
    EXPECT_EQ(data::GroupSites[0].height, 50.0);
    EXPECT_EQ(data::GroupSites[1].name[0], 0);
}

TEST_F(TablesTest, LoadingRevertsTheGroupLetters) {
    // Loading takes SatGroup and CityGroup from the station record and discards the 'Z' set before
    // it.
    write_station('W', 'E');
    write_bytes(CityFileName, {});
    write_bytes(SatFileName, {});
    SatGroup = 'Z';
    CityGroup = 'Z';
    std::string message;
    ASSERT_EQ(read_data_files(message), 0);
    EXPECT_EQ(SatGroup, 'W');
    EXPECT_EQ(CityGroup, 'E');
}

TEST_F(TablesTest, WritersRoundTripWholeFiles) {
    SatTable[0] = sat("ONE", "A");
    SatTable[199] = sat("LAST", "B");
    std::string error;
    ASSERT_EQ(write_sat_file(error), 0) << error;
    // Whole tables are written whatever they hold: 44400 bytes is 200 records of 222, the city
    // file is 100 records of 48, and the station file is one 110-byte record.
    EXPECT_EQ(fs::file_size(SatFileName), 44400u);
    CityTable[99].name[0] = 'X';
    ASSERT_EQ(write_city_file(error), 0);
    EXPECT_EQ(fs::file_size(CityFileName), 4800u);
    ASSERT_EQ(write_qth_file(error), 0);
    EXPECT_EQ(fs::file_size(QthFileName), 110u);
    // Clearing the table before the read shows that the values come from the files.
    SatTable = {};
    ASSERT_EQ(read_data_files(error), 0);
    EXPECT_STREQ(SatTable[0].name, "ONE");
    EXPECT_STREQ(SatTable[199].name, "LAST");
    EXPECT_EQ(CityTable[99].name[0], 'X');
}

TEST_F(TablesTest, CityRecordRewriteKeepsTheOtherRecordsOnDisk) {
    CityTable[0].name[0] = 'A';
    std::string error;
    ASSERT_EQ(write_city_file(error), 0);
    CityTable[0].name[0] = 'Z';  // changed in memory only, not to be written
    set_field(CityTable[3].name, "NEW");
    // Writes only the 48 bytes at offset 3 * 48, so record 0 on disk keeps 'A' while memory holds
    // 'Z'.
    ASSERT_EQ(write_city_record(3, error), 0);
    ASSERT_EQ(read_data_files(error), 1);  // no station file here; the city file is not reached
    std::ifstream in(CityFileName, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 4800u);
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_STREQ(&bytes[3 * 48], "NEW");
}

TEST_F(TablesTest, FailedWriteLeavesTheFileWhole) {
    SatTable[0] = sat("KEEP", "A");
    std::string error;
    ASSERT_EQ(write_sat_file(error), 0);
    // A file size limit below the file's size makes the write fail (for the
    // superuser too); the temporary file's name is the save's own.
    SatTable[0] = sat("LOST", "A");
    {
        // 1000 bytes lies below the 44400-byte file, so the save fails partway through.
        FileSizeLimit limit(1000);
        EXPECT_EQ(write_sat_file(error), -1);
    }
    EXPECT_FALSE(error.empty());
    SatTable = {};
    write_station('A', 'A');
    write_bytes(CityFileName, {});
    ASSERT_EQ(read_data_files(error), 0);
    // "KEEP" survives, so the failed save left the old file's contents in place.
    EXPECT_STREQ(SatTable[0].name, "KEEP");
}

// A station that is no place reads as a missing station file: nothing may
// compute with it (a visual report looped for ever).
TEST_F(TablesTest, DamagedStationReadsAsMissing) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    struct Case {
        double latitude, longitude, height;
    } cases[] = {{NaN, 0, 0}, {0, NaN, 0}, {0, 0, NaN}, {Inf, 0, 0}, {0, -Inf, 0}, {0, 0, Inf},
                 {90.5, 0, 0}, {0, 400, 0}, {0, 0, 1e9}};
    write_bytes(CityFileName, {});
    write_sats({sat("ONE", "A")});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.latitude) + " " + std::to_string(c.longitude) + " " + std::to_string(c.height));
        QthRecord q{};
        set_field(q.call, "TEST");
        q.latitude = c.latitude;
        q.longitude = c.longitude;
        q.height = c.height;
        auto b = encode(q);
        write_bytes(QthFileName, std::vector<std::uint8_t>(b.begin(), b.end()));
        std::string message;
        // A station that is no place returns the missing-file code 1 with its own reason.
        EXPECT_EQ(read_data_files(message), 1);
        EXPECT_EQ(message,
                  std::string("qth file selected not found: ") + QthFileName +
                      ": the station's latitude, longitude or height is not usable\n");
        // The refused values do not stay in Qth; it holds finite numbers afterwards.
        EXPECT_TRUE(std::isfinite(Qth.latitude) && std::isfinite(Qth.longitude) && std::isfinite(Qth.height));
    }
    // The edges of the ranges are places.
    QthRecord q{};
    // -90 and 360 sit on the limits and -400 lies inside them, and all are accepted.
    q.latitude = -90.0;
    q.longitude = 360.0;
    q.height = -400.0;
    auto b = encode(q);
    write_bytes(QthFileName, std::vector<std::uint8_t>(b.begin(), b.end()));
    std::string message;
    EXPECT_EQ(read_data_files(message), 0) << message;
}

// Only regular files are data files: a directory read as an empty table,
// a FIFO blocked start-up.
TEST_F(TablesTest, DirectoriesAndFifosAreNoDataFiles) {
    write_station('A', 'A');
    write_bytes(CityFileName, {});
    // A directory at the satellite path gives code 3 with the system's "Is a directory" text.
    fs::create_directory(SatFileName);
    std::string message;
    EXPECT_EQ(read_data_files(message), 3);
    EXPECT_EQ(message, std::string("satellite name file selected not found: ") + SatFileName + ": Is a directory\n");
    fs::remove(SatFileName);
    // Opening a FIFO for reading waits for a writer, so the read returns here only if the FIFO is
    // rejected without being read.
    ASSERT_EQ(::mkfifo(SatFileName, 0600), 0);
    EXPECT_EQ(read_data_files(message), 3);
    EXPECT_EQ(message, std::string("satellite name file selected not found: ") + SatFileName + ": Not a regular file\n");
    fs::remove(SatFileName);
    // Restores a regular, empty satellite file so that only the file under test is unusable.
    write_sats({});
    fs::remove(QthFileName);
    ASSERT_EQ(::mkfifo(QthFileName, 0600), 0);
    EXPECT_EQ(read_data_files(message), 1);
    EXPECT_EQ(message, std::string("qth file selected not found: ") + QthFileName + ": Not a regular file\n");
    fs::remove(QthFileName);
    write_station('A', 'A');
    fs::remove(CityFileName);
    fs::create_directory(CityFileName);
    EXPECT_EQ(read_data_files(message), 2);
    EXPECT_EQ(message, std::string("city file selected not found: ") + CityFileName + ": Is a directory\n");
}

// A save writes through a symbolic link to the file it points to, and the
// file keeps its permissions and owner.
TEST_F(TablesTest, SaveWritesThroughALinkAndKeepsModeAndOwner) {
    // Names in the tables are short: a short directory of its own.
    char pattern[] = "/tmp/kl-XXXXXX";
    // mkdtemp replaces the X's with a unique suffix and creates the directory. The short path
    // keeps the link and target names within the file name fields.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path short_dir = pattern;
    const fs::path target = short_dir / "real" / "kepfile.bin";
    fs::create_directories(target.parent_path());
    SatTable[0] = sat("OLD", "A");
    std::string error;
    set_field(SatFileName, target.c_str());
    ASSERT_EQ(write_sat_file(error), 0) << error;
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // As root the file is given other ids, so a save that recreated it as root would show a
    // changed owner; otherwise the expected owner is the process's own ids.
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 1234 : ::geteuid();
    const gid_t group = root ? 4321 : ::getegid();
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), owner, group), 0);
    }

    const fs::path link = short_dir / "kepfile";
    fs::create_symlink(target, link);
    set_field(SatFileName, link.c_str());
    SatTable[0] = sat("NEW", "A");
    ASSERT_EQ(write_sat_file(error), 0) << error;
    // The link must stay a link, which shows the save went to the target rather than replacing the
    // link.
    EXPECT_TRUE(fs::is_symlink(link));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
    SatTable = {};
    write_station('A', 'A');
    write_bytes(CityFileName, {});
    // Reading through the target path confirms that the new contents reached the file the link
    // points to.
    set_field(SatFileName, target.c_str());
    ASSERT_EQ(read_data_files(error), 0);
    EXPECT_STREQ(SatTable[0].name, "NEW");
    fs::remove_all(short_dir);
}

// A program that read the files must not write its copy over another
// program's later change (kormelin-data update while kormelin runs): each
// writer refuses, the other program's bytes stay, and once the files are
// read again the write goes through.
TEST_F(TablesTest, StaleCopiesAreNotWrittenOverNewerFiles) {
    struct Case {
        const char* file;
        int (*writer)(std::string&);
    } cases[] = {
        {"kepfile", write_sat_file},
        {"kepfile", [](std::string& e) { return write_sat_files({}, e); }},
        {"qthfile", write_qth_file},
        {"cityfile", write_city_file},
        {"cityfile", [](std::string& e) { return write_city_record(2, e); }},
    };
    // Each case makes the tables current, lets another program replace the file, and then tries a
    // write.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_station('A', 'A');
        write_bytes(CityFileName, std::vector<std::uint8_t>(CityRecordSize, 'c'));
        // Rewriting all three files each round means one case's replaced file doesn't affect the
        // next.
        write_sats({sat("MINE", "A")});
        std::string error;
        ASSERT_EQ(read_data_files(error), 0) << error;
        const std::string path = (dir_ / c.file).string();
        // Another program's save: a new file renamed into place.
        const std::vector<std::uint8_t> theirs(std::string(c.file) == "qthfile" ? QthRecordSize : 222, 'T');
        write_bytes((path + ".theirs").c_str(), theirs);
        // A new file renamed over the path, the way another program's save would arrive.
        fs::rename(path + ".theirs", path);
        // Whole-table, combined and single-record writers all refuse with the same code and text.
        EXPECT_EQ(c.writer(error), FileChangedOnDisk);
        EXPECT_EQ(error, ChangedSinceRead);
        EXPECT_EQ(fs::file_size(path), theirs.size());
        // Read again, the tables are current and may be written.
        write_station('A', 'A');
        ASSERT_EQ(read_data_files(error), 0) << error;
        EXPECT_EQ(c.writer(error), 0) << error;
    }
}

// The satellite file and its companion are one pair: when the companion
// cannot be written (a full disk, here a file size limit between the two
// files' sizes), the satellite file is not written either.
TEST_F(TablesTest, KepfileIsNotWrittenWithoutItsCompanion) {
    std::vector<OmmRecord> rows;
    // Each slot gets an id of 40000 + i and the same epoch as its companion row, so every row is
    // written.
    for (int i = 0; i < SatSlots; ++i) {
        char id[20];
        std::snprintf(id, sizeof id, "%d", 40000 + i);
        SatTable[static_cast<std::size_t>(i)] = sat("LONG", "A");
        set_field(SatTable[static_cast<std::size_t>(i)].satId, id);
        SatTable[static_cast<std::size_t>(i)].epoch = 2458000.5;
        OmmRecord full;
        // Names of over 300 characters push the companion past 50000 bytes while the satellite
        // file stays at 44400.
        full.objectName = "LONG NAME " + std::string(300, 'X');  // the companion keeps names whole
        full.noradCatId = 40000 + i;
        full.epoch = 2458000.5;
        full.epochText = "2017-09-04T00:00:00.000000";
        rows.push_back(full);
    }
    std::string error;
    ASSERT_EQ(write_sat_files(rows, error), 0) << error;
    const std::string companion = companion_of(SatFileName);
    const auto companion_size = fs::file_size(companion);
    ASSERT_GT(companion_size, 50000u);
    write_station('A', 'A');
    write_bytes(CityFileName, {});
    ASSERT_EQ(read_data_files(error), 0) << error;
    std::ifstream in(SatFileName, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});

    // Changes the first slot's epoch so that its companion row no longer matches and is left out
    // of the next save.
    SatTable[0].epoch += 1.0;  // a new set for slot 1: its row goes
    {
        // 50000 lies between the two files' sizes, so only the companion can hit the limit, yet
        // the satellite file must stay unchanged as well.
        FileSizeLimit limit(50000);
        EXPECT_EQ(write_sat_file(error), -1);
    }
    // "File too large" is the system text for EFBIG.
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    std::ifstream again(SatFileName, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
    EXPECT_EQ(fs::file_size(companion), companion_size);
    EXPECT_EQ(write_sat_file(error), 0) << error;
    // Without the limit the save succeeds, and the companion is smaller by the row left out.
    EXPECT_LT(fs::file_size(companion), companion_size);
}

}  // namespace
}  // namespace data
