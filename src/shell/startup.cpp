#include "shell/startup.h"
#include "shell/screen_hooks.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "cli/options.h"
#include "maps/map_files.h"
#include "orbit/engine.h"
#include "platform/data_dirs.h"
#include "platform/frontend.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/engine_choice.h"
#include "shell/main_loop.h"
#include "screen/program_services.h"
#include "screen/run_state.h"
#include "shell/station_setup.h"
#include "data/tables.h"

namespace shell {

// The shell drives the run control and the helpers of the screen layer.
using namespace screen;
namespace {

constexpr int StartupPauseIterations = 40;  // about 0.8 s of idling

void shut_down() {
    restore_ctrl_c_handling();
    close_station_ports();
    platform::clear_screen();
    release_map_buffers_for_station();
    show_cursor();
    platform::present();
    platform::stop_frontend();
}

// The window was closed: the program ends as after Q in the menu.
[[noreturn]] void close_program() {
    shut_down();
    std::exit(0);
}

}  // namespace

const char* const HelpText =
    "usage: kormelin [-k KEPFILE] [-q QTHFILE] [-c CITYFILE] [-f LETTER] [-e ENGINE]\n"
    "Satellite tracking and pass prediction in an 80 x 25 terminal or window.\n"
    "  -k KEPFILE   the element sets (default kepfile)\n"
    "  -q QTHFILE   the station (default qthfile)\n"
    "  -c CITYFILE  the other observers (default cityfile)\n"
    "  -f LETTER    start at this menu function, e.g. -f D\n"
    "  -e ENGINE    the orbit engine: classic (the default) or sgp4\n"
    "  --help       this text;  --version  the version\n"
    "Settings: KORMELIN_ENGINE, KORMELIN_FRONTEND (terminal, window, headless),\n"
    "KORMELIN_CLOCK, KORMELIN_ROTOR, KORMELIN_RIG and more: see kormelin(1).\n";

CommandLine parse_command_line(int argc, char** argv, orbit::Engine& engine, std::string& unknown_engine) {
    CLI::App app{"Satellite tracking and pass prediction", "kormelin"};
    cli::set_program(app, std::string("kormelin ") + KORMELIN_VERSION_TEXT);
    // Only --help: "-h x" stays the classic usage line.
    app.set_help_flag("--help", "this text");
    // -K, -Q, -C, -F and -E as the classic program took them.
    app.option_defaults()->ignore_case();
    cli::SharedOptions shared;
    cli::add_shared_options(app, shared, cli::DataFiles | cli::Engine);
    std::string menu;
    app.add_option("-f", menu, "start at this menu function, e.g. -f D")->type_name("LETTER");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return CommandLine::Help;
    } catch (const CLI::CallForVersion&) {
        return CommandLine::Version;
    } catch (const CLI::ParseError&) {
        return CommandLine::Usage;
    }
    // The classic program cut a long name to the record's field.
    if (!shared.kepfile.empty()) data::set_field(data::SatFileName, shared.kepfile.c_str());
    if (!shared.qthfile.empty()) data::set_field(data::QthFileName, shared.qthfile.c_str());
    if (!shared.cityfile.empty()) data::set_field(data::CityFileName, shared.cityfile.c_str());
    if (app.count("-f") > 0)
        MenuCode = static_cast<std::int16_t>(std::toupper(static_cast<unsigned char>(menu.c_str()[0])) - 'A');
    if (app.count("-e") > 0 && !orbit::engine_named(shared.engine, engine)) {
        unknown_engine = shared.engine;
        return CommandLine::UnknownEngine;
    }
    return CommandLine::Run;
}

namespace {

// --help, --version and an unknown engine are answered before the screen
// starts; 0 when the run goes on, else the exit status + 1.
int answer_before_start(int argc, char** argv) {
    const std::int16_t menu = MenuCode;
    orbit::Engine chosen{};
    std::string engine;
    const CommandLine c = parse_command_line(argc, argv, chosen, engine);
    MenuCode = menu;
    switch (c) {
        case CommandLine::Help:
            std::fputs(HelpText, stdout);
            return 1;
        case CommandLine::Version:
            std::printf("kormelin %s\n", KORMELIN_VERSION_TEXT);
            return 1;
        case CommandLine::UnknownEngine:
            std::fprintf(stderr, "kormelin: unknown engine \"%s\": the engines are classic and sgp4\n", engine.c_str());
            return 3;
        default:
            return 0;
    }
}

}  // namespace

int run_program(int argc, char** argv) {
    if (const int answered = answer_before_start(argc, argv); answered != 0) return answered - 1;
    std::string error;
    if (!platform::start_frontend(error)) {
        std::fprintf(stderr, "kormelin: %s\n", error.c_str());
        return 1;
    }

    // 1-2: a clean screen and the first values of the shared state.
    platform::clear_screen();
    data::reset_tables();
    reset_run_state();
    MenuCode = MenuStartUp;

    // 3: the start-up text, left readable for a moment.
    platform::put_text("Kormelin for Linux: satellite tracking and pass prediction\r\n");
    platform::put_text("Free software; orbital elements and maps from public sources.\r\n\r\n");
    platform::put_text("QRX I am reading data");
    for (int i = 0; i < StartupPauseIterations; ++i) platform::pause_step();

    // 4-5
    screen::Session session;
    connect_screens(session);
    install_ctrl_c_handler();
    // The engine of the setting, unless the command line names another.
    orbit::Engine engine{};
    if (!cli::engine_from_setting(engine, error)) platform::fatal_exit(1, ("kormelin: " + error + "\n").c_str(), true);
    std::string unknown_engine;
    if (parse_command_line(argc, argv, engine, unknown_engine) != CommandLine::Run) show_error(0, "");

    // 6-11
    load_data_files();
    std::string engine_note;
    if (screen::start_engine(engine, engine_note, error) != 0)
        platform::fatal_exit(1, ("kormelin: " + error + "\n").c_str(), true);
    data::build_group_lists();
    set_up_station();
    platform::put_text("\r\ninit all done\r\n");
    note_old_elements();
    prepare_group_cities();
    if (allocate_map_buffers_for_station() != 0) {
        platform::fatal_exit(0, "Malloc failed, not enough memory: Cannot allocate memory\n", true);
    }
    save_cursor_shape();

    // 12
    platform::set_close_handler(close_program);
    main_loop(session);
    shut_down();
    return 0;
}

}  // namespace shell
