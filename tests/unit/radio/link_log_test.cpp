// The links' trace (radio::log_link, KORMELIN_LINK_LOG): each line carries
// the display clock when it was written, so the lines of the rotor's and the
// radio's threads come out in clock order.
#include "radio/station_links.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace {

// A trace file of its own for each test, emptied.
class LinkLog : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = ::testing::TempDir() + "link_log_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::remove(path_.c_str());
        ::setenv("KORMELIN_LINK_LOG", path_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KORMELIN_LINK_LOG");
        std::remove(path_.c_str());
    }
    // The lines' times, in file order; every line whole.
    std::vector<std::int64_t> times() const {
        std::vector<std::int64_t> out;
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) {
            EXPECT_NE(line.find(" -> "), std::string::npos) << line;
            out.push_back(std::stoll(line));
        }
        return out;
    }
    std::string path_;
};

constexpr std::int64_t Start = 1516561440;  // 2018-01-21 19:04:00 UTC

TEST_F(LinkLog, ALineCarriesTheClockWhenItIsWritten) {
    platform::clock_use_virtual(Start);
    const std::int64_t decided = Start * 1000;
    platform::clock_advance_virtual(2'500'000);  // an exchange that took 2.5 s
    radio::log_link(decided, "rotor", "P 10 20", 0);
    const std::vector<std::int64_t> t = times();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0], decided + 2500);
}

TEST_F(LinkLog, LinesDecidedOutOfOrderAreWrittenInClockOrder) {
    // The radio's job decided later writes first; the rotor's, decided
    // earlier, ends after it.
    platform::clock_use_virtual(Start + 100);
    const std::int64_t rotor_decided = (Start + 100) * 1000;
    platform::clock_advance_virtual(1'000'000);
    const std::int64_t rig_decided = (Start + 101) * 1000;
    radio::log_link(rig_decided, "rig", "F 145800000", 0);
    radio::log_link(rotor_decided, "rotor", "P 10 20", -1, "Rotor link: no answer");
    const std::vector<std::int64_t> t = times();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], rig_decided);
    EXPECT_EQ(t[1], rig_decided);
}

}  // namespace
