#include "editors/kep_editor_menu.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/element_readers.h"
#include "import_test_support.h"
#include "shell/tables.h"

namespace {

using editors_test::fixture;
using editors_test::ScratchFiles;

std::vector<std::string> names_of(const std::vector<int>& slots) {
    std::vector<std::string> names;
    for (int s : slots) names.emplace_back(shell::SatTable[static_cast<std::size_t>(s)].name);
    return names;
}

// At 2018-01-21 00:00 UTC IRIDIUM 6 (35.7 rev/day) and OSNSAT (18.75) are
// above 17.5; TIANGONG 1 (16.0) is not.
TEST(KepEditorMenu, DecayedAtAFixedInstant) {
    ScratchFiles scratch;
    auto sets = editors_test::read_all_sets(fixture("mixed.tle"), editors::FormatNasa);
    ASSERT_EQ(sets.sets.size(), 26u);
    for (std::size_t i = 0; i < sets.sets.size(); ++i) shell::SatTable[i + 3] = sets.sets[i];
    auto decayed = editors::find_decayed_slots(2458139.5);
    EXPECT_EQ(names_of(decayed), (std::vector<std::string>{"OSNSAT", "IRIDIUM 6 [-]"}));
    editors::remove_slots(decayed);
    for (int s : decayed) {
        EXPECT_TRUE(shell::is_empty(shell::SatTable[static_cast<std::size_t>(s)]));
        EXPECT_EQ(shell::SatStatus[static_cast<std::size_t>(s)], shell::StatusUnknown);
    }
    EXPECT_TRUE(editors::find_decayed_slots(2458139.5).empty());
}

// Exactly 17.5 rev/day is not decayed.
TEST(KepEditorMenu, ThresholdIsExclusive) {
    ScratchFiles scratch;
    shell::SatRecord r{};
    std::strcpy(r.name, "EXACT");
    r.epoch = 2458139.5;
    r.meanMotion = 17.5;
    r.eccentricity = 0.001;
    shell::SatTable[0] = r;
    r.meanMotion = 17.5000001;
    std::strcpy(r.name, "ABOVE");
    shell::SatTable[1] = r;
    EXPECT_EQ(editors::find_decayed_slots(2458139.5), std::vector<int>{1});
}

TEST(KepEditorMenu, Squeeze) {
    struct Case {
        const char* label;
        std::vector<int> occupied;
    } cases[] = {{"full table", {}}, {"only slot 200", {199}}, {"scattered", {3, 50, 51, 199}}, {"none", {-1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFiles scratch;
        std::vector<int> slots = c.occupied;
        if (slots.empty())
            for (int i = 0; i < 200; ++i) slots.push_back(i);
        if (slots == std::vector<int>{-1}) slots.clear();
        for (int i = 0; i < 200; ++i) {
            std::snprintf(shell::SatTable[i].groups, 8, "g%d", i);  // old bytes of every slot
            shell::SatStatus[i] = shell::StatusAbove;
        }
        for (int s : slots) std::snprintf(shell::SatTable[s].name, 16, "SAT %d", s);
        auto before = shell::SatTable;
        editors::squeeze_satellites();
        for (std::size_t k = 0; k < slots.size(); ++k) {
            EXPECT_EQ(shell::encode(shell::SatTable[k]), shell::encode(before[slots[k]]));
        }
        for (std::size_t k = slots.size(); k < 200; ++k) EXPECT_TRUE(shell::is_empty(shell::SatTable[k]));
        for (auto s : shell::SatStatus) EXPECT_EQ(s, shell::StatusUnknown);
        // A slot left behind keeps its former occupant's bytes but the first.
        if (slots == std::vector<int>{199}) {
            EXPECT_STREQ(shell::SatTable[199].groups, "g199");
            EXPECT_STREQ(shell::SatTable[199].name + 1, "AT 199");
        }
    }
}

TEST(KepEditorMenu, SqueezeCities) {
    ScratchFiles scratch;
    std::strcpy(shell::CityTable[10].name, "LONDON");
    std::strcpy(shell::CityTable[99].name, "TOKYO");
    editors::squeeze_cities();
    EXPECT_STREQ(shell::CityTable[0].name, "LONDON");
    EXPECT_STREQ(shell::CityTable[1].name, "TOKYO");
    for (int i = 2; i < 100; ++i) EXPECT_TRUE(shell::is_empty(shell::CityTable[i]));
    for (auto s : shell::CityStatus) EXPECT_EQ(s, shell::StatusUnknown);
}

TEST(KepEditorMenu, SwapWholeRecords) {
    ScratchFiles scratch;
    std::strcpy(shell::SatTable[2].name, "TWO");
    shell::SatTable[2].inclination = 2.0;
    std::strcpy(shell::SatTable[7].groups, "Z");  // an empty slot with old bytes
    auto before = shell::SatTable;
    editors::swap_slots(2, 7);
    EXPECT_EQ(shell::encode(shell::SatTable[7]), shell::encode(before[2]));
    EXPECT_EQ(shell::encode(shell::SatTable[2]), shell::encode(before[7]));
    editors::swap_slots(4, 4);
    EXPECT_EQ(shell::encode(shell::SatTable[4]), shell::encode(before[4]));
}

}  // namespace
