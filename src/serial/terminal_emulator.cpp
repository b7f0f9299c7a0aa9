#include "serial/terminal_emulator.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/report_frame.h"
#include "serial/port_setting.h"
#include "serial/receive_ring.h"
#include "serial/serial_driver.h"
#include "screen/run_state.h"
#include "screen/program_services.h"

namespace serial {
namespace {

// Typed strings stay shorter than the status line's start on row 25.
constexpr std::size_t PortTextSize = 41;
constexpr int TerminalBottom = 24;
constexpr int LineFeedColumn = 23, EchoColumn = 30, OverrunColumn = 70;
constexpr const char* StatusText = "LF=0,ECHO=0, Alt-X=quit,Alt-L = LFADD,alt-E =ECHO";

void pass_ctrl_c(unsigned char byte, int port) { serial_putc(byte, port); }

bool blank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ') return false;
    return true;
}

// Asks until a string programs a port; false when the answer is empty.
bool ask_for_port(char* text) {
    do {
        platform::clear_screen();
        platform::put_text_at(1, 1, "Program the port with a string such as COM1:9600,N,8,1");
        platform::put_text_at(2, 1, "Input port programming string:?  ");
        reports::read_input_line(text, static_cast<int>(PortTextSize));
        platform::clear_screen();
        if (blank(text)) return false;
        screen::RunState = screen::RunGoing;
        program_port(text);
    } while (screen::RunState == screen::RunStop);
    return true;
}

// Writes on row 25 outside the terminal's window and comes back to where
// the cursor was.
void show_on_status_row(int column, const char* text) {
    const int row = platform::cursor_row();
    const int col = platform::cursor_col();
    platform::full_window();
    platform::put_text_at(25, column, text);
    platform::text_window(1, 1, platform::ScreenCols, TerminalBottom);
    platform::set_cursor(row, col);
}

void show_flag(int column, int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%1u", static_cast<unsigned>(value));
    show_on_status_row(column, text);
}

struct TerminalSession {
    screen::SerialState& serial;
    bool addLineFeed = false;
    std::uint32_t overrunsShown = 0;
    std::uint32_t droppedShown = 0;
    bool portLost = false;
    std::int64_t lastReopen = 0;  // clock second of the last try to open a lost port again
};

// Typed bytes the line never took, once there are any: over the typed port
// string, the one part of row 25 that says nothing new by then.
void show_send_dropped(TerminalSession& t) {
    const std::uint32_t n = serial_send_dropped(t.serial.TerminalPort);
    if (n <= t.droppedShown) return;
    t.droppedShown = n;
    char text[20];
    std::snprintf(text, sizeof text, "TX lost=%-11u", n > 999999999 ? 999999999u : static_cast<unsigned>(n));
    show_on_status_row(1, text);
}

// A lost port is tried again once a second; a device that came back is
// said and used.
void reopen_lost_port(TerminalSession& t) {
    if (!t.portLost) return;
    const std::int64_t now = platform::clock_seconds();
    if (now == t.lastReopen) return;
    t.lastReopen = now;
    std::string error;
    if (serial_reopen(t.serial.TerminalPort, error) != 0) return;
    t.portLost = false;
    const int port = t.serial.TerminalPort;
    const std::string message = "COM" + std::to_string(port + 1) + " (" + platform::com_device(port) + ") is back";
    platform::put_text("\r\n");
    platform::put_text(message.c_str());
    platform::put_text("\r\n");
}

// Bytes dropped for a full ring, once there are any.
void show_overruns(TerminalSession& t) {
    // The count only grows while the port stays open; a lost port's last
    // count stays on the screen.
    const std::uint32_t n = serial_overruns(t.serial.TerminalPort);
    if (n <= t.overrunsShown) return;
    t.overrunsShown = n;
    char text[16];
    std::snprintf(text, sizeof text, "OVR=%-5u", n > 99999 ? 99999u : static_cast<unsigned>(n));
    show_on_status_row(OverrunColumn, text);
}

void show_received(TerminalSession& t) {
    // Bounded, so that keys are still answered while a flood arrives.
    for (std::size_t n = 0; n < ReceiveRing::Size && serial_rx_ready(t.serial.TerminalPort); ++n)
        show_received_byte(serial_getc(t.serial.TerminalPort), t.addLineFeed);
    show_overruns(t);
    std::string message;
    if (serial_port_lost(t.serial.TerminalPort, message)) {
        t.portLost = true;
        t.lastReopen = platform::clock_seconds();
        platform::put_text("\r\n");
        platform::put_text(message.c_str());
        platform::put_text("\r\n");
    }
}

// An extended key; true when it ends the emulator.
bool extended_key(TerminalSession& t, int scan_code) {
    switch (scan_code) {
        case platform::scan::AltX:
            t.serial.EchoFlag = 0;
            return true;
        case platform::scan::AltE:
            t.serial.EchoFlag = t.serial.EchoFlag == 1 ? 0 : 1;
            show_flag(EchoColumn, t.serial.EchoFlag);
            return false;
        case platform::scan::AltL:
            t.addLineFeed = !t.addLineFeed;
            show_flag(LineFeedColumn, t.addLineFeed ? 1 : 0);
            return false;
        default:
            return false;
    }
}

}  // namespace

void show_received_byte(int byte, bool add_line_feed) {
    const char c = static_cast<char>(byte & 0x7F);
    switch (c) {
        case 0x1A:
        case 0x07:
            return;
        case 0x08: {
            const int col = platform::cursor_col();
            if (col == 1) return;
            const int row = platform::cursor_row();
            platform::set_cursor(row, col - 1);
            platform::put_char(' ');
            platform::set_cursor(row, col - 1);
            return;
        }
        case 0x0D:
            platform::put_char('\r');
            if (add_line_feed) platform::put_char('\n');
            return;
        default:
            platform::put_char(c);
    }
}

void terminal_emulator(screen::Session& session) {
    screen::show_cursor();
    char text[PortTextSize] = {};
    if (!ask_for_port(text)) return;

    // The port the string named (the digit before its ':').
    PortSetting setting;
    parse_port_setting(text, sizeof text, setting);
    platform::put_text_at(25, 1, text);
    platform::put_text_at(25, 20, StatusText);
    TerminalSession t{session.serial};
    t.serial.TerminalPort = static_cast<std::int16_t>(setting.portIndex);
    // From now on Ctrl-C goes out on the port (its device is set up, so the
    // handler allocates nothing).
    screen::CtrlCPassOn = {pass_ctrl_c, t.serial.TerminalPort};
    t.serial.EchoFlag = 0;
    platform::text_window(1, 1, platform::ScreenCols, TerminalBottom);
    // Received text begins below the port's summary line, where its line
    // feed left off, instead of over it.
    platform::set_cursor(2, 1);

    while (true) {
        show_received(t);
        reopen_lost_port(t);
        // Typed bytes wait in the send queue, never at the key: Alt-X behind
        // a paste the line cannot take is answered at once.
        serial_send_pending(t.serial.TerminalPort);
        show_send_dropped(t);
        if (!platform::key_waiting()) {
            platform::idle();
            continue;
        }
        const int key = platform::read_key();
        if (key != 0) {
            serial_send(key, t.serial.TerminalPort, t.serial.EchoFlag == 1);
        } else if (extended_key(t, platform::read_key())) {
            platform::full_window();
            return;
        }
    }
}

}  // namespace serial
