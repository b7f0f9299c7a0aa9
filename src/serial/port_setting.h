// The port setting string, such as "COM1:9600,N,8,1": port, speed (only its
// first two characters count), parity, data bits and stop bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/uart.h"

namespace serial {

struct PortSetting {
    int portIndex = 0;        // 0 = COM1 ... 7 = COM8
    char speed[2] = {};       // the two speed characters as typed
    char parity = 'N';
    char dataBits = '8';
    char stopBits = '1';
    std::uint8_t config = 0;  // speed code x 32 + parity code x 8 + stop code x 4 + data bits code
    platform::UartLine line;
};

// Upper-cases the text in place (at most `size` bytes, up to its NUL) and
// parses it. Returns nullptr, or the error text for the first fault.
const char* parse_port_setting(char* text, std::size_t size, PortSetting& setting);

// Parses the text, reports the first fault through show_error kind 9 (which
// sets RunState to 0), prints the summary line, programs the port and, for
// COM1 and COM2, installs the receive driver. A device that cannot be
// opened is reported with its reason; RunState is then 0 as well.
void program_port(char* text);
// The same for a fixed-size record field that may fill its bytes.
void program_port(char* text, std::size_t size);

}  // namespace serial
