// Where the map files are found: the current directory first, then
// KORMELIN_DATA_DIR, then the installed share/kormelin; and what a missing
// one reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "maps/map_files.h"
#include "maps/state.h"
#include "platform/data_dirs.h"

namespace {

namespace fs = std::filesystem;

// A map file of its full size, every byte `fill`, so that the buffer shows
// which place it came from.
void write_map(const fs::path& dir, const char* name, std::size_t size, unsigned char fill) {
    // ASSERT in this void helper returns only from the helper, so a failed open or short write
    // marks the test failed while the calling test keeps running.
    std::vector<unsigned char> bytes(size, fill);
    std::FILE* f = std::fopen((dir / name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

// Each test gets a new temporary root with two directories: "here", made the current directory,
// and "shared", named by KORMELIN_DATA_DIR. TearDown puts back the old working directory and the
// old setting, then deletes the tree.
class MapLookup : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = ::testing::TempDir() + "kormelin_lookup_XXXXXX";
        // mkdtemp rewrites the XXXXXX in templ in place, so templ then names the directory it
        // created.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        root_ = templ;
        here_ = root_ / "here";
        shared_ = root_ / "shared";
        fs::create_directories(here_);
        fs::create_directories(shared_);
        old_dir_ = fs::current_path();
        fs::current_path(here_);
        // Remembering whether the variable existed lets TearDown unset it rather than leave an
        // empty value behind.
        if (const char* v = std::getenv("KORMELIN_DATA_DIR")) old_setting_ = v, had_setting_ = true;
        setenv("KORMELIN_DATA_DIR", shared_.c_str(), 1);
        // Runs after the directory and setting are in place, so no map state from an earlier test
        // carries into this one.
        maps::reset_map_state();
    }
    void TearDown() override {
        maps::reset_map_state();
        fs::current_path(old_dir_);
        if (had_setting_) setenv("KORMELIN_DATA_DIR", old_setting_.c_str(), 1);
        else unsetenv("KORMELIN_DATA_DIR");
        fs::remove_all(root_);
    }
    // A function that returns a value cannot use ASSERT, so the allocation is checked with EXPECT.
    // The load runs either way, and its status is returned with any text left in message.
    static int load_cga(std::string& message) {
        maps::MapIsEga = 0;
        EXPECT_EQ(maps::allocate_map_buffers(false), 0);
        return maps::load_map_images(message);
    }

    fs::path root_, here_, shared_, old_dir_;
    std::string old_setting_;
    bool had_setting_ = false;
};

// The empty string stands for the current directory. It comes first, then the setting, then the
// installed directory.
TEST_F(MapLookup, PlacesInOrder) {
    const std::string installed = platform::installed_data_dir();
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(maps::map_directories(), (std::vector<std::string>{"", shared_.string(), installed}));
    // An empty setting counts as none.
    setenv("KORMELIN_DATA_DIR", "", 1);
    EXPECT_EQ(maps::map_directories(), (std::vector<std::string>{"", installed}));
    unsetenv("KORMELIN_DATA_DIR");
    EXPECT_EQ(maps::map_directories(), (std::vector<std::string>{"", installed}));
}

TEST_F(MapLookup, CurrentDirectoryBeforeTheSetting) {
    struct Case {
        const char* what;
        bool here, shared;
        unsigned char expected;  // first byte of the file image; 0 for none
    };
    // qzzoom.map is always in shared, so only qzmap.map's place varies. With qzmap.map nowhere,
    // the load reports MapNotFound.
    const Case cases[] = {
        {"in both: the current directory's", true, true, 0x11},
        {"only in KORMELIN_DATA_DIR", false, true, 0x22},
        {"only here", true, false, 0x11},
        {"nowhere", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are cleared from both directories before each case so a file left by the
        // previous case cannot satisfy the lookup.
        for (const fs::path& dir : {here_, shared_}) {
            fs::remove(dir / "qzmap.map");
            fs::remove(dir / "qzzoom.map");
        }
        if (c.here) write_map(here_, "qzmap.map", maps::CgaMapFileSize, 0x11);
        if (c.shared) write_map(shared_, "qzmap.map", maps::CgaMapFileSize, 0x22);
        write_map(shared_, "qzzoom.map", maps::CgaZoomFileSize, 0x33);
        std::string message;
        const int status = load_cga(message);
        if (c.expected == 0) {
            EXPECT_EQ(status, maps::MapNotFound);
            continue;
        }
        ASSERT_EQ(status, 0) << message;
        EXPECT_EQ(maps::CgaFileImage[0], c.expected);
        EXPECT_EQ(maps::CgaFileImage[15999], c.expected);
        EXPECT_EQ(maps::CgaZoomImage[160], 0x33);  // zoom row 1 is file row 0
    }
}

// qz0.map is in both places and comes from here (0x10), while qz3.map is only in shared (0x20).
// The lookup is made per plane, not once for the set.
TEST_F(MapLookup, EachEgaPlaneFromTheFirstPlaceThatHasIt) {
    write_map(here_, "qz0.map", maps::EgaWorldRecords * maps::EgaRecordSize, 0x10);
    for (const char* name : {"qz0.map", "qz1.map", "qz2.map", "qz3.map"})
        write_map(shared_, name, maps::EgaWorldRecords * maps::EgaRecordSize, 0x20);
    maps::MapIsEga = 1;
    ASSERT_EQ(maps::allocate_map_buffers(true), 0);
    std::string message;
    ASSERT_EQ(maps::load_map_images(message), 0) << message;
    EXPECT_EQ(maps::EgaPlanes[0][0], 0x10);
    EXPECT_EQ(maps::EgaPlanes[3][24799], 0x20);
}

// Only qzmap.map exists, so the load stops at qzzoom.map. The message lists each place searched,
// with the setting tagged by its variable name.
TEST_F(MapLookup, MissingMapNamesThePlacesLooked) {
    write_map(here_, "qzmap.map", maps::CgaMapFileSize, 0x11);
    struct Case {
        const char* what;
        bool setting;
        std::string places;
    };
    const std::string installed = platform::installed_data_dir();
    const Case cases[] = {
        {"with the setting", true, "the current directory, " + shared_.string() + " (KORMELIN_DATA_DIR), " + installed},
        {"without it", false, "the current directory, " + installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unset is undone by TearDown.
        if (!c.setting) unsetenv("KORMELIN_DATA_DIR");
        std::string message;
        ASSERT_EQ(load_cga(message), maps::MapNotFound);
        // The classic words first, then the places.
        EXPECT_EQ(message, "map not found\nqzzoom.map was looked for in " + c.places);
    }
}

// A zoom plane file found only through the setting still opens, and a name found in no place gives
// null.
TEST_F(MapLookup, ZoomPlanesOpenThroughTheSameLookup) {
    write_map(shared_, "qzz2.map", 160 * 701, 0x44);
    std::FILE* f = maps::open_map_file("qzz2.map");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 0x44);
    std::fclose(f);
    EXPECT_EQ(maps::open_map_file("qzz3.map"), nullptr);
}

}  // namespace
