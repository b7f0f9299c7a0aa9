/*
 * Tests the picture helpers one at a time: placing a sky direction on a plot disc, folding rotator
 * angles back into the sky, reading and interpolating horizon masks, finding where passes of
 * different satellites overlap on a timeline, and choosing a picture file's format and numbered
 * name. Each test builds its own input and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pictures/horizon_mask.h"
#include "pictures/picture_file.h"
#include "pictures/projection.h"
#include "pictures/timeline.h"

namespace {

using pictures::PlotFrame;

// One sky direction in degrees and the point it should land on in a frame centred at (100, 100)
// with a horizon radius of 90, as the zenith and the horizon cases show.
struct ProjectionCase {
    const char* name;
    double azimuth, elevation;
    double x, y;
};

// North up, east right, elevation linear from the rim to the centre.
const ProjectionCase ProjectionCases[] = {
    {"zenith", 123.0, 90.0, 100.0, 100.0},
    {"north_horizon", 0.0, 0.0, 100.0, 10.0},
    {"east_horizon", 90.0, 0.0, 190.0, 100.0},
    {"south_horizon", 180.0, 0.0, 100.0, 190.0},
    {"west_horizon", 270.0, 0.0, 10.0, 100.0},
    {"east_at_45", 90.0, 45.0, 145.0, 100.0},
    {"north_east_at_30", 45.0, 30.0, 100.0 + 60.0 * std::sqrt(0.5), 100.0 - 60.0 * std::sqrt(0.5)},
    {"below_the_horizon_outside", 180.0, -9.0, 100.0, 199.0},
    {"azimuth_past_360", 450.0, 0.0, 190.0, 100.0},
};

class Projection : public testing::TestWithParam<ProjectionCase> {};

TEST_P(Projection, LiesWhereTheSkyIs) {
    const ProjectionCase& c = GetParam();
    // The distance from centre is 90 minus the elevation and y grows southwards. East at 45 lands
    // 45 right of centre, north-east at 30 lands 60 out along the diagonal, and -9 lands past the
    // rim at y 199.
    const pictures::PlotPoint p = pictures::project(PlotFrame{100.0, 100.0, 90.0}, c.azimuth, c.elevation);
    EXPECT_NEAR(p.x, c.x, 1e-9);
    EXPECT_NEAR(p.y, c.y, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Projection, testing::ValuesIn(ProjectionCases),
                         [](const testing::TestParamInfo<ProjectionCase>& i) { return std::string(i.param.name); });

// Azimuth 400 wraps to 40 and -20 to 340. An elevation over 90 turns the azimuth by 180 and
// mirrors the elevation about 90, so (10, 150) becomes (190, 30).
TEST(RotatorDirection, OverTheTopAndOverwindFoldIntoTheSky) {
    struct Case {
        double az, el, sky_az, sky_el;
    };
    for (const Case& c : {Case{400.0, 30.0, 40.0, 30.0}, Case{10.0, 150.0, 190.0, 30.0}, Case{-20.0, 10.0, 340.0, 10.0},
                          Case{300.0, 100.0, 120.0, 80.0}}) {
        double az = 0.0, el = 0.0;
        pictures::sky_of_rotator(c.az, c.el, az, el);
        EXPECT_NEAR(az, c.sky_az, 1e-9) << c.az << " " << c.el;
        EXPECT_NEAR(el, c.sky_el, 1e-9) << c.az << " " << c.el;
    }
}

// The text mixes a comment line, a blank line, a trailing comment and a CRLF ending, and gives the
// points out of azimuth order; only the three points are kept.
TEST(HorizonMask, LinearInAzimuthAndRoundPastNorth) {
    pictures::HorizonMask mask;
    std::string error;
    ASSERT_TRUE(pictures::parse_mask("# roof\n270 20\n\n90 10 # trees\r\n0 0\n", mask, error)) << error;
    ASSERT_EQ(mask.points.size(), 3u);
    EXPECT_DOUBLE_EQ(mask.elevation_at(0.0), 0.0);
    // Between neighbouring points the value is linear: 45 lies halfway from 0 (0) to 90 (10),
    // giving 5.
    EXPECT_DOUBLE_EQ(mask.elevation_at(45.0), 5.0);
    EXPECT_DOUBLE_EQ(mask.elevation_at(180.0), 15.0);
    EXPECT_DOUBLE_EQ(mask.elevation_at(270.0), 20.0);
    EXPECT_DOUBLE_EQ(mask.elevation_at(315.0), 10.0);  // from 270 on to 360 = 0
    // Azimuths outside 0 to 360 are wrapped first, so -45 reads as 315 and 765 reads as 45.
    EXPECT_DOUBLE_EQ(mask.elevation_at(-45.0), 10.0);
    EXPECT_DOUBLE_EQ(mask.elevation_at(720.0 + 45.0), 5.0);
}

TEST(HorizonMask, OnePointIsTheWholeHorizon) {
    pictures::HorizonMask mask;
    std::string error;
    // A single point gives its elevation at every azimuth, here at 300, far from its own 120.
    ASSERT_TRUE(pictures::parse_mask("120 7.5", mask, error)) << error;
    EXPECT_DOUBLE_EQ(mask.elevation_at(300.0), 7.5);
}

TEST(HorizonMask, RefusesWhatIsNoMask) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {Case{"0 5\n90\n", "line 2"}, Case{"0 5 7\n", "line 1"}, Case{"361 5\n", "from 0 to 360"},
                          Case{"10 91\n", "from -90 to 90"}, Case{"nan 5\n", "line 1"}, Case{"0,5\n10 1e999\n", "line 2"},
                          Case{"# only a comment\n", "no azimuth"}, Case{"", "no azimuth"}}) {
        pictures::HorizonMask mask;
        std::string error;
        EXPECT_FALSE(pictures::parse_mask(c.text, mask, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

// Timeline times are in days, so the minutes are divided by 1440.
pictures::SkyPass pass_at(double aos_minute, double los_minute) {
    pictures::SkyPass p;
    p.aos.time = aos_minute / 1440.0;
    p.los.time = los_minute / 1440.0;
    return p;
}

// The pairwise overlaps, 15 to 20, 18 to 30 and 18 to 20, are expected as one span from 15 to 30.
TEST(TimelineOverlaps, OnlyWhereTwoSatellitesAreUp) {
    pictures::Timeline t;
    t.rows.resize(3);
    t.rows[0].passes = {pass_at(10, 20), pass_at(100, 110)};
    t.rows[1].passes = {pass_at(15, 30), pass_at(110, 120)};  // touches at 110: no overlap
    t.rows[2].passes = {pass_at(18, 40), pass_at(200, 210)};
    const std::vector<pictures::Span> spans = pictures::overlaps(t);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NEAR(spans[0].start * 1440.0, 15.0, 1e-9);
    EXPECT_NEAR(spans[0].end * 1440.0, 30.0, 1e-9);
}

// Passes in the same row overlap from 15 to 20 but give no span; only passes in different rows
// count.
TEST(TimelineOverlaps, PassesOfOneSatelliteDoNotOverlapItself) {
    pictures::Timeline t;
    t.rows.resize(1);
    t.rows[0].passes = {pass_at(10, 20), pass_at(15, 25)};
    EXPECT_TRUE(pictures::overlaps(t).empty());
}

// The extension decides the format in any case, and a bare extension is refused. A count of 1
// leaves the name alone; otherwise a dash and the index go before the extension, and a dot in the
// directory is ignored.
TEST(PictureFile, FormatByExtensionAndNumberedNames) {
    pictures::PictureFormat f{};
    EXPECT_TRUE(pictures::format_of("a/sky.PNG", f));
    EXPECT_EQ(f, pictures::PictureFormat::Png);
    EXPECT_TRUE(pictures::format_of("sky.svg", f));
    EXPECT_EQ(f, pictures::PictureFormat::Svg);
    EXPECT_TRUE(pictures::format_of("sky.pdf", f));
    EXPECT_EQ(f, pictures::PictureFormat::Pdf);
    EXPECT_FALSE(pictures::format_of("sky.jpg", f));
    EXPECT_FALSE(pictures::format_of(".png", f));
    EXPECT_FALSE(pictures::format_of("png", f));
    EXPECT_EQ(pictures::numbered_name("out/pass.png", 1, 1), "out/pass.png");
    EXPECT_EQ(pictures::numbered_name("out/pass.png", 2, 3), "out/pass-2.png");
    EXPECT_EQ(pictures::numbered_name("out.d/pass.svg", 10, 12), "out.d/pass-10.svg");
}

}  // namespace
