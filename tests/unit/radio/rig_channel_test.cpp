// The rig channel over a pass against a fake radio whose dial the test
// turns: the turn is kept as an offset to the end of the pass whichever
// order a caller polls and updates in, and no command the program sends
// undoes it (the program's own last command is never read as a turn).
#include "radio/station_links.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "platform/link_worker.h"
#include "platform/rig_link.h"

namespace {

class FakeRig final : public platform::RigLink {
public:
    int connect(std::string&) override { return 0; }
    int set(const std::string& command, std::string&) override {
        std::lock_guard<std::mutex> lock(mutex);
        commands.push_back(command);
        seconds.push_back(second);
        if (command.rfind("F ", 0) == 0) dial_hz = std::stod(command.substr(2));
        return 0;
    }
    int get_frequency(const std::string&, double& hz, std::string&) override {
        std::lock_guard<std::mutex> lock(mutex);
        hz = dial_hz;
        return 0;
    }
    void disconnect() override {}
    void turn(double hz) {
        std::lock_guard<std::mutex> lock(mutex);
        dial_hz += hz;
    }
    std::mutex mutex;
    std::vector<std::string> commands;
    std::vector<int> seconds;  // the test's second each command came in
    int second = 0;
    double dial_hz = 0.0;
};

// A pass's range rate: receding faster and faster, as after the culmination.
double range_rate_at(int second) { return -5.0 + 0.1 * second; }

enum class Order { PollThenUpdate, UpdateThenPoll, UpdateThenPollAtOnce };

struct OrderCase {
    const char* name;
    Order order;
};

class RigChannelOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RigChannelOrder, KeepsADialTurnToTheEndOfThePass) {
    FakeRig rig;
    platform::set_rig_link(&rig);
    radio::LinkSettings settings;
    const radio::Transponder fo29{435.85, 145.95, true};
    radio::RigChannel channel;
    channel.start(settings, fo29, 0);
    platform::wait_for_links(2000);
    radio::LinkNews news;
    constexpr double Turn = 1000.0;
    constexpr int TurnAt = 10;
    std::size_t commands_at_turn = 0;
    for (int second = 1; second <= 60; ++second) {
        const std::int64_t ms = second * 1000;
        if (second == TurnAt) {
            rig.turn(Turn);
            std::lock_guard<std::mutex> lock(rig.mutex);
            commands_at_turn = rig.commands.size();
        }
        {
            std::lock_guard<std::mutex> lock(rig.mutex);
            rig.second = second;
        }
        // Whether a poll sees the last job's result before the next update
        // depends on the caller: each order in turn.
        switch (GetParam().order) {
            case Order::PollThenUpdate:
                channel.poll(news);
                channel.update(ms, range_rate_at(second));
                break;
            case Order::UpdateThenPoll:
                channel.update(ms, range_rate_at(second));
                platform::wait_for_links(2000);
                channel.poll(news);
                break;
            case Order::UpdateThenPollAtOnce:
                channel.update(ms, range_rate_at(second));
                channel.poll(news);
                break;
        }
        platform::wait_for_links(2000);
    }
    platform::wait_for_links(2000);
    channel.poll(news);
    platform::set_rig_link(nullptr);

    const radio::DopplerTuning tuning = channel.tuning();
    // The offset is kept at the satellite: the turn at the radio divided by
    // the Doppler factor of the second it was read (under 2e-5 of it).
    EXPECT_NEAR(tuning.offset_hz(), Turn, 0.05);
    // Every downlink sent after the turn is the corrected frequency with
    // the offset: within the 10 Hz step of it, never back near the
    // frequency without it.
    std::lock_guard<std::mutex> lock(rig.mutex);
    int downlinks_after = 0;
    for (std::size_t i = commands_at_turn; i < rig.commands.size(); ++i) {
        const std::string& c = rig.commands[i];
        if (c.rfind("F ", 0) != 0) continue;
        ++downlinks_after;
        const double hz = std::stod(c.substr(2));
        const double shift = range_rate_at(rig.seconds[i]) * radio::SecondsPerKilometre;
        // The nominal frequency plus the turn, corrected for the second it
        // went: 0.5 Hz of rounding to whole hertz, and the offset's share of
        // the Doppler factor (0.02 Hz).
        EXPECT_NEAR(hz, (435.85e6 + Turn) * (1.0 - shift), 0.6) << c << " at " << rig.seconds[i];
        // Never back near the frequency without the turn.
        EXPECT_GT(std::fabs(hz - 435.85e6 * (1.0 - shift)), 500.0) << c << " undoes the turn";
    }
    EXPECT_GT(downlinks_after, 30);
    EXPECT_TRUE(news.message.empty()) << news.message;
}

INSTANTIATE_TEST_SUITE_P(Callers, RigChannelOrder,
                         ::testing::Values(OrderCase{"poll_then_update", Order::PollThenUpdate},
                                           OrderCase{"update_then_poll", Order::UpdateThenPoll},
                                           OrderCase{"update_then_poll_at_once", Order::UpdateThenPollAtOnce}),
                         [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

// The uplink follows the turn the other way on an inverting transponder.
TEST(RigChannel, UplinkFollowsTheTurnInverted) {
    FakeRig rig;
    platform::set_rig_link(&rig);
    radio::RigChannel channel;
    channel.start(radio::LinkSettings{}, radio::Transponder{435.85, 145.95, true}, 0);
    platform::wait_for_links(2000);
    channel.update(1000, 0.0);
    platform::wait_for_links(2000);
    rig.turn(500.0);
    channel.update(2000, 0.0);
    platform::wait_for_links(2000);
    radio::LinkNews news;
    channel.poll(news);
    platform::set_rig_link(nullptr);
    std::lock_guard<std::mutex> lock(rig.mutex);
    ASSERT_FALSE(rig.commands.empty());
    EXPECT_EQ(rig.commands.back(), "I 145949500");
    EXPECT_DOUBLE_EQ(channel.tuning().offset_hz(), 500.0);
}

}  // namespace
