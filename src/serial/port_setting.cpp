/*
 * Turns a port setting string into a serial port's line settings and programs that port.
 * parse_port_setting upper-cases the text, takes the digit before ':' as the port, then reads the
 * first two speed characters and the first character of each comma-separated field, looking each
 * up in a table that gives its code. The codes are packed into one config byte and the plain
 * values into the UartLine. program_port reports the first fault, or prints the summary and hands
 * the line to serial_program.
 */
#include "serial/port_setting.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "serial/serial_driver.h"
#include "screen/run_state.h"
#include "screen/program_services.h"

namespace serial {
namespace {

struct SpeedCode {
    char first, second;
    int code;
    int bitsPerSecond;
};

// The two-character prefixes are all distinct, so "9600" matches only '9','6', giving code 7 and
// 9600 bits per second.
constexpr SpeedCode SpeedTable[] = {
    {'1', '1', 0, 110},  {'1', '5', 1, 150},  {'3', '0', 2, 300},  {'6', '0', 3, 600},
    {'1', '2', 4, 1200}, {'2', '4', 5, 2400}, {'4', '8', 6, 4800}, {'9', '6', 7, 9600},
};

struct CharCode {
    char ch;
    int code;
};

// Only a field's first character is looked up; the rest of the field up to the next ',' is skipped
// by next_field.
constexpr CharCode ParityTable[] = {{'N', 0}, {'O', 1}, {'E', 3}};
constexpr CharCode DataBitsTable[] = {{'7', 2}, {'8', 3}};
constexpr CharCode StopBitsTable[] = {{'1', 0}, {'2', 1}};

// Linear search; nullptr when no row holds the character, which the caller turns into that field's
// error text.
template <std::size_t N>
const CharCode* find_code(const CharCode (&table)[N], char ch) {
    for (const CharCode& c : table)
        if (c.ch == ch) return &c;
    return nullptr;
}

// The text as parsed: at most `size` bytes, up to its NUL.
class Cursor {
public:
    Cursor(const char* text, std::size_t length) : text_(text), length_(length) {}
    // Positions past the text read as 0, which matches no table entry, so at(i + 1) after a
    // one-character speed fails without reading out of bounds.
    char at(std::size_t i) const { return i < length_ ? text_[i] : 0; }
    bool at_end(std::size_t i) const { return i >= length_; }
    // Past the next ',' after position i; false when the text ends first or
    // right after it.
    bool next_field(std::size_t& i) const {
        while (i < length_ && text_[i] != ',') ++i;
        // A trailing comma also returns false, so "COM1:9600,N," gives "Missing parameter".
        if (i >= length_) return false;
        ++i;
        return i < length_;
    }

private:
    const char* text_;
    std::size_t length_;
};

}  // namespace

const char* parse_port_setting(char* text, std::size_t size, PortSetting& s) {
    // strnlen keeps a fixed-size field that has no NUL within bounds; every later step works
    // within length.
    const std::size_t length = strnlen(text, size);
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    const Cursor c(text, length);

    const char* colon = static_cast<const char*>(std::memchr(text, ':', length));
    if (colon == nullptr) return "No colon after COMn";
    // A ':' in front has no port digit before it.
    const std::size_t at = static_cast<std::size_t>(colon - text);
    // Only the digit before ':' names the port: '1' gives 0 and '8' gives 7, while '0' or '9' fall
    // out of range.
    const int port = at == 0 ? -1 : text[at - 1] - '1';
    if (port < 0 || port > 7) return "Port number out of range";
    s.portIndex = port;

    std::size_t i = at + 1;
    if (c.at_end(i)) return "Parameters missing";
    const SpeedCode* speed = nullptr;
    for (const SpeedCode& e : SpeedTable)
        if (c.at(i) == e.first && c.at(i + 1) == e.second) {
            speed = &e;
            break;
        }
    if (speed == nullptr) return "Baud rate not correct";
    s.speed[0] = speed->first;
    s.speed[1] = speed->second;
    // The rest of the speed, such as "00" of "9600", is skipped by the next next_field.
    i += 2;

    if (!c.next_field(i)) return "Missing parameter";
    const CharCode* parity = find_code(ParityTable, c.at(i));
    if (parity == nullptr) return "Parity not N, E, or O";
    s.parity = parity->ch;

    if (!c.next_field(i)) return "Missing parameter";
    const CharCode* data_bits = find_code(DataBitsTable, c.at(i));
    if (data_bits == nullptr) return "Word length is not 7 or 8";
    s.dataBits = data_bits->ch;

    if (!c.next_field(i)) return "Missing parameter";
    const CharCode* stop_bits = find_code(StopBitsTable, c.at(i));
    if (stop_bits == nullptr) return "Number of stop bits not 1 or 2";
    s.stopBits = stop_bits->ch;

    // For COM1:9600,N,8,1 this is 7*32 + 0*8 + 0*4 + 3 = 227, printed as e3.
    s.config = static_cast<std::uint8_t>(speed->code * 32 + parity->code * 8 + stop_bits->code * 4 + data_bits->code);
    s.line.bitsPerSecond = speed->bitsPerSecond;
    s.line.parity = parity->ch;
    // Both fields hold table characters, so subtracting '0' gives 7 or 8 and 1 or 2.
    s.line.dataBits = s.dataBits - '0';
    s.line.stopBits = s.stopBits - '0';
    return nullptr;
}

void program_port(char* text) { program_port(text, std::strlen(text)); }

void program_port(char* text, std::size_t size) {
    PortSetting s;
    if (const char* error = parse_port_setting(text, size, s)) {
        screen::show_error(9, error);
        return;
    }
    platform::print("     COM%d:%c%c,%c,%c,%c = %x\n", s.portIndex + 1, s.speed[0], s.speed[1], s.parity, s.dataBits,
                    s.stopBits, s.config);
    std::string problem;
    // A device that cannot be opened is shown with its reason, waits for a key and sets RunState
    // to 0.
    if (serial_program(s.portIndex, s.line, problem) != 0) report_port_problem(problem.c_str());
}

}  // namespace serial
