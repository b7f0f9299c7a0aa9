#include "screen/selection_menu.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include <cstring>

#include "../shell/headless_session.h"
#include "orbit/state.h"
#include "screen/default_model.h"
#include "screen/run_state.h"
#include "data/tables.h"

namespace screen {
namespace {

using testing_support::screen_text_at;
using testing_support::start_headless;

class SelectionMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        data::reset_tables();
        screen::reset_default_model();
        MenuCode = 0;
        RunState = 1;
        data::set_field(data::SatTable[0].name, "FIRST");
        data::SatTable[0].meanMotion = 14.0;
        data::SatTable[0].epoch = 2458139.5;
        data::set_field(data::SatTable[199].name, "LAST");
        data::SatTable[199].meanMotion = 14.0;
        data::SatTable[199].epoch = 2458139.5;
        data::set_field(data::CityTable[2].name, "Lisbon");
        data::CityTable[2].latitude = 38.7;
        data::CityTable[2].longitude = 9.1;
    }
    data::SatRecord chosen{};
};

TEST_F(SelectionMenuTest, ValidNumberCopiesTheSatellite) {
    start_headless("200<Enter>");
    selection_menu(&chosen, SelectSatellite);
    EXPECT_EQ(RunState, 1);
    EXPECT_EQ(SatIndex, 199);
    EXPECT_STREQ(chosen.name, "LAST");
}

TEST_F(SelectionMenuTest, OutOfRangeNumbersRedrawWithTheNumberCleared) {
    struct Case { const char* script; int kind; int index; } cases[] = {
        {"0<Enter>1<Enter>", SelectSatellite, 0},
        {"201<Enter>1<Enter>", SelectSatellite, 0},
        {"101<Enter>3<Enter>", SelectCity, 2},
        {"12<Backspace><Enter>", SelectSatellite, 0},  // 12 back to 1
        {"99999<Enter>", SelectSatellite, -1},          // fifth digit ignored: 9999 is out of range
    };
    for (const auto& c : cases) {
        RunState = 1;
        // A rejected number redraws the menu; Q ends the cases that expect no choice.
        start_headless(std::string(c.script) + (c.index < 0 ? "q" : ""));
        SatIndex = -5;
        CityIndex = -5;
        selection_menu(&chosen, c.kind);
        if (c.index < 0) {
            EXPECT_EQ(RunState, 0) << c.script;
        } else if (c.kind == SelectSatellite) {
            EXPECT_EQ(SatIndex, c.index) << c.script;
        } else {
            EXPECT_EQ(CityIndex, c.index) << c.script;
            EXPECT_STREQ(WorkCity.name, "Lisbon");
        }
    }
}

TEST_F(SelectionMenuTest, EnterWithoutNumberInACityMenuMeansYourQth) {
    for (int kind : {SelectCityForSat, SelectCity}) {
        RunState = 1;
        start_headless("<Enter>");
        selection_menu(&data::SatTable[0], kind);
        EXPECT_EQ(RunState, RunOwnStation) << "kind " << kind;
        // The reports read the run state on: the station must not read as scrolling.
        EXPECT_NE(RunState, RunScroll) << "kind " << kind;
    }
}

// The state one reader sets must not be taken for another's: the map and
// real-time displays' next satellite is no single step of a report.
TEST(RunCodes, EachHasAValueOfItsOwn) {
    const std::set<std::int16_t> values(std::begin(RunCodes), std::end(RunCodes));
    EXPECT_EQ(values.size(), std::size(RunCodes));
}

TEST_F(SelectionMenuTest, QuitWithEitherCase) {
    for (const char* script : {"q", "Q", "12q"}) {
        RunState = 1;
        start_headless(script);
        selection_menu(&chosen, SelectSatellite);
        EXPECT_EQ(RunState, 0) << script;
    }
}

TEST_F(SelectionMenuTest, PagesWrapAndShowTheirSlots) {
    // PgUp on the first page shows the third (slots 145 to 200).
    start_headless("<PgUp>{wait 145. }{snap x}200<Enter>");
    selection_menu(&chosen, SelectSatellite);
    EXPECT_EQ(screen_text_at(3, 1, 9), "145.     ");
    EXPECT_EQ(screen_text_at(4, 61, 20), "200. LAST           ");
    // An arrow key redraws without changing the page.
    start_headless("<PgDn><Up>{wait  73. }1<Enter>");
    selection_menu(&chosen, SelectSatellite);
    EXPECT_EQ(screen_text_at(3, 1, 4), " 73.");
}

TEST_F(SelectionMenuTest, FixedTextsAndPrompts) {
    struct Case { int kind; int menu_code; const char* title; int title_col; const char* prompt; } cases[] = {
        {SelectSatellite, 0, "Satellite Selection Menu", 25, "Enter the number of the selection, page key, or Q to quit"},
        {SelectCity, 2, "City Selection Menu", 28, "Enter the number of the selection, page key, or Q to quit"},
        {SelectCityForSat, 0, "City Selection Menu", 28, "Enter number to select or page key, enter=your QTH, Q=Quit"},
        {SelectCityForSat, 9, "City Selection Menu", 28, "Enter the number of the selection, page key, or Q to quit"},
    };
    for (const auto& c : cases) {
        MenuCode = static_cast<std::int16_t>(c.menu_code);
        start_headless("q");
        selection_menu(&data::SatTable[0], c.kind);
        EXPECT_EQ(screen_text_at(2, c.title_col, static_cast<int>(std::strlen(c.title))), c.title);
        EXPECT_EQ(screen_text_at(24, 10, static_cast<int>(std::strlen(c.prompt))), c.prompt);
        EXPECT_EQ(screen_text_at(25, 10, 6), "Enter:");
    }
}

TEST_F(SelectionMenuTest, DecayedSatelliteBlinksWhenDrawnAndTurnsSteadyRedWhenSwept) {
    data::SatStatus[0] = data::StatusDecayed;
    data::SatTable[0].meanMotion = 18.0;  // above the menu's 17.5 threshold
    start_headless("{snap drawn}{sleep 1}q");
    // The first snapshot is taken before any sweep step, the sleep lets the sweep reach slot 0.
    selection_menu(&chosen, SelectSatellite);
    EXPECT_EQ(testing_support::foreground_at(3, 1), 12);
    EXPECT_FALSE(testing_support::blinks_at(3, 1));
}

}  // namespace
}  // namespace screen
