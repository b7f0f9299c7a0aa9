#include "data/element_merge.h"

#include <gtest/gtest.h>

namespace data {
namespace {

SatRecord set_of(const char* name, const char* sat_id, double epoch) {
    SatRecord r{};
    set_field(r.name, name);
    set_field(r.satId, sat_id);
    r.epoch = epoch;
    r.meanMotion = 15.0;
    return r;
}

// Answers every name question the same way and keeps what it was told.
class Recorder final : public MergeListener {
public:
    explicit Recorder(Answer answer) : answer_(answer) {}
    Answer name_conflict(const std::string& name) override {
        events += "?" + name + ";";
        return answer_;
    }
    void merged(Event event, const std::string& name, bool asked) override {
        static const char* const words[] = {"updated", "not-updated", "skipped", "added", "full"};
        events += std::string(words[event]) + (asked ? "!" : "") + ":" + name + ";";
    }
    std::string events;

private:
    Answer answer_;
};

TEST(SameSatellite, WholeNumbersNotFiveCharacters) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const Case& c : {Case{"148493 El.# 1", "148494 El.# 1", false}, Case{"148493", "E8493 El.#  12", true},
                          Case{"00005 El.# 999", "5 El.# 1", true}, Case{"25544 El.#  999", "25544", true},
                          Case{"123456789 El.# 1", "12345", false}, Case{"OSCAR", "OSCAR 7", true},
                          Case{"OSCAR", "25544", false}}) {
        EXPECT_EQ(same_satellite(set_of("X", c.a, 0), set_of("X", c.b, 0)), c.same) << c.a << " / " << c.b;
    }
}

TEST(MergeElementSet, UpdateAddKeepNameAndFullTable) {
    SatSlotTable table{};
    table[0] = set_of("MINE", "148493 El.#    1", 100.0);
    set_field(table[0].groups, "AB");
    Recorder keep(MergeListener::KeepOld);
    // A later set of the same number under another name: elements taken, the name and groups kept.
    merge_element_set(table, set_of("THEIRS", "148493 El.#    2", 101.0), true, 0, false, keep);
    EXPECT_STREQ(table[0].name, "MINE");
    EXPECT_STREQ(table[0].groups, "AB");
    EXPECT_EQ(table[0].epoch, 101.0);
    // An older one is not taken; a neighbour number is a new satellite.
    merge_element_set(table, set_of("MINE", "148493 El.#    0", 99.0), true, 0, false, keep);
    merge_element_set(table, set_of("NEXT", "148494 El.#    1", 50.0), true, 0, false, keep);
    EXPECT_EQ(table[0].epoch, 101.0);
    EXPECT_STREQ(table[1].name, "NEXT");
    EXPECT_EQ(keep.events, "?THEIRS;updated!:THEIRS;not-updated:MINE;added:NEXT;");
    // Replace takes an older set too.
    Recorder quiet(MergeListener::KeepOld);
    merge_element_set(table, set_of("MINE", "148493 El.#    0", 99.0), true, 0, true, quiet);
    EXPECT_EQ(table[0].epoch, 99.0);
    // With every slot taken a new set is left out, and said so.
    for (std::size_t i = 2; i < table.size(); ++i) table[i] = set_of("FILL", "1", 1.0);
    Recorder full(MergeListener::KeepOld);
    merge_element_set(table, set_of("LATE", "200000", 1.0), true, 0, false, full);
    EXPECT_EQ(full.events, "full:LATE;");
}

TEST(CompanionRows, FollowTheTableByNumberAndEpoch) {
    SatSlotTable table{};
    table[0] = set_of("A", "25544 El.#  999", 2460000.5);
    table[1] = set_of("B", "148493", 2460001.5);
    table[2] = set_of("C", "7530", 2460002.5);
    OmmRecord a_old, a_new, b_stale, c_old;
    a_old.noradCatId = a_new.noradCatId = 25544;
    a_old.epoch = 2459990.5;
    a_new.epoch = 2460000.5;
    a_new.bstar = 2e-4;
    b_stale.noradCatId = 148493;
    b_stale.epoch = 2460000.0;  // another set than the record's
    c_old.noradCatId = 7530;
    c_old.epoch = 2460002.5;
    const std::vector<OmmRecord> rows = companion_rows(table, {a_old, b_stale, c_old}, {a_new});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].noradCatId, 7530);  // kept from the old companion
    EXPECT_EQ(rows[1].noradCatId, 25544);
    EXPECT_EQ(rows[1].bstar, 2e-4);  // the fresh set
}

// Three slots of one satellite at three epochs (an old set kept beside
// the current one) each keep their own full set and B*.
TEST(CompanionRows, KeepEverySetOfOneSatellite) {
    SatSlotTable table{};
    std::vector<OmmRecord> fresh;
    for (int i = 0; i < 3; ++i) {
        table[static_cast<std::size_t>(i)] = set_of("ISS", "25544", 2460000.5 + i);
        OmmRecord full;
        full.noradCatId = 25544;
        full.epoch = 2460000.5 + i;
        full.bstar = 1e-5 * (i + 1);
        fresh.push_back(full);
    }
    const std::vector<OmmRecord> rows = companion_rows(table, {}, fresh);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const OmmRecord* row = find_companion_record(rows, 25544, 2460000.5 + i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->bstar, 1e-5 * (i + 1));
    }
}

}  // namespace
}  // namespace data
