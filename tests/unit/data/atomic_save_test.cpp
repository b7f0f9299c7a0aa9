/*
 * Tests of write_file_atomically and of the station save that goes through it. Each test works in
 * a directory of its own, created empty in SetUp and removed in TearDown. The helpers read and
 * write files as raw bytes, and save passes a string to write_file_atomically as a byte buffer.
 * others lists the names a save left behind, so a test can show that no temporary file stayed.
 */
#include "data/atomic_save.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/tables.h"

namespace data {
namespace {

namespace fs = std::filesystem;

class AtomicSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep parallel runs and separate tests out of each
        // other's folders; a folder left by an earlier run is removed first.
        dir_ = fs::temp_directory_path() / ("kormelin_save_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Owner permissions are added back before removal, so cleanup still works if a test left
        // the directory unwritable.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const fs::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    static int save(const fs::path& p, const std::string& text, std::string& error) {
        return write_file_atomically(p.c_str(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
    }
    // Names in the directory other than the ones given.
    std::vector<std::string> others(std::initializer_list<std::string> known) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename();
            if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
        }
        return out;
    }
    fs::path dir_;
};

// A link planted where the old fixed temporary name was: the save must not
// write through it, change the file it points to, or rename the link over
// the target.
TEST_F(AtomicSaveTest, PlantedLinkAtTheTemporaryNameIsNeverFollowed) {
    const fs::path victim = dir_ / "victim";
    write(victim, "precious");
    ::chmod(victim.c_str(), 0600);
    const fs::path target = dir_ / "qthfile";
    write(target, "old");
    // The link sits at the target's name plus ".tmp" and points at victim, which the save must
    // leave untouched.
    fs::create_symlink(victim, dir_ / "qthfile.tmp");

    std::string error;
    ASSERT_EQ(save(target, "new station", error), 0) << error;
    EXPECT_EQ(read(victim), "precious");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    // The unchanged 0600 shows that no chmod reached victim through the link.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(read(target), "new station");
    // The link itself still exists, so the save used another temporary name and neither replaced
    // nor removed this one.
    EXPECT_TRUE(fs::is_symlink(dir_ / "qthfile.tmp"));
    EXPECT_EQ(others({"victim", "qthfile", "qthfile.tmp"}), std::vector<std::string>{});
}

// The station editor's save goes the same way.
TEST_F(AtomicSaveTest, StationSaveLeavesAPlantedLinkAlone) {
    // The tables are global, so they are reset before and after; otherwise the test's QthFileName
    // and call would reach other tests.
    reset_tables();
    const fs::path victim = dir_ / "victim";
    write(victim, "precious");
    const fs::path target = dir_ / "qthfile";
    set_field(QthFileName, target.c_str());
    fs::create_symlink(victim, dir_ / "qthfile.tmp");
    set_field(Qth.call, "NEW");
    std::string error;
    ASSERT_EQ(write_qth_file(error), 0) << error;
    EXPECT_EQ(read(victim), "precious");
    // The target holds exactly one station record, written in place of the target and not through
    // the link.
    EXPECT_EQ(fs::file_size(target), QthRecordSize);
    reset_tables();
}

// A save that fails leaves the target as it was and no temporary behind.
TEST_F(AtomicSaveTest, FailedSaveLeavesNoTemporaryAndTheOldFile) {
    const fs::path target = dir_ / "kepfile";
    write(target, "old");
    std::string error;
    {
        // Writes beyond 10 bytes fail (EFBIG), for the superuser too.
        const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered. It is put back right after the save, so the checks that
        // follow and TearDown can write normally.
        small.rlim_cur = 10;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const int rc = save(target, std::string(100, 'n'), error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_signal);
        EXPECT_EQ(rc, -1);
        // This is the system's message for EFBIG, which the save passes on as its error text.
        EXPECT_EQ(error, "File too large");
        EXPECT_EQ(read(target), "old");
    }
    const fs::path dir_target = dir_ / "adirectory";
    fs::create_directories(dir_target);
    // A directory cannot be replaced by a file. The others check that follows covers both failed
    // saves.
    EXPECT_EQ(save(dir_target, "new", error), -1);
    EXPECT_EQ(error, "Is a directory");
    EXPECT_EQ(others({"kepfile", "adirectory"}), std::vector<std::string>{});
}

// A new file gets the usual mode; an old one keeps its own.
TEST_F(AtomicSaveTest, ModesOfNewAndOldFiles) {
    // Setting the mask makes the expected 0644 of a new file independent of the umask the test was
    // started with. The old mask is restored at the end.
    const mode_t mask = ::umask(022);
    std::string error;
    const fs::path fresh = dir_ / "cityfile";
    ASSERT_EQ(save(fresh, "x", error), 0) << error;
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ::chmod(fresh.c_str(), 0640);
    ASSERT_EQ(save(fresh, "y", error), 0) << error;
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ::umask(mask);
}

}  // namespace
}  // namespace data
