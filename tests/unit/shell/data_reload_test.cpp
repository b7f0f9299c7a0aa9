// A reload of the data files after an import also takes the companion file
// as it is now, so that the SGP4 engine finds B* for the imported epochs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/omm.h"
#include "data/records.h"
#include "data/tables.h"
#include "orbit/engine.h"
#include "screen/engine_choice.h"
#include "screen/session.h"
#include "shell/screen_hooks.h"

namespace {

namespace fs = std::filesystem;

// A companion row for one catalogue number at a Julian epoch with its B*; the epoch text is made
// from the same number, so the two agree.
data::OmmRecord row(std::int64_t number, double epoch, double bstar) {
    data::OmmRecord r{};
    r.objectName = "ISS (ZARYA)";
    r.noradCatId = number;
    r.epoch = epoch;
    r.epochText = data::julian_to_iso_epoch(epoch);
    r.meanMotion = 15.5;
    r.inclination = 51.6;
    r.bstar = bstar;
    return r;
}

TEST(DataReload, TheSgp4EngineTakesTheCompanionAsItIsNow) {
    // A directory named after the process id keeps concurrent runs apart; it is removed at the
    // end.
    const fs::path dir = fs::temp_directory_path() / ("kormelin_reload_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string kep = (dir / "kepfile").string(), qth = (dir / "qthfile").string(),
                      city = (dir / "cityfile").string();
    data::reset_tables();
    // The three data file names point into that directory; snprintf cuts a path that is too long
    // for the fixed arrays.
    std::snprintf(data::SatFileName, sizeof data::SatFileName, "%s", kep.c_str());
    std::snprintf(data::QthFileName, sizeof data::QthFileName, "%s", qth.c_str());
    std::snprintf(data::CityFileName, sizeof data::CityFileName, "%s", city.c_str());
    data::set_field(data::Qth.call, "G0KRM");
    data::Qth.latitude = 51.5;
    data::Qth.linesPerPage = 60;
    data::SatRecord& iss = data::SatTable[0];
    data::set_field(iss.name, "ISS (ZARYA)");
    data::set_field(iss.satId, "25544 El.#  999");
    iss.epoch = 2458139.5;
    iss.meanMotion = 15.5;
    iss.inclination = 51.6;
    std::string error;
    // The data files and a companion whose row matches the satellite's epoch 2458139.5 must exist
    // before the SGP4 engine starts; save_companion reports OmmRead on success.
    ASSERT_EQ(data::write_sat_file(error), 0) << error;
    ASSERT_EQ(data::write_qth_file(error), 0) << error;
    ASSERT_EQ(data::write_city_file(error), 0) << error;
    ASSERT_EQ(data::save_companion(kep, {row(25544, 2458139.5, 1e-4)}, error), data::OmmRead) << error;

    std::string note;
    ASSERT_EQ(screen::start_engine(orbit::Engine::Sgp4, note, error), 0) << error;
    screen::Session session;
    shell::connect_screens(session);
    double bstar = 0.0;
    // The running engine found B* 1e-4 for the satellite's epoch in the companion it loaded at
    // start.
    ASSERT_TRUE(orbit::companion_bstar(screen::run_engine().companion, data::SatTable[0], bstar));
    EXPECT_EQ(bstar, 1e-4);

    // What an import leaves behind: a set of a new epoch and its row.
    data::SatTable[0].epoch = 2458140.5;
    ASSERT_EQ(data::write_sat_file(error), 0) << error;
    ASSERT_EQ(data::save_companion(kep, {row(25544, 2458140.5, 3e-4)}, error), data::OmmRead) << error;
    data::SatTable = {};
    screen::reload_data_files(session);
    ASSERT_TRUE(orbit::companion_bstar(screen::run_engine().companion, data::SatTable[0], bstar));
    EXPECT_EQ(bstar, 3e-4);

    // Back to the classic engine with empty tables, so later tests start without SGP4 or these
    // files.
    screen::start_engine(orbit::Engine::Classic, note, error);
    data::reset_tables();
    fs::remove_all(dir);
}

}  // namespace
