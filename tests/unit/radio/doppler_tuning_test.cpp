// Doppler tuning: the corrected frequencies against the first-order Doppler
// formula, the step and interval rules, and the dial turn kept as an offset
// that the uplink follows (the other way when the transponder inverts).
#include "radio/doppler_tuning.h"

#include <gtest/gtest.h>

#include <string>

#include "radio/transponder.h"

namespace {

constexpr double C = 299792.458;  // km/s

struct TransponderCase {
    const char* name;
    const char* text;
    char letter;
    double down, up;
    bool inverting;
};

class TransponderTable : public ::testing::TestWithParam<TransponderCase> {};

TEST_P(TransponderTable, ReadsDownlinkUplinkAndInversion) {
    const TransponderCase& c = GetParam();
    char text[50] = {};
    std::snprintf(text, sizeof text, "%s", c.text);
    const radio::Transponder t = radio::read_transponder(text, c.letter);
    EXPECT_DOUBLE_EQ(t.downlink_mhz, c.down);
    EXPECT_DOUBLE_EQ(t.uplink_mhz, c.up);
    EXPECT_EQ(t.inverting, c.inverting);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TransponderTable,
    ::testing::Values(TransponderCase{"classic_downlink_only", "B145.9600", 'B', 145.96, 0, false},
                      TransponderCase{"non_inverting", "B145.9600/435.8800", 'B', 145.96, 435.88, false},
                      TransponderCase{"inverting", "B145.9600/-435.8800", 'B', 145.96, 435.88, true},
                      TransponderCase{"second_mode", "B145.9600/-435.8800 J435.8/145.9", 'J', 435.8, 145.9, false},
                      TransponderCase{"no_such_mode", "B145.9600", 'J', 0, 0, false},
                      TransponderCase{"slash_without_number", "B145.9600/", 'B', 145.96, 0, false},
                      TransponderCase{"blank_mode_letter", "B145.96", 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<TransponderCase>& i) { return std::string(i.param.name); });

struct TuningCase {
    const char* name;
    radio::Transponder t;
    double range_rate;  // km/s
};

class TuningTable : public ::testing::TestWithParam<TuningCase> {};

TEST_P(TuningTable, CorrectedFrequenciesAndDialOffset) {
    const TuningCase& c = GetParam();
    radio::DopplerTuning tuning(c.t, radio::TuningSettings{});
    const radio::TuningFrequencies f = tuning.corrected(c.range_rate);
    // First-order Doppler: the satellite receding lowers what we hear, and
    // we send higher so that it hears the nominal uplink. 1e-6 Hz: rounding.
    EXPECT_NEAR(f.downlink_hz, c.t.downlink_mhz * 1e6 * (1 - c.range_rate / C), 1e-3);
    if (c.t.uplink_mhz > 0) {
        EXPECT_NEAR(f.uplink_hz, c.t.uplink_mhz * 1e6 * (1 + c.range_rate / C), 1e-3);
    }

    // The first update sends; the user then turns the dial up by 1 kHz.
    const radio::TuningCommand first = tuning.update(0, c.range_rate);
    ASSERT_TRUE(first.downlink);
    EXPECT_TRUE(tuning.dial_read(first.frequencies.downlink_hz + 1000.0, first.frequencies.downlink_hz, c.range_rate));
    const radio::TuningFrequencies after = tuning.corrected(c.range_rate);
    // The offset is kept: the radio stays where the user put it (within the
    // 1 Hz a frequency sent as whole hertz may be off) ...
    EXPECT_NEAR(after.downlink_hz, first.frequencies.downlink_hz + 1000.0, 1e-6);
    // ... and the uplink moves with it at the satellite, down when the
    // transponder inverts.
    if (c.t.uplink_mhz > 0) {
        const double moved = (after.uplink_hz - f.uplink_hz) / (1 + c.range_rate / C);
        EXPECT_NEAR(moved, (c.t.inverting ? -1000.0 : 1000.0) / (1 - c.range_rate / C), 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Transponders, TuningTable,
    ::testing::Values(TuningCase{"beacon_approaching", {145.96, 0, false}, -6.5},
                      TuningCase{"linear_non_inverting_receding", {145.96, 435.88, false}, 5.0},
                      TuningCase{"linear_inverting_approaching", {145.96, 435.88, true}, -7.2},
                      TuningCase{"linear_inverting_overhead", {435.8, 145.9, true}, 0.0}),
    [](const ::testing::TestParamInfo<TuningCase>& i) { return std::string(i.param.name); });

TEST(DopplerTuning, StepAndIntervalRules) {
    radio::DopplerTuning tuning({145.96, 435.88, true}, radio::TuningSettings{10.0, 200});
    ASSERT_TRUE(tuning.update(0, 5.0).downlink);
    // Within 200 ms nothing is sent, however far it moved.
    EXPECT_FALSE(tuning.update(199, 7.0).downlink);
    // After it, a change under 10 Hz is not sent (145.96 MHz moves 10 Hz
    // for 0.0205 km/s) ...
    const double small = 5.0 + 0.015;
    const radio::TuningCommand c1 = tuning.update(400, small);
    EXPECT_FALSE(c1.downlink);
    EXPECT_TRUE(c1.uplink) << "435.88 MHz moved 21.8 Hz";
    // ... a larger one is.
    const radio::TuningCommand c2 = tuning.update(800, 5.05);
    EXPECT_TRUE(c2.downlink);
    // A read-back within the step is no dial turn.
    EXPECT_FALSE(tuning.dial_read(c2.frequencies.downlink_hz + 4.0, c2.frequencies.downlink_hz, 5.05));
    EXPECT_DOUBLE_EQ(tuning.offset_hz(), 0.0);
}

}  // namespace
