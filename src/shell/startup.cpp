#include "shell/startup.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/frontend.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "shell/main_loop.h"
#include "shell/run_state.h"
#include "shell/station_setup.h"
#include "data/tables.h"

namespace shell {
namespace {

constexpr const char* UsageText = "Usage kormelin -k [kepfile] -q [qthfile] -c [cityfile] -s [sat_name_file]\n";
constexpr int StartupPauseIterations = 40;  // about 0.8 s of idling

int SavedCursorStart = 6;
int SavedCursorEnd = 7;

void ctrl_c_handler(int) {
    std::signal(SIGINT, SIG_IGN);
    if (MenuCode == 19 && CtrlCPassOn) CtrlCPassOn(0x03);
    std::signal(SIGINT, ctrl_c_handler);
}

}  // namespace

void (*CtrlCPassOn)(unsigned char byte) = nullptr;

void install_ctrl_c_handler() { std::signal(SIGINT, ctrl_c_handler); }
void restore_ctrl_c_handling() { std::signal(SIGINT, SIG_DFL); }

void show_cursor() { platform::set_cursor_shape(SavedCursorStart, SavedCursorEnd); }
void hide_cursor() { platform::set_cursor_shape(0x20, 0); }

void show_error(int kind, const char* text) {
    platform::clear_screen();
    switch (kind) {
        case 0:
            platform::fatal_exit(0, UsageText, false);
        case 5: {
            restore_ctrl_c_handling();
            std::string message = std::string(text) + "\n";
            platform::fatal_exit(1, message.c_str(), false);
        }
        case 9:
            platform::print("%s\n", text);
            platform::put_text("Error in entering com string. You may try again\n");
            platform::put_text(
                "Program string must be formatted as follows:\nCOM1:9600,N,8,1 for com1 at 9600 bps with no "
                "parity, 8 data,\nand 1 stop bit or COM2:2400,e,7,1 for com2 at 2400 bps with\neven parity, 7 "
                "data, 1 stop oddball ports and speeds are NOT\nsupported at this time\nStrike a key");
            RunState = 0;
            if (platform::read_key() == 0) platform::read_key();
            platform::clear_screen();
            return;
        default:
            return;
    }
}

bool parse_command_line(int argc, char** argv) {
    for (int i = 1; i < argc; i += 2) {
        const char* arg = argv[i];
        if (arg[0] != '-' || i + 1 >= argc) return false;
        const char* value = argv[i + 1];
        switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
            case 'k': data::set_field(data::SatFileName, value); break;
            case 'q': data::set_field(data::QthFileName, value); break;
            case 'c': data::set_field(data::CityFileName, value); break;
            case 'f': MenuCode = static_cast<std::int16_t>(std::toupper(static_cast<unsigned char>(value[0])) - 'A'); break;
            default: return false;
        }
    }
    return true;
}

void load_data_files() {
    std::string message;
    const int failed = data::read_data_files(message);
    if (failed == 0) return;
    // The station and city messages go to the error output, the satellite
    // message to the standard output.
    platform::fatal_exit(1, message.c_str(), failed != 3);
}

int run_program(int argc, char** argv) {
    std::string error;
    if (!platform::start_frontend(error)) {
        std::fprintf(stderr, "kormelin: %s\n", error.c_str());
        return 1;
    }

    // 1-2: a clean screen and the first values of the shared state.
    platform::clear_screen();
    data::reset_tables();
    reset_run_state();
    MenuCode = 500;

    // 3: the start-up text, left readable for a moment.
    platform::put_text("Kormelin for Linux: satellite tracking and pass prediction\r\n");
    platform::put_text("Free software; orbital elements and maps from public sources.\r\n\r\n");
    platform::put_text("QRX I am reading data");
    for (int i = 0; i < StartupPauseIterations; ++i) platform::pause_step();

    // 4-5
    install_ctrl_c_handler();
    if (!parse_command_line(argc, argv)) show_error(0, "");

    // 6-11
    load_data_files();
    data::build_group_lists();
    set_up_station();
    platform::put_text("\r\ninit all done\r\n");
    prepare_group_cities();
    if (allocate_map_buffers_for_station() != 0) {
        platform::fatal_exit(0, "Malloc failed, not enough memory: Cannot allocate memory\n", true);
    }
    SavedCursorStart = platform::cursor_shape_start();
    SavedCursorEnd = platform::cursor_shape_end();

    // 12
    main_loop();

    // Shutdown.
    restore_ctrl_c_handling();
    platform::clear_screen();
    release_map_buffers_for_station();
    show_cursor();
    platform::present();
    platform::stop_frontend();
    return 0;
}

}  // namespace shell
