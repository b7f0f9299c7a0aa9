/*
 * Tests the satellite menu operations on the shared tables. These are finding the slots counted as
 * decayed at a given Julian date, clearing them, squeezing occupied slots to the front of the
 * satellite and city tables, and swapping two slots. Each test first builds a ScratchFiles, so the
 * tables start reset and are reset again afterwards. Records are compared through data::encode, so
 * a moved slot must match its source byte for byte, including bytes the editor never shows.
 */
#include "editors/kep_editor_menu.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/element_readers.h"
#include "import_test_support.h"
#include "data/tables.h"

namespace {

using editors_test::fixture;
using editors_test::ScratchFiles;

// Names of the given slots, in the given order.
std::vector<std::string> names_of(const std::vector<int>& slots) {
    std::vector<std::string> names;
    for (int s : slots) names.emplace_back(data::SatTable[static_cast<std::size_t>(s)].name);
    return names;
}

// At 2018-01-21 00:00 UTC IRIDIUM 6 (35.7 rev/day) and OSNSAT (18.75) are
// above 17.5; TIANGONG 1 (16.0) is not.
TEST(KepEditorMenu, DecayedAtAFixedInstant) {
    ScratchFiles scratch;
    auto sets = editors_test::read_all_sets(fixture("mixed.tle"), data::FormatNasa);
    ASSERT_EQ(sets.sets.size(), 26u);
    // Sets go into slots 3 to 28, so slots 0 to 2 stay empty and must not be reported.
    for (std::size_t i = 0; i < sets.sets.size(); ++i) data::SatTable[i + 3] = sets.sets[i];
    // 2458139.5 is the Julian date of the 2018-01-21 00:00 UTC instant named above.
    auto decayed = editors::find_decayed_slots(2458139.5);
    EXPECT_EQ(names_of(decayed), (std::vector<std::string>{"OSNSAT", "IRIDIUM 6 [-]"}));
    // Removal empties each found slot and sets its status to StatusUnknown, so a second search
    // finds nothing.
    editors::remove_slots(decayed);
    for (int s : decayed) {
        EXPECT_TRUE(data::is_empty(data::SatTable[static_cast<std::size_t>(s)]));
        EXPECT_EQ(data::SatStatus[static_cast<std::size_t>(s)], data::StatusUnknown);
    }
    EXPECT_TRUE(editors::find_decayed_slots(2458139.5).empty());
}

// Exactly 17.5 rev/day is not decayed.
TEST(KepEditorMenu, ThresholdIsExclusive) {
    ScratchFiles scratch;
    data::SatRecord r{};
    std::strcpy(r.name, "EXACT");
    r.epoch = 2458139.5;
    r.meanMotion = 17.5;
    r.eccentricity = 0.001;
    data::SatTable[0] = r;
    r.meanMotion = 17.5000001;
    std::strcpy(r.name, "ABOVE");
    data::SatTable[1] = r;
    // Slot 0, at exactly 17.5, is left out and slot 1 just above it is found. The empty slots are
    // not reported.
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
        // An empty list stands for all 200 slots, and {-1} stands for none.
        std::vector<int> slots = c.occupied;
        if (slots.empty())
            for (int i = 0; i < 200; ++i) slots.push_back(i);
        if (slots == std::vector<int>{-1}) slots.clear();
        for (int i = 0; i < 200; ++i) {
            // Every slot, empty or not, gets a groups text and StatusAbove. The test can then see
            // which bytes a squeeze carries along and that every status is reset.
            std::snprintf(data::SatTable[i].groups, 8, "g%d", i);  // old bytes of every slot
            data::SatStatus[i] = data::StatusAbove;
        }
        for (int s : slots) std::snprintf(data::SatTable[s].name, 16, "SAT %d", s);
        auto before = data::SatTable;
        editors::squeeze_satellites();
        for (std::size_t k = 0; k < slots.size(); ++k) {
            // The k-th occupied slot in ascending order must land in slot k, byte for byte; e.g.
            // in the scattered case, slots 3, 50, 51 and 199 move to slots 0 to 3.
            EXPECT_EQ(data::encode(data::SatTable[k]), data::encode(before[slots[k]]));
        }
        for (std::size_t k = slots.size(); k < 200; ++k) EXPECT_TRUE(data::is_empty(data::SatTable[k]));
        for (auto s : data::SatStatus) EXPECT_EQ(s, data::StatusUnknown);
        // A slot left behind keeps its former occupant's bytes but the first.
        if (slots == std::vector<int>{199}) {
            EXPECT_STREQ(data::SatTable[199].groups, "g199");
            EXPECT_STREQ(data::SatTable[199].name + 1, "AT 199");
        }
    }
}

TEST(KepEditorMenu, SqueezeCities) {
    ScratchFiles scratch;
    std::strcpy(data::CityTable[10].name, "LONDON");
    std::strcpy(data::CityTable[99].name, "TOKYO");
    // LONDON from slot 10 and TOKYO from slot 99 move to slots 0 and 1 in order. The other 98 city
    // slots are empty, and every city status is reset.
    editors::squeeze_cities();
    EXPECT_STREQ(data::CityTable[0].name, "LONDON");
    EXPECT_STREQ(data::CityTable[1].name, "TOKYO");
    for (int i = 2; i < 100; ++i) EXPECT_TRUE(data::is_empty(data::CityTable[i]));
    for (auto s : data::CityStatus) EXPECT_EQ(s, data::StatusUnknown);
}

TEST(KepEditorMenu, SwapWholeRecords) {
    ScratchFiles scratch;
    std::strcpy(data::SatTable[2].name, "TWO");
    data::SatTable[2].inclination = 2.0;
    std::strcpy(data::SatTable[7].groups, "Z");  // an empty slot with old bytes
    auto before = data::SatTable;
    // Whole records swap, including the leftover groups byte of empty slot 7. Swapping a slot with
    // itself leaves it as it was.
    editors::swap_slots(2, 7);
    EXPECT_EQ(data::encode(data::SatTable[7]), data::encode(before[2]));
    EXPECT_EQ(data::encode(data::SatTable[2]), data::encode(before[7]));
    editors::swap_slots(4, 4);
    EXPECT_EQ(data::encode(data::SatTable[4]), data::encode(before[4]));
}

}  // namespace
