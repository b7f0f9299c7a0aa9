#include "data/data_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace data {
namespace {

namespace fs = std::filesystem;

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kormelin_datafile_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "real");
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// One writer at a time, whichever name it uses for the file: the lock is a
// hidden file beside the file a link points to, and two holders (two
// programs, or two opens in one) exclude each other until one lets go.
TEST_F(DataFileTest, OneWriterHoldsTheLockWhateverNameItUses) {
    std::ofstream(dir_ / "real" / "kepfile") << "x";
    fs::create_symlink(dir_ / "real" / "kepfile", dir_ / "linked");
    std::string error;
    FileLock first, second;
    ASSERT_TRUE(first.take((dir_ / "linked").string(), error)) << error;
    EXPECT_TRUE(fs::is_regular_file(dir_ / "real" / ".kepfile.lock"));
    EXPECT_FALSE(fs::exists(dir_ / ".linked.lock"));
    EXPECT_FALSE(second.take((dir_ / "real" / "kepfile").string(), error, 0));
    EXPECT_NE(error.find("is locked"), std::string::npos) << error;
    first.release();
    EXPECT_TRUE(second.take((dir_ / "real" / "kepfile").string(), error, 0)) << error;
}

// A lock file that is a link or a FIFO is not used.
TEST_F(DataFileTest, LockFileMustBeAPlainFile) {
    fs::create_symlink(dir_ / "elsewhere", dir_ / ".kepfile.lock");
    std::string error;
    FileLock lock;
    EXPECT_FALSE(lock.take((dir_ / "kepfile").string(), error, 0));
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
    fs::remove(dir_ / ".kepfile.lock");
    ASSERT_EQ(::mkfifo((dir_ / ".kepfile.lock").c_str(), 0600), 0);
    EXPECT_FALSE(lock.take((dir_ / "kepfile").string(), error, 0));
    EXPECT_NE(error.find("Not a regular file"), std::string::npos) << error;
}

// Only regular files are read, never blocking on a FIFO, and never more
// than the cap (a link to /dev/zero would grow without bound).
TEST_F(DataFileTest, OnlyRegularFilesAreReadUpToTheCap) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero");
    std::ofstream(dir_ / "big") << std::string(100, 'b');
    struct Case {
        const char* name;
        bool whole;
        int status;
        const char* reason;
        std::size_t bytes;
    } cases[] = {
        {"fifo", false, -1, "Not a regular file", 0}, {"zero", false, -1, "Not a regular file", 0},
        {"real", false, -1, "Is a directory", 0},     {"big", true, -1, "larger than 10 bytes", 0},
        {"big", false, 0, "", 10},                     {"missing", true, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileContent content;
        std::string error;
        EXPECT_EQ(read_regular_file((dir_ / c.name).string(), 10, c.whole, content, error), c.status);
        EXPECT_EQ(error, c.reason);
        EXPECT_EQ(content.bytes.size(), c.bytes);
    }
}

}  // namespace
}  // namespace data
