#include "screen/program_services.h"
#include "shell/startup.h"
#include "editors/element_import.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/element_readers.h"
#include "../shell/connected_session.h"
#include "import_test_support.h"
#include "data/tables.h"

namespace {

using editors_test::count_of;
using editors_test::fixture;
using editors_test::ScratchFiles;
using editors_test::ScriptedConsole;
namespace text = editors::import_text;

int occupied() {
    int n = 0;
    for (const auto& r : data::SatTable) n += !data::is_empty(r);
    return n;
}

int run_import(const std::string& file, int format, int all, const std::string& keys, ScriptedConsole** out = nullptr,
               int slot = 0) {
    static ScriptedConsole* last = nullptr;
    delete last;
    last = new ScriptedConsole(file, keys);
    if (out) *out = last;
    int outcome = editors::import_elements(testing_support::session(), format, all, slot, *last);
    EXPECT_EQ(last->keys_left(), 0u) << "keys left over";
    return outcome;
}

bool same_elements(const data::SatRecord& a, const data::SatRecord& b) {
    return std::strcmp(a.name, b.name) == 0 && a.epoch == b.epoch && a.inclination == b.inclination &&
           a.raan == b.raan && a.eccentricity == b.eccentricity && a.argPerigee == b.argPerigee &&
           a.meanAnomaly == b.meanAnomaly && a.meanMotion == b.meanMotion && a.drag == b.drag &&
           a.orbitRev == b.orbitRev && std::strncmp(a.satId, b.satId, 5) == 0;
}

// Both formats of the same sets, imported into an empty table and written,
// give the same satellites in the same slots.
TEST(ElementImport, BothFormatsGiveTheSameTable) {
    std::vector<data::SatRecord> tables[2];
    const char* files[2] = {"amateur.tle", "amateur.amsat"};
    const int formats[2] = {data::FormatNasa, data::FormatAmsat};
    for (int k = 0; k < 2; ++k) {
        ScratchFiles scratch;
        ScriptedConsole* console = nullptr;
        EXPECT_EQ(run_import(fixture(files[k]), formats[k], 1, "y", &console), editors::ImportWritten);
        EXPECT_EQ(count_of(console->output, text::Added), 114);
        EXPECT_NE(console->output.find(text::WriteAll), std::string::npos);
        EXPECT_TRUE(testing_support::session().editors.KepfileChanged);
        EXPECT_EQ(scratch.satellite_bytes().size(), 44400u);
        EXPECT_EQ(occupied(), 114);  // read back from the written file
        tables[k].assign(data::SatTable.begin(), data::SatTable.end());
    }
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(same_elements(tables[0][i], tables[1][i])) << "slot " << i;
    // An added slot gets a blank first mode character and no frequency text.
    EXPECT_EQ(tables[0][0].modeText[0], ' ');
    EXPECT_EQ(tables[0][0].freqText[0], 0);
}

// The error prompts, exactly, and 'C' going on with the next set on a new
// line (after either prompt).
TEST(ElementImport, BadFilesContinueAfterC) {
    struct Case {
        const char* file;
        int format;
        std::string keys;
        int added, errors;
        std::string first_error;
    } cases[] = {
        {"bad.tle", data::FormatNasa, "cCcCn", 5, 4, std::string("UOSAT 2 (UO-11)") + text::NasaError + "\n"},
        {"bad.amsat", data::FormatAmsat, "cCcn", 5, 3, std::string("UOSAT 2 (UO-11)") + text::AmsatError + "\n"},
    };
    for (const Case& c : cases) {
        ScratchFiles scratch;
        ScriptedConsole* console = nullptr;
        EXPECT_EQ(run_import(fixture(c.file), c.format, 1, c.keys, &console), editors::ImportRefused);
        EXPECT_EQ(count_of(console->output, text::Added), c.added) << c.file;
        EXPECT_EQ(count_of(console->output, c.format == data::FormatNasa ? text::NasaError : text::AmsatError),
                  c.errors);
        EXPECT_NE(console->output.find("OSCAR 7 (AO-7) added\n" + c.first_error + "LUSAT (LO-19) added\n"),
                  std::string::npos)
            << console->output;
        EXPECT_NE(console->output.find(std::string(text::WriteAll) + text::Discarding), std::string::npos);
        EXPECT_EQ(occupied(), 0);  // refused: back to the empty file
    }
}

// Quitting at an error prompt must not leave the half-merged table behind:
// a later writer of the satellite file would store it. The tables go back
// to the files, and the user is told.
TEST(ElementImport, QuittingAtAnErrorDiscardsTheImport) {
    struct Case {
        const char* file;
        int format;
        int mode;
    } cases[] = {{"bad.tle", data::FormatNasa, screen::ImportUpdate},
                 {"bad.amsat", data::FormatAmsat, screen::ImportReloadAll},
                 {"bad.tle", data::FormatNasa, screen::ImportReplace}};
    for (const Case& c : cases) {
        ScratchFiles scratch;
        // The file holds one satellite, UO-11, with an old epoch.
        data::SatRecord old{};
        std::strcpy(old.name, "UOSAT 2 (UO-11)");
        std::strcpy(old.satId, "14781 El.#  999");
        old.epoch = 2458000.5;
        old.meanMotion = 14.0;
        scratch.write_satellites({old});
        auto before = scratch.satellite_bytes();
        shell::load_data_files();
        testing_support::session().editors.ImportMode = c.mode;
        ScriptedConsole* console = nullptr;
        EXPECT_EQ(run_import(fixture(c.file), c.format, 1, "q", &console), editors::ImportAbandoned);
        EXPECT_NE(console->output.find(text::Discarding), std::string::npos);
        EXPECT_EQ(console->output.find("Write changes"), std::string::npos);
        EXPECT_EQ(scratch.satellite_bytes(), before);
        EXPECT_EQ(occupied(), 1);
        EXPECT_STREQ(data::SatTable[0].name, "UOSAT 2 (UO-11)");
        EXPECT_EQ(data::SatTable[0].epoch, 2458000.5);
        EXPECT_EQ(testing_support::session().editors.ImportMode, c.mode == screen::ImportReloadAll ? screen::ImportUpdate : c.mode);
        EXPECT_FALSE(console->cursor_on);
    }
}

// Update, replace and reload-all against the epochs held.
TEST(ElementImport, ModesAndEpochs) {
    struct Case {
        const char* label;
        int mode;
        double held_epoch;       // epoch of OSCAR 7 in the table before the import
        const char* expected;    // message for OSCAR 7
        bool taken;
    } cases[] = {
        {"update same epoch", screen::ImportUpdate, 2458139.42882759, text::NotUpdated, false},
        {"update older epoch", screen::ImportUpdate, 2458100.5, text::Updated, true},
        {"update newer epoch", screen::ImportUpdate, 2458200.5, text::NotUpdated, false},
        {"replace newer epoch", screen::ImportReplace, 2458200.5, text::Updated, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFiles scratch;
        data::SatRecord held{};
        std::strcpy(held.name, "OSCAR 7 (AO-7)");
        std::strcpy(held.satId, "07530 old");
        std::strcpy(held.groups, "AB");
        std::strcpy(held.modeText, "000B128J");
        held.epoch = c.held_epoch;
        held.bahnLat = 12.0;
        held.stabType = 1;
        scratch.write_satellites({held});
        shell::load_data_files();
        testing_support::session().editors.ImportMode = c.mode;
        ScriptedConsole* console = nullptr;
        run_import(fixture("amateur.tle"), data::FormatNasa, 1, "Y", &console);
        EXPECT_NE(console->output.find(std::string("OSCAR 7 (AO-7)") + c.expected), std::string::npos);
        EXPECT_EQ(count_of(console->output, text::Added), 113);
        const data::SatRecord& r = data::SatTable[0];
        EXPECT_EQ(r.epoch, c.taken ? 2458139.42882759 : c.held_epoch);
        EXPECT_STREQ(r.satId, c.taken ? "07530 El.#  999" : "07530 old");
        // Fields the elements do not carry stay.
        EXPECT_STREQ(r.groups, "AB");
        EXPECT_STREQ(r.modeText, "000B128J");
        EXPECT_EQ(r.bahnLat, 12.0);
        EXPECT_EQ(r.stabType, 1);
    }
}

TEST(ElementImport, SecondUpdateChangesNothing) {
    ScratchFiles scratch;
    run_import(fixture("amateur.tle"), data::FormatNasa, 1, "y");
    auto first = scratch.satellite_bytes();
    ScriptedConsole* console = nullptr;
    run_import(fixture("amateur.tle"), data::FormatNasa, 1, "y", &console);
    EXPECT_EQ(count_of(console->output, text::NotUpdated), 114);
    EXPECT_EQ(scratch.satellite_bytes(), first);
}

TEST(ElementImport, TwoSlotsWithOneCatalogNumberAreBothUpdated) {
    ScratchFiles scratch;
    data::SatRecord a{};
    std::strcpy(a.name, "ISS (ZARYA)");
    std::strcpy(a.satId, "25544");
    a.epoch = 2458000.5;
    data::SatRecord gap{};
    data::SatRecord b = a;
    scratch.write_satellites({a, gap, b});
    shell::load_data_files();
    ScriptedConsole* console = nullptr;
    run_import(fixture("mixed.tle"), data::FormatNasa, 1, "y", &console);
    EXPECT_EQ(count_of(console->output, "ISS (ZARYA) updated\n"), 2);
    EXPECT_EQ(data::SatTable[0].epoch, 2458139.39808844);
    EXPECT_EQ(data::SatTable[2].epoch, 2458139.39808844);
    // The first new set fills the gap at slot 1.
    EXPECT_STREQ(data::SatTable[1].name, "OSCAR 7 (AO-7)");
}

// A file of 250 sets keeps the first 200 that fit; a later set for an added
// satellite still updates it; the rest are dropped silently.
TEST(ElementImport, ReloadAllKeepsTheFirst200) {
    ScratchFiles scratch;
    std::ifstream in(fixture("all.tle"));
    std::string line, text;
    for (int i = 0; i < 250 * 3 && std::getline(in, line); ++i) text += line + "\n";
    // A later element set of the first satellite: epoch moved by one day.
    std::ifstream again(fixture("all.tle"));
    std::string name, l1, l2;
    std::getline(again, name);
    std::getline(again, l1);
    std::getline(again, l2);
    std::string day = l1.substr(20, 3);
    l1.replace(20, 3, std::to_string(std::stoi(day) + 1).insert(0, 3 - std::to_string(std::stoi(day) + 1).size(), '0'));
    l1[68] = static_cast<char>('0' + data::nasa_check_sum(l1.c_str()));
    text += name + "\n" + l1 + "\n" + l2 + "\n";
    std::string path = scratch.path("many.tle");
    std::ofstream(path) << text;

    // The table is full of other satellites first: reload-all empties it.
    std::vector<data::SatRecord> full(200);
    for (int i = 0; i < 200; ++i) {
        std::snprintf(full[i].name, sizeof full[i].name, "OLD %d", i);
        std::snprintf(full[i].satId, sizeof full[i].satId, "9%04d", i);
    }
    scratch.write_satellites(full);
    shell::load_data_files();
    testing_support::session().editors.ImportMode = screen::ImportReloadAll;
    ScriptedConsole* console = nullptr;
    run_import(path, data::FormatNasa, 1, "y", &console);
    EXPECT_EQ(count_of(console->output, text::Added), 200);
    EXPECT_EQ(count_of(console->output, text::Updated), 1);
    EXPECT_EQ(occupied(), 200);
    EXPECT_EQ(testing_support::session().editors.ImportMode, screen::ImportUpdate);
    for (const auto& r : data::SatTable) EXPECT_NE(std::strncmp(r.name, "OLD", 3), 0);
}

// The name question: O overwrites, K keeps, S skips (either case).
TEST(ElementImport, NameConflictQuestion) {
    struct Case {
        char key;
        const char* name_after;
        bool taken;
    } cases[] = {{'O', "ISS", true}, {'k', "ISS (ZARYA)", true}, {'K', "ISS (ZARYA)", true},
                 {'x', "ISS (ZARYA)", true}, {'S', "ISS (ZARYA)", false}, {'s', "ISS (ZARYA)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ScratchFiles scratch;
        data::SatRecord held{};
        std::strcpy(held.name, "ISS (ZARYA)");
        std::strcpy(held.satId, "25544 El.#  999");
        held.epoch = 2458000.5;
        scratch.write_satellites({held});
        shell::load_data_files();
        // Single satellite import of slot 0 from the nickname file.
        ScriptedConsole* console = nullptr;
        std::string keys = std::string(1, c.key) + "y";
        run_import(fixture("amateur_nick.tle"), data::FormatNasa, 0, keys, &console, 0);
        std::string question = std::string("ISS") + text::NameQuestion;
        EXPECT_NE(console->output.find(question + (c.taken ? std::string("\nISS updated\n") : "ISS not updated\n") +
                                       text::WriteOne),
                  std::string::npos)
            << console->output;
        EXPECT_STREQ(data::SatTable[0].name, c.name_after);
        EXPECT_EQ(data::SatTable[0].epoch, c.taken ? 2458139.39808844 : 2458000.5);
        EXPECT_EQ(occupied(), 1);  // one satellite: nothing added
    }
}

TEST(ElementImport, SingleSatelliteWithoutMatchReachesTheEnd) {
    ScratchFiles scratch;
    data::SatRecord held{};
    std::strcpy(held.name, "NOT THERE");
    std::strcpy(held.satId, "99999");
    scratch.write_satellites({held});
    shell::load_data_files();
    ScriptedConsole* console = nullptr;
    EXPECT_EQ(run_import(fixture("amateur.tle"), data::FormatNasa, 0, "n", &console), editors::ImportRefused);
    EXPECT_EQ(console->output.find("updated"), std::string::npos);
    EXPECT_EQ(console->output.find("added"), std::string::npos);
    EXPECT_NE(console->output.find(text::WriteOne), std::string::npos);
}

TEST(ElementImport, UnreadableFileChangesNothing) {
    ScratchFiles scratch;
    testing_support::session().editors.ImportMode = screen::ImportReloadAll;
    ScriptedConsole* console = nullptr;
    EXPECT_EQ(run_import(scratch.path("no-such-file"), data::FormatNasa, 1, " ", &console), editors::ImportNoFile);
    EXPECT_EQ(console->output,
              std::string("<clear>") + text::FilePrompt + "\n" + text::OpenFailed + ": No such file or directory\n");
    EXPECT_EQ(testing_support::session().editors.ImportMode, screen::ImportUpdate);
}

// A refused write or a failed one leaves exactly the file's satellites, also
// when the file is shorter than the table (slots beyond it come back empty).
TEST(ElementImport, RefusedAndFailedWritesRestoreTheFile) {
    struct Case {
        const char* label;
        std::string keys;
        bool break_write;
        int outcome;
    } cases[] = {{"refused", "n", false, editors::ImportRefused},
                 {"write fails", "yx", true, editors::ImportWriteFailed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFiles scratch;
        data::SatRecord held{};
        std::strcpy(held.name, "KEEP ME");
        std::strcpy(held.satId, "11111");
        scratch.write_satellites({held});  // one record: a short file
        auto before = scratch.satellite_bytes();
        shell::load_data_files();
        // The atomic write fails as on a full disk.
        ScriptedConsole* console = nullptr;
        {
            std::optional<editors_test::FailingWrites> failing;
            if (c.break_write) failing.emplace();
            EXPECT_EQ(run_import(fixture("amateur.tle"), data::FormatNasa, 1, c.keys, &console), c.outcome);
        }
        EXPECT_EQ(scratch.satellite_bytes(), before);
        EXPECT_EQ(occupied(), 1);
        EXPECT_STREQ(data::SatTable[0].name, "KEEP ME");
        if (c.break_write) {
            EXPECT_NE(console->output.find(std::string(text::WriteFailed) + data::SatFileName + ": "),
                      std::string::npos);
            EXPECT_NE(console->output.find(text::WriteFailedEnd), std::string::npos);
            EXPECT_FALSE(testing_support::session().editors.KepfileChanged);
        }
    }
}

// Two-line sets written for a case, check digits computed.
std::string with_check_digit(std::string line) {
    line.resize(68, ' ');
    int sum = 0;
    for (char c : line) sum += c == '-' ? 1 : (c >= '0' && c <= '9' ? c - '0' : 0);
    return line + static_cast<char>('0' + sum % 10);
}

std::string two_line_set(const std::string& name, const std::string& inclination, const std::string& mean_motion,
                         const char* end = "\n", const char* catalog = "25544") {
    const std::string line1 = with_check_digit(std::string("1 ") + catalog +
                                               "U 98067A   18021.50000000  .00001000  00000-0  23000-4 0  999");
    char line2[80];
    std::snprintf(line2, sizeof line2, "2 %5s %8s 100.0000 0005000  90.0000 270.0000 %11s    1", catalog,
                  inclination.c_str(), mean_motion.c_str());
    return name + end + line1 + end + with_check_digit(line2) + end;
}

std::string write_text(const ScratchFiles& scratch, const std::string& text) {
    const std::string file = scratch.path("sets.txt");
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// Sets the orbit model cannot use, or without a name, are refused with a
// message naming the value; 'C' goes on with the next set, and nothing
// refused is stored or reported as added.
TEST(ElementImport, HostileSetsAreRefusedAndCGoesOn) {
    struct Case {
        const char* name;
        std::string set;
        std::string message;
    } cases[] = {
        {"BlankName", two_line_set("", "51.6400", "15.50000000"),
         "\nNo satellite name in the set of catalog number 25544"},
        {"BlanksForName", two_line_set("        ", "51.6400", "15.50000000"),
         "\nNo satellite name in the set of catalog number 25544"},
        {"NegativeMeanMotion", two_line_set("NEG", "51.6400", "-15.5000000"), "NEG\nerror in Mean Motion: -15.5"},
        {"ZeroMeanMotion", two_line_set("ZERO", "51.6400", "0.00000000"), "ZERO\nerror in Mean Motion: 0"},
        {"FastMeanMotion", two_line_set("FAST", "51.6400", "17.60000000"), "FAST\nerror in Mean Motion: 17.6"},
        {"Inclination", two_line_set("TILT", "400.0000", "15.50000000"), "TILT\nerror in inclination: 400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFiles scratch;
        const std::string file =
            write_text(scratch, c.set + two_line_set("GOOD", "51.6400", "15.50000000", "\n", "11111"));
        ScriptedConsole* console = nullptr;
        EXPECT_EQ(run_import(file, data::FormatNasa, 1, "cy", &console), editors::ImportWritten);
        EXPECT_NE(console->output.find(c.message + text::BadSetEnd + "\nGOOD added\n"), std::string::npos)
            << console->output;
        EXPECT_EQ(count_of(console->output, text::Added), 1);
        EXPECT_EQ(occupied(), 1);
        EXPECT_STREQ(data::SatTable[0].name, "GOOD");
    }
}

// The AMSAT format can state what the two-line one cannot: an eccentricity
// of 1 or more.
TEST(ElementImport, EccentricityOfOneIsRefused) {
    ScratchFiles scratch;
    const std::string set =
        "Satellite: OPEN\nCatalog number: 99999\nEpoch time:      18021.50000000\nElement set:  1\n"
        "Inclination:     51.6400 deg\nRA of node:      100.0000 deg\nEccentricity:   1.5000000\n"
        "Arg of perigee:  90.0000 deg\nMean anomaly:    270.0000 deg\nMean motion:  15.50000000 rev/day\n"
        "Decay rate:      1.0e-05 rev/day^2\nEpoch rev:       1\n";
    ScriptedConsole* console = nullptr;
    EXPECT_EQ(run_import(write_text(scratch, set), data::FormatAmsat, 1, "q", &console), editors::ImportAbandoned);
    EXPECT_NE(console->output.find(std::string("OPEN\nerror in eccentricity: 1.5") + text::BadSetEnd + text::Discarding),
              std::string::npos)
        << console->output;
    EXPECT_EQ(occupied(), 0);
}

// A blank name with the catalog number of a held satellite and the answer O
// used to empty the slot after " updated": the set is refused instead.
TEST(ElementImport, BlankNameNeverEmptiesAHeldSlot) {
    ScratchFiles scratch;
    data::SatRecord held{};
    std::strcpy(held.name, "ISS (ZARYA)");
    std::strcpy(held.satId, "25544 El.#  999");
    held.epoch = 2458000.5;
    held.meanMotion = 15.5;
    scratch.write_satellites({held});
    shell::load_data_files();
    ScriptedConsole* console = nullptr;
    EXPECT_EQ(run_import(write_text(scratch, two_line_set("", "51.6400", "15.50000000")), data::FormatNasa, 0, "cy",
                         &console, 0),
              editors::ImportWritten);
    EXPECT_EQ(console->output.find("updated"), std::string::npos) << console->output;
    EXPECT_STREQ(data::SatTable[0].name, "ISS (ZARYA)");
    EXPECT_EQ(data::SatTable[0].epoch, 2458000.5);
}

// Line ends: LF, CRLF and a lone CR (old Macintosh files) all read the same
// sets; slow orbits below 0.5 rev/day that real catalogues hold are kept.
TEST(ElementImport, EveryLineEndAndSlowOrbits) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(end[0] == '\r' ? (end[1] ? "CRLF" : "CR") : "LF");
        ScratchFiles scratch;
        const std::string text = two_line_set("ISS", "51.6400", "15.50000000", end) +
                                 two_line_set("SLOW", "63.4000", "0.37500000", end, "22222");
        ScriptedConsole* console = nullptr;
        EXPECT_EQ(run_import(write_text(scratch, text), data::FormatNasa, 1, "y", &console), editors::ImportWritten);
        EXPECT_EQ(count_of(console->output, text::Added), 2) << console->output;
        EXPECT_STREQ(data::SatTable[0].name, "ISS");
        EXPECT_STREQ(data::SatTable[1].name, "SLOW");
        EXPECT_EQ(data::SatTable[1].meanMotion, 0.375);
    }
}

}  // namespace
