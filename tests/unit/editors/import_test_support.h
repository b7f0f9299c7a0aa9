// Test helpers for the element readers and the import: a scripted console
// and a scratch directory holding the three data files.
#pragma once

#include <csignal>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "editors/element_import.h"
#include "data/records.h"

namespace editors_test {

// While it lives, a file write beyond 10 bytes fails (EFBIG), for the
// superuser too: a save then fails as on a full disk.
class FailingWrites {
public:
    FailingWrites() {
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = 10;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FailingWrites() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

std::string fixture(const char* name);

// Keys are answered from a script; running out of keys is a test failure.
class ScriptedConsole final : public editors::ImportConsole {
public:
    ScriptedConsole(std::string file_name, std::string keys) : file_name_(std::move(file_name)), keys_(keys.begin(), keys.end()) {}
    void clear() override { output += "<clear>"; }
    void show(const std::string& text) override { output += text; }
    std::string read_line(const char* prompt) override {
        output += prompt;
        return file_name_;
    }
    int read_key() override;
    void cursor(bool on) override { cursor_on = on; }

    std::string output;
    bool cursor_on = false;
    bool ran_out = false;
    std::size_t keys_left() const { return keys_.size(); }

private:
    std::string file_name_;
    std::deque<char> keys_;
};

// A scratch directory with empty station and city files and a satellite
// file; the shell's file names point into it.
class ScratchFiles {
public:
    ScratchFiles();
    ~ScratchFiles();
    std::string path(const char* name) const { return dir_ + "/" + name; }
    void write_satellites(const std::vector<data::SatRecord>& records) const;
    std::vector<unsigned char> satellite_bytes() const;

private:
    std::string dir_;
};

// Reads every set of a file with a reader; results and records in order.
struct ReadOutcome {
    std::vector<int> results;
    std::vector<data::SatRecord> sets;  // those read with result 0
    std::vector<std::string> names;      // name of every set with result 0, -1 or -3
};
ReadOutcome read_all_sets(const std::string& path, int format);

// Count of non-overlapping occurrences.
int count_of(const std::string& text, const std::string& what);

}  // namespace editors_test
