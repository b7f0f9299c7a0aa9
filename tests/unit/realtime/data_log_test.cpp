// The data log: bytes of the logging port into "tmpdata." in whole
// 1024-byte blocks, the ASCII filter, and the log switched on and off from
// the single-satellite display, with a file that cannot be opened or
// written.
#include "realtime/data_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display_session.h"
#include "realtime/single_satellite.h"
#include "realtime/state.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The fake receive queues of the two ports.
std::deque<int> Received[2];
// Port numbers 0 and 1 index Received directly. fake_getc reads front() without a check, so it
// needs fake_ready to have seen a byte on that port first.
bool fake_ready(screen::Session&, int port) { return !Received[port].empty(); }
int fake_getc(screen::Session&, int port) {
    const int b = Received[port].front();
    Received[port].pop_front();
    return b;
}
// Counts the calls, so a test can check that echo is switched off once per log start.
int EchoOffCalls = 0;
void fake_echo_off(screen::Session&) { ++EchoOffCalls; }

// A port whose device is missing for a number of opens, and that goes
// away once when `GoAway` is set (missing for two opens, then back with
// four new bytes).
int ReopenFailures = 0;
// GoAway asks fake_lost to report a loss on its next call. Away marks that the loss happened, so
// the first reopen that succeeds after it refills port 1.
bool GoAway = false, Away = false;
// Fails while ReopenFailures is above zero, counting it down. A value of 2 makes two reopens fail
// and the third succeed; a large value keeps the device missing for the whole test.
int fake_reopen(screen::Session&, int, std::string& error) {
    if (ReopenFailures > 0) {
        --ReopenFailures;
        error = "Cannot open COM2 (/dev/ttyUSB1): No such file or directory";
        return -1;
    }
    if (Away) {
        Away = false;
        Received[1].assign(4, 'b');
    }
    return 0;
}
// Reports the loss only once, since it clears GoAway at once. It also sets up two failing reopens
// and the refill of four 'b' bytes that comes after them.
bool fake_lost(screen::Session&, int, std::string& message) {
    if (!GoAway) return false;
    GoAway = false;
    Away = true;
    ReopenFailures = 2;
    message = "COM2 (/dev/ttyUSB1) went away: Input/output error";
    return true;
}

// Reads the whole file as bytes; a missing file gives an empty vector.
std::vector<unsigned char> file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DataLogTest : public ::testing::Test {
   protected:
    // Each test runs in a fresh directory named after the process id, made the working directory.
    // The relative log file name then lands there, and no file from an earlier test is seen.
    void SetUp() override {
        load_sample_tables();
        dir = fs::temp_directory_path() / ("kormelin_log_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
        Received[0].clear();
        Received[1].clear();
        EchoOffCalls = 0;
        ReopenFailures = 0;
        GoAway = Away = false;
        // The counters and flags are reset before the fakes are installed, so every test starts
        // with both ports empty and the device present. The fakes go in the order ready, read,
        // echo off, reopen, lost.
        session().realtime.LogSerial = {fake_ready, fake_getc, fake_echo_off, fake_reopen, fake_lost};
    }
    void TearDown() override {
        std::string error;
        // Closes any log that a failing test left open, ignoring the error, before the directory
        // is removed.
        realtime::close_data_log(session(), error);
        session().realtime.LogSerial = {};
        // The old working directory is restored before the directory is removed, so the process
        // does not sit in a removed directory.
        fs::current_path(old);
        fs::remove_all(dir);
    }
    fs::path dir, old;
};

TEST_F(DataLogTest, LoggingPortOfTheSecondPortSetting) {
    struct Case {
        const char* setting;
        int port;
    } cases[] = {{"COM1:9600,N,8,1", 0}, {"COM2:2400,e,7,1", 1}, {"NONE", -1},        {"none", -1},
                 {"NoNe", -1},              {"COM3:9600,N,8,1", 2}, {"2:2400,N,8,1", 1}, {"COM9:9600,N,8,1", -2},
                 {":9600,N,8,1", -2},       {"COM2", -2},           {"", -2}};
    for (const Case& c : cases) {
        // strncpy leaves the last byte zero, so the field is always terminated. COM1 and COM2 give
        // 0 and 1, NONE in any letter case gives -1, COM3 gives 2 and a bare 2 gives 1. An unknown
        // number, a missing number, no colon or an empty field each give -2.
        char field[20] = {};
        std::strncpy(field, c.setting, sizeof field - 1);
        EXPECT_EQ(realtime::logging_port(field, sizeof field), c.port) << c.setting;
    }
}

TEST_F(DataLogTest, AsciiFilterDropsBitSevenAndZeroesControlCodes) {
    struct Case {
        int received, stored;
    } cases[] = {{0x8D, 13}, {27, 0}, {0x41, 0x41}, {0xC1, 0x41}, {8, 8},   {9, 9},     {10, 10}, {11, 11},  {12, 12},
                 {13, 13},   {7, 0},  {14, 0},      {31, 0},      {32, 32}, {126, 126}, {127, 0}, {0xFF, 0}, {0, 0}};
    // Port 1 is opened with the binary flag false, so every byte is filtered. Bit 7 is dropped
    // first: 0x8D becomes 13 and 0xC1 becomes 'A'. Codes 8 to 13 and 32 to 126 are then kept, and
    // any other value, 127 and 0xFF (0x7F once bit 7 is dropped) among them, is stored as 0.
    std::string error;
    ASSERT_EQ(realtime::open_data_log(session(), 1, false, error), 0) << error;
    for (const Case& c : cases) Received[1].push_back(c.received);
    // Eighteen bytes fill no block, so they reach the file only when close writes the partial
    // buffer.
    ASSERT_EQ(realtime::transfer_data_log(session(), error), 0);
    ASSERT_EQ(realtime::close_data_log(session(), error), 0);
    const auto bytes = file_bytes(realtime::LogFileName);
    ASSERT_EQ(bytes.size(), std::size(cases));
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], cases[i].stored) << "received " << cases[i].received;
}

TEST_F(DataLogTest, BinaryLoggingKeepsEveryByte) {
    std::string error;
    ASSERT_EQ(realtime::open_data_log(session(), 0, true, error), 0);
    for (int b = 0; b < 256; ++b) Received[0].push_back(b);
    Received[1].push_back('x');  // the other port is not logged
    ASSERT_EQ(realtime::transfer_data_log(session(), error), 0);
    ASSERT_EQ(realtime::close_data_log(session(), error), 0);
    const auto bytes = file_bytes(realtime::LogFileName);
    ASSERT_EQ(bytes.size(), 256u);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(bytes[static_cast<std::size_t>(b)], b);
    // The byte on port 1 is still queued, because only the opened port is read.
    EXPECT_EQ(Received[1].size(), 1u);
}

// A buffer filled exactly is written at once as one block; bytes beyond the
// block wait in the queue for the next update.
TEST_F(DataLogTest, WholeBlocksOnly) {
    struct Case {
        std::size_t received, written_after_one, queued_after_one;
    } cases[] = {{1023, 0, 0}, {1024, 1024, 0}, {1500, 1024, 476}, {2048, 1024, 1024}};
    for (const Case& c : cases) {
        // The log appends, so each case removes the file first.
        fs::remove(realtime::LogFileName);
        std::string error;
        ASSERT_EQ(realtime::open_data_log(session(), 0, true, error), 0);
        Received[0].assign(c.received, 'a');
        ASSERT_EQ(realtime::transfer_data_log(session(), error), 0);
        EXPECT_EQ(fs::file_size(realtime::LogFileName), c.written_after_one) << c.received;
        EXPECT_EQ(session().realtime.LogState.fill, c.received < 1024 ? c.received : 0u) << c.received;
        EXPECT_EQ(Received[0].size(), c.queued_after_one) << c.received;
        ASSERT_EQ(realtime::close_data_log(session(), error), 0);
        // Close writes what is in the buffer but reads nothing more from the queue, so the file
        // holds the received bytes less those still queued.
        EXPECT_EQ(fs::file_size(realtime::LogFileName), c.received - c.queued_after_one) << c.received;
        Received[0].clear();
    }
}

TEST_F(DataLogTest, EveryStartAppends) {
    std::string error;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(realtime::open_data_log(session(), 0, true, error), 0);
        // Run 0 sends 'aaa' and run 1 sends 'bbb'; the second open must add to the file, not
        // truncate it.
        Received[0].assign(3, 'a' + run);
        realtime::transfer_data_log(session(), error);
        ASSERT_EQ(realtime::close_data_log(session(), error), 0);
    }
    const auto bytes = file_bytes(realtime::LogFileName);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "aaabbb");
}

TEST_F(DataLogTest, AWriteErrorEndsLoggingAndKeepsTheFileClosed) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // /dev/full allows the open but fails every write, so writing the first full block fails.
    fs::create_symlink("/dev/full", realtime::LogFileName);
    std::string error;
    ASSERT_EQ(realtime::open_data_log(session(), 0, true, error), 0);
    Received[0].assign(1024, 'a');
    EXPECT_EQ(realtime::transfer_data_log(session(), error), -1);
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_FALSE(realtime::data_log_open(session()));
}

constexpr int MenuD = 3;
const std::string StartD = "{wait page key}1<Enter>{wait Edit date}<Enter>{wait Subfunctions}";

TEST_F(DataLogTest, OnAndOffAtOnceCreatesAnEmptyFile) {
    data::set_field(data::Qth.comPort1, "COM2:9600,N,8,1");
    run_display(realtime::single_satellite, MenuD,
                StartD + "G{wait Binary or Ascii}<Enter>{sleep 1}{wait G}G{sleep 1}q");
    ASSERT_TRUE(fs::exists(realtime::LogFileName));
    EXPECT_EQ(fs::file_size(realtime::LogFileName), 0u);
    // Echo is switched off once, when logging starts.
    EXPECT_EQ(EchoOffCalls, 1);
    // Once logging stops, row 3 column 78 and row 24 are blank again.
    EXPECT_EQ(screen_text_at(3, 78, 1), " ");
    EXPECT_EQ(screen_text_at(24, 1, 70), std::string(70, ' '));
}

TEST_F(DataLogTest, DisplayLogsWhatArrivesAndWritesTheRestAtTheEnd) {
    data::set_field(data::Qth.comPort1, "COM2:9600,N,8,1");
    // The 1030 alternating bytes are logged as ASCII, so 0x8D is stored as 13 and 27 as 0. One
    // 1024-byte block is written while the display runs, and the last 6 bytes when q ends it.
    for (int i = 0; i < 1030; ++i) Received[1].push_back(i % 2 == 0 ? 0x8D : 27);
    run_display(realtime::single_satellite, MenuD, StartD + "G{wait Binary or Ascii}a<Enter>{sleep 3}q");
    const auto bytes = file_bytes(realtime::LogFileName);
    ASSERT_EQ(bytes.size(), 1030u) << "one block during the run, the rest when the display ended";
    EXPECT_EQ(bytes[0], 13);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_FALSE(session().realtime.DisplayFlags.logging);
}

TEST_F(DataLogTest, NoSecondPortIgnoresG) {
    // With no second port, G does nothing: no file is made and row 24 shows no message.
    data::set_field(data::Qth.comPort1, "NONE");
    run_display(realtime::single_satellite, MenuD, StartD + "G{sleep 1}q");
    EXPECT_FALSE(fs::exists(realtime::LogFileName));
    EXPECT_EQ(screen_text_at(24, 1, 17), std::string(17, ' '));
}

TEST_F(DataLogTest, AFileThatCannotBeOpenedIsReportedAndLoggingStaysOff) {
    data::set_field(data::Qth.comPort1, "COM1:9600,N,8,1");
    // A directory with the log file's name makes the open fail.
    fs::create_directory(realtime::LogFileName);
    run_display(realtime::single_satellite, MenuD,
                StartD + "G{wait Binary or Ascii}b<Enter>{wait cannot be opened}{sleep 1}q");
    EXPECT_EQ(screen_text_at(24, 1, 34), "Data log tmpdata. cannot be opened");
    EXPECT_EQ(screen_text_at(3, 78, 1), " ");
    EXPECT_FALSE(session().realtime.DisplayFlags.logging);
}

// The station names COM3, which has no receive driver: nothing is logged,
// not COM1's bytes either, and the user is told.
TEST_F(DataLogTest, APortWithoutReceiveDriverLogsNothingAndSaysSo) {
    // COM3 is port 2, which has no fake queue. COM1's ten bytes must stay queued, which shows that
    // port 0 was not read in its place.
    data::set_field(data::Qth.comPort1, "COM3:9600,N,8,1");
    Received[0].assign(10, 'a');
    run_display(realtime::single_satellite, MenuD, StartD + "G{wait receive driver}{sleep 2}q");
    EXPECT_EQ(screen_text_at(24, 1, 41), "No data log: COM3 has no receive driver  ");
    EXPECT_FALSE(fs::exists(realtime::LogFileName));
    EXPECT_EQ(screen_text_at(3, 78, 1), " ");
    EXPECT_EQ(Received[0].size(), 10u);
}

// The device missing when G is struck: said, and logging stays off.
TEST_F(DataLogTest, AMissingDeviceIsSaidAndLoggingStaysOff) {
    data::set_field(data::Qth.comPort1, "COM2:9600,N,8,1");
    // Enough failures that every reopen during the run fails.
    ReopenFailures = 1000;
    run_display(realtime::single_satellite, MenuD, StartD + "G{wait No data log}{sleep 1}q");
    EXPECT_EQ(screen_text_at(24, 1, 72), "No data log: Cannot open COM2 (/dev/ttyUSB1): No such file or directory ");
    EXPECT_FALSE(fs::exists(realtime::LogFileName));
    EXPECT_EQ(screen_text_at(3, 78, 1), " ");
    EXPECT_FALSE(session().realtime.DisplayFlags.logging);
}

// "Binary or Ascii? " goes on a clean row: nothing of an old message stays
// after it (the device was missing at the first G and is there at the second).
TEST_F(DataLogTest, TheQuestionClearsAnOldMessage) {
    data::set_field(data::Qth.comPort1, "COM2:9600,N,8,1");
    // One reopen fails: the first G reports the missing device, and the second G opens it and logs
    // the five queued bytes.
    ReopenFailures = 1;
    Received[1].assign(5, 'z');
    run_display(realtime::single_satellite, MenuD,
                StartD + "G{wait No data log}{sleep 1}G{wait Binary or Ascii}b<Enter>{sleep 2}q");
    EXPECT_EQ(screen_text_at(24, 1, 79), std::string(79, ' '));
    EXPECT_EQ(file_bytes(realtime::LogFileName).size(), 5u);
}

// The device goes away while logging: said, logging waits; when it comes
// back the message goes and the bytes that then arrive are logged.
TEST_F(DataLogTest, ADeviceThatGoesAndComesBack) {
    data::set_field(data::Qth.comPort1, "COM2:9600,N,8,1");
    Received[1].assign(3, 'a');
    // The three 'a' bytes are logged before the loss is reported. Two reopens then fail, and the
    // third brings four 'b' bytes, giving aaabbbb.
    GoAway = true;
    run_display(realtime::single_satellite, MenuD,
                StartD + "G{wait Binary or Ascii}b<Enter>{wait Data log waits}{sleep 5}q");
    EXPECT_EQ(screen_text_at(24, 1, 79), std::string(79, ' '));
    const auto bytes = file_bytes(realtime::LogFileName);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "aaabbbb");
}

TEST_F(DataLogTest, WaitingLoggingGoesOnWhenTheDeviceIsBack) {
    std::string error;
    ASSERT_EQ(realtime::open_data_log(session(), 1, true, error), 0);
    GoAway = true;
    std::string news;
    // The first watch reports the loss, its message prefixed by "Data log waits: ". The next two
    // calls meet the two failing reopens and report nothing. The fourth reopens the device, which
    // queues four bytes and clears the message.
    ASSERT_TRUE(realtime::watch_logging_port(session(), news));
    EXPECT_EQ(news, "Data log waits: COM2 (/dev/ttyUSB1) went away: Input/output error");
    EXPECT_FALSE(realtime::watch_logging_port(session(), news)) << "still missing: nothing new";
    EXPECT_FALSE(realtime::watch_logging_port(session(), news));
    ASSERT_TRUE(realtime::watch_logging_port(session(), news));
    EXPECT_EQ(news, "") << "back: the message is cleared";
    ASSERT_EQ(realtime::transfer_data_log(session(), error), 0);
    ASSERT_EQ(realtime::close_data_log(session(), error), 0);
    EXPECT_EQ(file_bytes(realtime::LogFileName).size(), 4u);
}

// A FIFO named "tmpdata." is refused at once with the reason.
TEST_F(DataLogTest, AFifoIsNoLogFile) {
    // mkfifo needs a path that does not exist yet; the fresh directory from SetUp makes sure of
    // that.
    ASSERT_EQ(::mkfifo(realtime::LogFileName, 0644), 0);
    std::string error;
    EXPECT_EQ(realtime::open_data_log(session(), 0, true, error), -1);
    EXPECT_EQ(error, "Data log tmpdata. cannot be opened: Not a regular file");
    EXPECT_FALSE(realtime::data_log_open(session()));
}

}  // namespace
