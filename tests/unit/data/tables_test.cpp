#include "data/tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/group_sites.h"

namespace data {
namespace {

namespace fs = std::filesystem;

class TablesTest : public ::testing::Test {
protected:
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
    void write_sats(const std::vector<SatRecord>& sats) {
        std::vector<std::uint8_t> bytes;
        for (const auto& s : sats) {
            auto b = encode(s);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        write_bytes(SatFileName, bytes);
    }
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
    for (const auto& s : SatTable) EXPECT_TRUE(is_empty(s));
    build_group_lists();
    for (auto i : SatGroupList) EXPECT_EQ(i, -1);
}

TEST_F(TablesTest, ShortFileFillsOnlyLeadingRecordsAndKeepsTheRest) {
    write_station('A', 'A');
    write_bytes(CityFileName, {});
    write_sats({sat("ONE", "A"), sat("TWO", "A")});
    SatTable[5] = sat("OLD", "A");  // a later slot keeps its previous contents
    std::string message;
    ASSERT_EQ(read_data_files(message), 0);
    EXPECT_STREQ(SatTable[0].name, "ONE");
    EXPECT_STREQ(SatTable[1].name, "TWO");
    EXPECT_STREQ(SatTable[5].name, "OLD");
}

TEST_F(TablesTest, MissingFilesGiveTheirMessagesInOrder) {
    std::string message;
    EXPECT_EQ(read_data_files(message), 1);
    EXPECT_EQ(message.rfind("\nqth file selected not found\n: ", 0), 0u);
    write_station('A', 'A');
    EXPECT_EQ(read_data_files(message), 2);
    EXPECT_EQ(message.rfind("\ncity file selected not found\n: ", 0), 0u);
    write_bytes(CityFileName, {});
    EXPECT_EQ(read_data_files(message), 3);
    EXPECT_EQ(message, "\nsatellite name file selected not found\n");
}

TEST_F(TablesTest, GroupsAreCaseSensitiveAndZeroMatchesAll) {
    SatTable[0] = sat("AB", "ab");
    SatTable[1] = sat("NONE", "");
    SatTable[2] = sat("UPPER", "A");
    SatTable[3] = sat("", "A");  // empty slot never joins
    struct Case { char group; std::vector<int> members; } cases[] = {
        {'a', {0}}, {'b', {0}}, {'A', {2}}, {0, {0, 1, 2}}, {'z', {}},
    };
    for (const auto& c : cases) {
        SatGroup = c.group;
        build_group_lists();
        std::vector<int> got;
        for (auto i : SatGroupList) if (i >= 0) got.push_back(i);
        EXPECT_EQ(got, c.members) << "group " << int(c.group);
    }
}

TEST_F(TablesTest, GroupListKeepsTheFirstFourteen) {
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
    EXPECT_EQ(fs::file_size(SatFileName), 44400u);
    CityTable[99].name[0] = 'X';
    ASSERT_EQ(write_city_file(error), 0);
    EXPECT_EQ(fs::file_size(CityFileName), 4800u);
    ASSERT_EQ(write_qth_file(error), 0);
    EXPECT_EQ(fs::file_size(QthFileName), 110u);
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
    // A directory where the temporary file should go makes the write fail.
    fs::create_directory(std::string(SatFileName) + ".tmp");
    SatTable[0] = sat("LOST", "A");
    EXPECT_EQ(write_sat_file(error), -1);
    EXPECT_FALSE(error.empty());
    SatTable = {};
    write_station('A', 'A');
    write_bytes(CityFileName, {});
    ASSERT_EQ(read_data_files(error), 0);
    EXPECT_STREQ(SatTable[0].name, "KEEP");
}

}  // namespace
}  // namespace data
