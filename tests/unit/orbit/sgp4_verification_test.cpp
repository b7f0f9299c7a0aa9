// SGP4/SDP4 against the published verification set: every case of
// SGP4-VER.TLE with the states of tcppver.out (Vallado et al. 2006), as
// Debian's python3-sgp4 ships them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/sgp4.h"

namespace {

namespace sgp4 = orbit::sgp4;

const char* const VerificationDir = "/usr/lib/python3/dist-packages/sgp4";

struct VerificationCase {
    std::string line1, line2;
    int catalogue = 0;
    double start = 0.0, stop = 0.0, step = 0.0;  // min, the driver's loop
};

struct ExpectedState {
    double minutes;
    double r[3], v[3];
};

struct ExpectedCase {
    int catalogue = 0;
    std::vector<ExpectedState> states;
};

double field(const std::string& line, std::size_t from, std::size_t length) {
    return std::atof(line.substr(from, length).c_str());
}

// "-11606-4" -> -0.11606e-4: the sets' implied decimal point and exponent.
double implied_decimal(const std::string& text) {
    std::string s = text;
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    if (s.empty()) return 0.0;
    double sign = 1.0;
    if (s[0] == '-' || s[0] == '+') {
        if (s[0] == '-') sign = -1.0;
        s.erase(0, 1);
    }
    const std::size_t e = s.find_first_of("+-");
    const double mantissa = std::atof(("0." + s.substr(0, e)).c_str());
    const int exponent = e == std::string::npos ? 0 : std::atoi(s.substr(e).c_str());
    return sign * mantissa * std::pow(10.0, exponent);
}

// Julian day of 1 January 00:00 of a year (Gregorian).
double year_start(int year) {
    return 367.0 * year - std::floor(7.0 * year / 4.0) + 31.0 + 1721013.5;
}

sgp4::MeanElements elements_of(const VerificationCase& c) {
    const std::string& l1 = c.line1;
    const std::string& l2 = c.line2;
    int year = static_cast<int>(field(l1, 18, 2));
    year += year < 57 ? 2000 : 1900;
    sgp4::MeanElements el{};
    el.epoch = year_start(year) + field(l1, 20, 12) - 1.0;
    el.bstar = implied_decimal(l1.substr(53, 8));
    el.inclination = field(l2, 8, 8);
    el.raan = field(l2, 17, 8);
    el.eccentricity = std::atof(("0." + l2.substr(26, 7)).c_str());
    el.arg_perigee = field(l2, 34, 8);
    el.mean_anomaly = field(l2, 43, 8);
    el.mean_motion = field(l2, 52, 11);
    return el;
}

std::vector<VerificationCase> read_cases() {
    std::ifstream in(std::string(VerificationDir) + "/SGP4-VER.TLE");
    std::vector<VerificationCase> cases;
    std::string line;
    VerificationCase c;
    while (std::getline(in, line)) {
        if (line.rfind("1 ", 0) == 0) {
            c = VerificationCase{};
            c.line1 = line;
            c.catalogue = std::atoi(line.substr(2, 5).c_str());
        } else if (line.rfind("2 ", 0) == 0) {
            c.line2 = line.substr(0, 69);
            std::istringstream times(line.substr(69));
            times >> c.start >> c.stop >> c.step;
            cases.push_back(c);
        }
    }
    return cases;
}

std::vector<ExpectedCase> read_expected() {
    std::ifstream in(std::string(VerificationDir) + "/tcppver.out");
    std::vector<ExpectedCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("xx") != std::string::npos) {
            cases.push_back(ExpectedCase{std::atoi(line.c_str()), {}});
            continue;
        }
        std::istringstream s(line);
        ExpectedState e{};
        if (s >> e.minutes >> e.r[0] >> e.r[1] >> e.r[2] >> e.v[0] >> e.v[1] >> e.v[2]) cases.back().states.push_back(e);
    }
    return cases;
}

// The verification driver's times: the epoch, then from start (or one
// step past the epoch when start is the epoch) by step, the last clamped
// to stop.
std::vector<double> driver_times(const VerificationCase& c) {
    std::vector<double> times{0.0};
    double t = c.start;
    if (std::fabs(t) > 1e-8) t -= c.step;
    while (t < c.stop) {
        t += c.step;
        if (t > c.stop) t = c.stop;
        times.push_back(t);
    }
    return times;
}

// The cases that end in an error: catalogue number, the published model's
// status there (python3-sgp4 run on the same set reports the same codes;
// the time is where tcppver.out stops). Several drag-dominated sets decay,
// the hand-made 3333x sets test the element faults.
const std::map<int, int> ExpectedErrors = {
    {22312, sgp4::MeanEccentricityFault}, {28350, sgp4::MeanEccentricityFault}, {28872, sgp4::Decayed},
    {29141, sgp4::Decayed}, {33333, sgp4::SemiLatusRectumFault}, {33334, sgp4::PerturbedEccentricityFault},
};
// The last case repeats catalogue 20413 far from its epoch, where it decays.
constexpr int LongRangeCatalogue = 20413;
constexpr double LongRangeStart = 1844000.0;

int expected_error(const VerificationCase& c) {
    if (c.catalogue == LongRangeCatalogue && c.start == LongRangeStart) return sgp4::Decayed;
    const auto it = ExpectedErrors.find(c.catalogue);
    return it == ExpectedErrors.end() ? sgp4::Ok : it->second;
}

// tcppver.out prints 8 decimals of km and 9 of km/s; the model itself is
// the same arithmetic, so the only differences are rounding in the last
// printed digits and in the epoch's Julian day (whose ulp, 40 us, moves the
// deep-space sun and moon by far less than a millimetre).
constexpr double PositionTolerance = 1e-6;  // km: 1 mm
constexpr double VelocityTolerance = 1e-6;  // km/s: 1 mm/s

class Sgp4Verification : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cases_ = read_cases();
        expected_ = read_expected();
    }
    static std::vector<VerificationCase> cases_;
    static std::vector<ExpectedCase> expected_;
};
std::vector<VerificationCase> Sgp4Verification::cases_;
std::vector<ExpectedCase> Sgp4Verification::expected_;

TEST_F(Sgp4Verification, EveryCaseAndTimeMatchesThePublishedStates) {
    ASSERT_EQ(cases_.size(), 33u) << "verification set not found in " << VerificationDir;
    ASSERT_EQ(expected_.size(), cases_.size());
    std::size_t compared = 0;
    for (std::size_t i = 0; i < cases_.size(); ++i) {
        const VerificationCase& c = cases_[i];
        const ExpectedCase& x = expected_[i];
        SCOPED_TRACE("catalogue " + std::to_string(c.catalogue));
        ASSERT_EQ(x.catalogue, c.catalogue);
        sgp4::Satellite sat;
        const int init_status = sgp4::init(elements_of(c), sat);
        const int error = expected_error(c);
        const std::vector<double> times = driver_times(c);
        if (init_status != sgp4::Ok) {
            // The driver prints the previous case's state when the epoch fails.
            EXPECT_EQ(init_status, error);
            EXPECT_EQ(x.states.size(), 1u);
            continue;
        }
        for (const ExpectedState& e : x.states) {
            sgp4::TemeState s;
            ASSERT_EQ(sgp4::propagate(sat, e.minutes, s), sgp4::Ok) << "at " << e.minutes << " min";
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(s.r[k], e.r[k], PositionTolerance) << "r[" << k << "] at " << e.minutes << " min";
                EXPECT_NEAR(s.v[k], e.v[k], VelocityTolerance) << "v[" << k << "] at " << e.minutes << " min";
            }
            ++compared;
        }
        // The case ends where the published run ended, with its error.
        ASSERT_LE(x.states.size(), times.size());
        for (std::size_t k = 0; k < x.states.size(); ++k) EXPECT_NEAR(times[k], x.states[k].minutes, 1e-6);
        if (error == sgp4::Ok) {
            EXPECT_EQ(x.states.size(), times.size());
            continue;
        }
        ASSERT_LT(x.states.size(), times.size()) << "expected an error";
        sgp4::TemeState s;
        EXPECT_EQ(sgp4::propagate(sat, times[x.states.size()], s), error) << "at " << times[x.states.size()];
    }
    EXPECT_GT(compared, 500u);
}

TEST_F(Sgp4Verification, ResonanceIntegratorGivesTheSameStateInAnyOrder) {
    // The deep-space integrator continues from where it stood; going back
    // and forth must not change a state.
    for (const VerificationCase& c : cases_) {
        if (c.catalogue != 8195 && c.catalogue != 24208) continue;
        sgp4::Satellite a, b;
        ASSERT_EQ(sgp4::init(elements_of(c), a), sgp4::Ok);
        ASSERT_EQ(sgp4::init(elements_of(c), b), sgp4::Ok);
        ASSERT_TRUE(a.deep_space && a.deep.irez != 0);
        sgp4::TemeState s1, s2;
        sgp4::propagate(a, 2880.0, s1);
        sgp4::propagate(b, -500.0, s2);
        sgp4::propagate(b, 5000.0, s2);
        sgp4::propagate(b, 2880.0, s2);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(s1.r[k], s2.r[k], 1e-9);
    }
}

}  // namespace
