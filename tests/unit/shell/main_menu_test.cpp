#include "screen/default_model.h"
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "headless_session.h"
#include "maps/state.h"
#include "data/group_sites.h"
#include "orbit/state.h"
#include "screen/run_state.h"
#include "shell/station_setup.h"
#include "data/tables.h"

namespace shell {
using namespace screen;

namespace {

using testing_support::screen_text_at;
using testing_support::start_headless;

class MainMenuTest : public ::testing::Test {
protected:
    screen::Session session;
    void SetUp() override {
        data::reset_tables();
        screen::reset_default_model();
        reset_panel(session);
        clear_panel_pass_cache(session);
        MenuCode = 100;
        RunState = 1;
        data::Qth.upColor = 14;
        data::Qth.downColor = 2;
        struct City { const char* name; double lat, lon; const char* groups; } cities[] = {
            {"Lisbon", 38.7, 9.1, "A"}, {"Oslo", 59.9, -10.7, "A"}, {"Quito", -0.2, 78.5, "B"}, {"Perth", -31.9, -115.9, "B"},
        };
        for (int i = 0; i < 4; ++i) {
            data::set_field(data::CityTable[i].name, cities[i].name);
            data::CityTable[i].latitude = cities[i].lat;
            data::CityTable[i].longitude = cities[i].lon;
            data::set_field(data::CityTable[i].groups, cities[i].groups);
        }
        data::CityGroup = 'A';
        data::build_group_lists();
        prepare_group_cities();
    }
};

// F2 changes the city group: the group's sites get the geometry of the new
// cities, as if the program had started with that group.
TEST_F(MainMenuTest, CityGroupChangePreparesTheNewSites) {
    data::CityGroup = 'B';
    data::build_group_lists();
    prepare_group_cities();
    const auto expected = data::GroupSites;
    data::CityGroup = 'A';
    data::build_group_lists();
    prepare_group_cities();
    maps::MapOverlayDone = 1;

    start_headless("<F2>{wait City Grp? :}{snap prompt}B{sleep 1}q");
    main_menu(session);
    EXPECT_EQ(MenuCode, 99);
    EXPECT_EQ(data::CityGroup, 'B');
    EXPECT_EQ(data::CityGroupList[0], 2);
    EXPECT_EQ(data::CityGroupList[1], 3);
    EXPECT_EQ(maps::MapOverlayDone, 0);
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(data::GroupSites[k].location[i], expected[k].location[i]) << "site " << k;
        EXPECT_DOUBLE_EQ(data::GroupSites[k].sin_latitude, expected[k].sin_latitude) << "site " << k;
        EXPECT_DOUBLE_EQ(data::GroupSites[k].neg_sin_longitude, expected[k].neg_sin_longitude) << "site " << k;
    }
    EXPECT_EQ(screen_text_at(16, 45, 11), "           ");  // the prompt is erased
}

// An extended key at the group prompt stores 0; its second code must not
// act as a menu letter (PgDn's is 'Q', Right's 'M', End's 'O').
TEST_F(MainMenuTest, ExtendedKeyAtTheGroupPromptStoresZeroAndChoosesNothing) {
    struct Case { const char* script; bool satellites; } cases[] = {
        {"<F1>{wait Sat Grp? :}<PgDn>{sleep 1}b", true},
        {"<F1>{wait Sat Grp? :}<Right>{sleep 1}b", true},
        {"<F2>{wait City Grp? :}<End>{sleep 1}b", false},
    };
    for (const Case& c : cases) {
        data::SatGroup = 'A';
        data::CityGroup = 'A';
        start_headless(c.script);
        main_menu(session);
        EXPECT_EQ(MenuCode, 1) << c.script;  // the B typed afterwards, nothing before it
        EXPECT_EQ(c.satellites ? data::SatGroup : data::CityGroup, 0) << c.script;
    }
}

// Element sets that make no orbit leave the status panel as decayed ones do;
// nothing computes with them (a NaN pass time was cast to an integer) and the
// panel's searches end.
TEST_F(MainMenuTest, PanelLeavesOutSetsThatMakeNoOrbit) {
    start_headless("");
    data::Qth.latitude = 51.4769;
    data::Qth.height = 46.0;
    auto sound = [] {
        data::SatRecord r{};
        data::set_field(r.name, "SOUND");
        r.epoch = 2458139.20748358;
        r.inclination = 97.6694;
        r.raan = 63.0532;
        r.eccentricity = 0.0008022;
        r.argPerigee = 197.3881;
        r.meanAnomaly = 162.7059;
        r.meanMotion = 14.82974769;
        r.drag = 0.0000007;
        r.stabType = 1;
        return r;
    };
    void (*spoil[])(data::SatRecord&) = {
        [](data::SatRecord&) {},
        [](data::SatRecord& r) { r.epoch = std::numeric_limits<double>::quiet_NaN(); },
        [](data::SatRecord& r) { r.meanMotion = -15.0; },
        [](data::SatRecord& r) { r.meanMotion = 0.0; r.eccentricity = 0.0; r.drag = 0.0; },
        [](data::SatRecord& r) { r.eccentricity = 1.5; },
        [](data::SatRecord& r) { r.epoch = 1721058.5; },
    };
    for (int i = 0; i < 6; ++i) {
        data::SatTable[i] = sound();
        spoil[i](data::SatTable[i]);
    }
    data::SatGroup = 0;
    data::build_group_lists();
    reset_panel(session);
    clear_panel_pass_cache(session);
    draw_panel_frame();
    for (int n = 0; n < 15; ++n) shell::update_panel(session);
    EXPECT_EQ(data::SatGroupList[0], 0);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(data::SatGroupList[k], -1) << "slot " << k;
    EXPECT_GT(session.panel.PanelPassCache[0].los, 2458139.0);  // the sound satellite has its pass
    EXPECT_LT(session.panel.PanelPassCache[0].los, 2458141.0);
}

}  // namespace
}  // namespace shell
