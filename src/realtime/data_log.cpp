#include "realtime/data_log.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

#include "realtime/log_serial.h"
#include "realtime/state.h"

namespace realtime {
namespace {

void release(DataLog& log) {
    delete[] log.buffer;
    log.buffer = nullptr;
    log.fill = 0;
    log.file = nullptr;
}

bool write_block(DataLog& log, std::size_t count, std::string& error) {
    if (count == 0) return true;
    if (std::fwrite(log.buffer, 1, count, log.file) == count && std::fflush(log.file) == 0) return true;
    error = std::string("Data log ") + LogFileName + " cannot be written: " + std::strerror(errno);
    return false;
}

}  // namespace

int logging_port(const char* setting, std::size_t size) {
    if (size >= 4) {
        char head[5] = {};
        for (int i = 0; i < 4; ++i) head[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(setting[i])));
        if (std::strcmp(head, "NONE") == 0) return -1;
        return setting[3] == '2' ? 1 : 0;
    }
    return -1;
}

int open_data_log(int port, bool binary, std::string& error) {
    DataLog& log = LogState;
    log.buffer = new (std::nothrow) std::uint8_t[LogBlockSize];
    if (log.buffer == nullptr) return -2;
    log.file = std::fopen(LogFileName, "ab");
    if (log.file == nullptr) {
        error = std::string("Data log ") + LogFileName + " cannot be opened: " + std::strerror(errno);
        release(log);
        return -1;
    }
    log.fill = 0;
    log.port = port;
    log.binary = binary;
    return 0;
}

int transfer_data_log(std::string& error) {
    DataLog& log = LogState;
    if (log.file == nullptr) return 0;
    const LogSerialPort& serial = LogSerial;
    if (serial.rx_ready != nullptr && serial.getc != nullptr) {
        while (log.fill < LogBlockSize && serial.rx_ready(log.port)) {
            const auto byte = static_cast<std::uint8_t>(serial.getc(log.port));
            log.buffer[log.fill++] = log.binary ? byte : AsciiFilter[byte & 127];
        }
    }
    if (log.fill < LogBlockSize) return 0;
    const bool written = write_block(log, LogBlockSize, error);
    log.fill = 0;
    if (written) return 0;
    std::fclose(log.file);
    release(log);
    return -1;
}

int close_data_log(std::string& error) {
    DataLog& log = LogState;
    if (log.file == nullptr) return 0;
    const bool written = write_block(log, log.fill, error);
    const bool closed = std::fclose(log.file) == 0;
    if (written && !closed)
        error = std::string("Data log ") + LogFileName + " cannot be closed: " + std::strerror(errno);
    release(log);
    return written && closed ? 0 : -1;
}

bool data_log_open() { return LogState.file != nullptr; }

}  // namespace realtime
