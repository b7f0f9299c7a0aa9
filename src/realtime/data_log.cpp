/*
 * Keeps the data log in the session's LogState. open_data_log allocates the block buffer and opens
 * the file, transfer_data_log moves received bytes in on each update and writes each full block,
 * and close_data_log writes the remainder and releases everything. A non-null file is the sign
 * that logging runs; every failure path closes the file and releases the state, so that sign turns
 * false. The port checks go through the session's LogSerial hooks, any of which may be null.
 */
#include "realtime/data_log.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "platform/output_file.h"
#include "realtime/state.h"

namespace realtime {
namespace {

// The file is not closed here; callers close it first wherever it was open.
void release(screen::DataLog& log) {
    delete[] log.buffer;
    log.buffer = nullptr;
    log.fill = 0;
    log.file = nullptr;
}

bool write_block(screen::DataLog& log, std::size_t count, std::string& error) {
    if (count == 0) return true;
    // Flushing after each write puts every block in the file before the next one is collected.
    if (std::fwrite(log.buffer, 1, count, log.file) == count && std::fflush(log.file) == 0) return true;
    error = std::string("Data log ") + LogFileName + " cannot be written: " + std::strerror(errno);
    return false;
}

}  // namespace

int logging_port(const char* setting, std::size_t size) {
    // The setting need not end in a NUL within size. For example, "COM2:9600" has its ':' at index
    // 4, the digit before it is '2', and the result is 1; "com1" has no ':' and gives -2.
    const std::size_t length = ::strnlen(setting, size);
    if (length >= 4) {
        char head[5] = {};
        for (int i = 0; i < 4; ++i) head[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(setting[i])));
        if (std::strcmp(head, "NONE") == 0) return -1;
    }
    // The port digit stands before the ':', as the port's programming reads it.
    const void* colon = std::memchr(setting, ':', length);
    if (colon == nullptr || colon == setting) return -2;
    const char digit = static_cast<const char*>(colon)[-1];
    // Digits 1-8 map to 0-7; whether the port has a receive driver is checked later, in
    // check_logging_port.
    return digit >= '1' && digit <= '8' ? digit - '1' : -2;
}

int check_logging_port(screen::Session& session, int port, std::string& message) {
    if (port < 0) {
        message = "No data log: Com Port1 names no port";
        return -1;
    }
    if (port >= LogDriverPorts) {
        message = "No data log: COM" + std::to_string(port + 1) + " has no receive driver";
        return -1;
    }
    std::string reason;
    const screen::LogSerialPort& serial = session.realtime.LogSerial;
    if (serial.reopen != nullptr && serial.reopen(session, port, reason) != 0) {
        message = "No data log: " + reason;
        return -1;
    }
    return 0;
}

bool watch_logging_port(screen::Session& session, std::string& message) {
    screen::DataLog& log = session.realtime.LogState;
    const screen::LogSerialPort& serial = session.realtime.LogSerial;
    if (log.file == nullptr) return false;
    if (log.portDown) {
        std::string reason;
        // While the port is down, it is tried again on each call; a missing reopen hook keeps it
        // down.
        if (serial.reopen == nullptr || serial.reopen(session, log.port, reason) != 0) return false;
        log.portDown = false;
        message.clear();
        return true;
    }
    std::string lost;
    if (serial.lost == nullptr || !serial.lost(session, log.port, lost)) return false;
    log.portDown = true;
    message = "Data log waits: " + lost;
    return true;
}

int open_data_log(screen::Session& session, int port, bool binary, std::string& error) {
    screen::DataLog& log = session.realtime.LogState;
    log.buffer = new (std::nothrow) std::uint8_t[LogBlockSize];
    if (log.buffer == nullptr) return -2;
    std::string reason;
    log.file = platform::open_output_stream(LogFileName, platform::OutputMode::Append, reason);
    if (log.file == nullptr) {
        error = std::string("Data log ") + LogFileName + " cannot be opened: " + reason;
        release(log);
        return -1;
    }
    log.fill = 0;
    log.port = port;
    log.binary = binary;
    log.portDown = false;
    return 0;
}

int transfer_data_log(screen::Session& session, std::string& error) {
    screen::DataLog& log = session.realtime.LogState;
    if (log.file == nullptr) return 0;
    const screen::LogSerialPort& serial = session.realtime.LogSerial;
    if (serial.rx_ready != nullptr && serial.getc != nullptr) {
        while (log.fill < LogBlockSize && serial.rx_ready(session, log.port)) {
            const auto byte = static_cast<std::uint8_t>(serial.getc(session, log.port));
            // Outside binary mode, the low 7 bits of each byte index the filter table.
            log.buffer[log.fill++] = log.binary ? byte : AsciiFilter[byte & 127];
        }
    }
    if (log.fill < LogBlockSize) return 0;
    const bool written = write_block(log, LogBlockSize, error);
    // The buffer restarts empty even after a failed write.
    log.fill = 0;
    if (written) return 0;
    std::fclose(log.file);
    release(log);
    return -1;
}

int close_data_log(screen::Session& session, std::string& error) {
    screen::DataLog& log = session.realtime.LogState;
    if (log.file == nullptr) return 0;
    const bool written = write_block(log, log.fill, error);
    const bool closed = std::fclose(log.file) == 0;
    // A write error is reported in preference to a close error.
    if (written && !closed)
        error = std::string("Data log ") + LogFileName + " cannot be closed: " + std::strerror(errno);
    release(log);
    return written && closed ? 0 : -1;
}

bool data_log_open(const screen::Session& session) { return session.realtime.LogState.file != nullptr; }

}  // namespace realtime
