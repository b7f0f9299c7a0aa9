/*
 * Implements the editor test helpers. It builds fixture paths under KORMELIN_FIXTURES and provides
 * a console that answers keys from a script. It sets up a scratch directory whose three empty data
 * files the shell's file-name fields point at, and a loop that reads every element set of a file.
 * ScratchFiles resets the shared tables and the session's editor state both when built and when
 * destroyed, so one test's data does not carry into the next.
 */
#include "import_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "data/element_readers.h"
#include "../shell/connected_session.h"
#include "data/tables.h"

namespace editors_test {

// KORMELIN_FIXTURES is a macro, so the fixture directory is fixed when this file is compiled.
std::string fixture(const char* name) { return std::string(KORMELIN_FIXTURES) + "/" + name; }

int ScriptedConsole::read_key() {
    if (keys_.empty()) {
        ran_out = true;
        ADD_FAILURE() << "the key script ran out; output so far:\n" << output;
        // An empty script is a failure: it is reported with the console output so far, and ran_out
        // is set. The caller still receives the key 'Q'.
        return 'Q';
    }
    char c = keys_.front();
    keys_.pop_front();
    // Cast through unsigned char so a byte above 127 comes back as 128 to 255, not as a negative
    // number.
    return static_cast<unsigned char>(c);
}

ScratchFiles::ScratchFiles() {
    char templ[] = "/tmp/kormelin-editors-XXXXXX";
    // mkdtemp replaces the six X's with a unique suffix, creates the directory and writes the
    // resulting name into templ, which made then points at.
    char* made = mkdtemp(templ);
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    dir_ = made ? made : "/tmp";
    // The shared tables and the editor state are reset to defaults first; the three file-name
    // fields are set after that.
    data::reset_tables();
    testing_support::session().editors = {};
    data::set_field(data::SatFileName, path("kepfile").c_str());
    data::set_field(data::QthFileName, path("qthfile").c_str());
    data::set_field(data::CityFileName, path("cityfile").c_str());
    // Temporary ofstreams create each data file empty, truncating anything already there.
    std::ofstream(path("qthfile"), std::ios::binary);
    std::ofstream(path("cityfile"), std::ios::binary);
    std::ofstream(path("kepfile"), std::ios::binary);
}

ScratchFiles::~ScratchFiles() {
    std::error_code ignored;
    // The error_code overload reports a failure through ignored instead of throwing from the
    // destructor.
    std::filesystem::remove_all(dir_, ignored);
    data::reset_tables();
    testing_support::session().editors = {};
}

// Truncates the satellite file and writes each record's encoded bytes back to back, in vector
// order. The record at index i is therefore the i-th in the file.
void ScratchFiles::write_satellites(const std::vector<data::SatRecord>& records) const {
    std::ofstream out(path("kepfile"), std::ios::binary | std::ios::trunc);
    for (const data::SatRecord& r : records) {
        auto bytes = data::encode(r);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

// Reads the whole satellite file back for byte-by-byte comparison.
std::vector<unsigned char> ScratchFiles::satellite_bytes() const {
    std::ifstream in(path("kepfile"), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Calls read_element_set until EndOfInput. NotSetStart results are skipped without a trace, and
// every other result is recorded. Every result except EndOfInput adds the record's name, even when
// the set failed, and only SetRead adds the record itself. A file that cannot be opened is a test
// failure and yields an empty outcome. The guard caps the loop at 100000 calls.
ReadOutcome read_all_sets(const std::string& path, int format) {
    ReadOutcome outcome;
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return outcome;
    }
    for (int guard = 0; guard < 100000; ++guard) {
        // A fresh value-initialised record for each call, so a failed set cannot keep fields from
        // the one before.
        data::SatRecord set{};
        int result = data::read_element_set(format, in, set);
        if (result == data::NotSetStart) continue;
        outcome.results.push_back(result);
        if (result == data::EndOfInput) break;
        outcome.names.emplace_back(set.name);
        if (result == data::SetRead) outcome.sets.push_back(set);
    }
    std::fclose(in);
    return outcome;
}

int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    // Each search resumes after the end of the last match, so "aa" counts 2 in "aaaa", not 3.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace editors_test
