// Output files never block: a FIFO (with or without a reader), a directory
// or a device of an output's name is refused with a reason, at once.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rotor_link.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kormelin_output_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears what an earlier run left behind if it stopped before TearDown, so
        // mkfifo below does not fail on a name that already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Makes a named pipe in the test's directory; a failed mkfifo is recorded as a test failure,
    // but the path is returned either way.
    fs::path fifo(const char* name) const {
        const fs::path p = dir_ / name;
        EXPECT_EQ(::mkfifo(p.c_str(), 0644), 0);
        return p;
    }
    // Reads the whole file as raw bytes; a file that cannot be opened reads as empty.
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

struct Refusal {
    const char* name;
    const char* reason;
};

TEST_F(OutputFileTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    const fs::path lonely = fifo("schedule.dmp");
    const fs::path read_fifo = fifo("printer.prn");
    // A FIFO someone reads is no file either: the writes would wait on that reader.
    const int reader = ::open(read_fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_directory(dir_ / "tmpdata.");
    // A symlink whose target is the lonely FIFO must be refused with the FIFO's reason, not
    // accepted as a link to something.
    fs::create_symlink(lonely, dir_ / "rotor.tbl");
    const Refusal cases[] = {
        {"schedule.dmp", "Not a regular file"},
        {"printer.prn", "Not a regular file"},
        {"tmpdata.", "Is a directory"},
        {"rotor.tbl", "Not a regular file"},
    };
    for (const Refusal& c : cases) {
        // Every refusal is checked in all three modes, so that none of Append, Replace or Update
        // opens a FIFO or directory before refusing it.
        for (OutputMode mode : {OutputMode::Append, OutputMode::Replace, OutputMode::Update}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(mode)));
            std::string error;
            EXPECT_EQ(open_output((dir_ / c.name).c_str(), mode, error), -1);
            EXPECT_EQ(error, c.reason);
        }
    }
    ::close(reader);
}

// A character device (a printer port, /dev/null) is taken and written
// without blocking.
TEST_F(OutputFileTest, DevicesStayNonBlocking) {
    std::string error;
    const int fd = open_output("/dev/null", OutputMode::Append, error);
    ASSERT_GE(fd, 0) << error;
    // Devices are the one kind of output opened non-blocking, so a stalled printer port cannot
    // hold up a write.
    EXPECT_NE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
}

TEST_F(OutputFileTest, RegularFilesAppendReplaceAndUpdate) {
    const fs::path p = dir_ / "out";
    std::string error;
    std::FILE* f = open_output_stream(p.c_str(), OutputMode::Append, error);
    ASSERT_NE(f, nullptr) << error;
    std::fputs("abc", f);
    std::fclose(f);
    f = open_output_stream(p.c_str(), OutputMode::Append, error);
    ASSERT_NE(f, nullptr) << error;
    std::fputs("def", f);
    std::fclose(f);
    EXPECT_EQ(read(p), "abcdef");
    // Update writes in place: pwrite of one byte at offset 1 turns "abcdef" into "aXcdef", which
    // shows the file was neither truncated nor appended to, and a regular file's descriptor is
    // left blocking.
    int fd = open_output(p.c_str(), OutputMode::Update, error);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "X", 1, 1), 1);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
    EXPECT_EQ(read(p), "aXcdef");
    // Replace truncates when it opens, so closing without writing leaves the file empty.
    fd = open_output(p.c_str(), OutputMode::Replace, error);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(read(p), "");
}

// The rotor table on a FIFO: clearing and adding say why and return.
TEST_F(OutputFileTest, RotorTableOnAFifoIsRefused) {
    const fs::path p = fifo("rotor.tbl");
    RotorTableFile table(p.string(), 10);
    std::string error;
    // Both calls must return RotorTableError and fill error rather than wait on the FIFO, and the
    // message names the table's path before the reason.
    EXPECT_EQ(table.clear(error), RotorTableError);
    EXPECT_EQ(error, "Rotor table " + p.string() + ": Not a regular file");
    // The entry's contents do not matter here: add must fail at the file, so only a non-empty
    // error is checked.
    const std::uint8_t entry[RotorTableEntrySize] = {};
    error.clear();
    EXPECT_EQ(table.add(entry, error), RotorTableError);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace platform
