#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::FILE* Stream = nullptr;
bool IsPipe = false;

}  // namespace

std::string printer_destination() {
    const char* setting = std::getenv("KORMELIN_PRINTER");
    if (setting == nullptr || setting[0] == 0) return DefaultPrinterFile;
    return setting;
}

int printer_open(std::string& error) {
    if (Stream != nullptr) return 0;
    const std::string where = printer_destination();
    if (where[0] == '|') {
        const char* command = where.c_str() + 1;
        while (*command == ' ') ++command;
        if (*command == 0) {
            error = "Printer cannot be opened: no command after |";
            return -1;
        }
        // A command that ends early must not take the program with it.
        std::signal(SIGPIPE, SIG_IGN);
        std::fflush(nullptr);
        Stream = ::popen(command, "w");
        IsPipe = true;
    } else {
        Stream = std::fopen(where.c_str(), "ab");
        IsPipe = false;
    }
    if (Stream == nullptr) {
        error = "Printer cannot be opened: " + where + ": " + std::strerror(errno);
        return -1;
    }
    return 0;
}

bool printer_is_open() { return Stream != nullptr; }

void printer_write(const char* bytes, std::size_t count) {
    if (Stream != nullptr && count > 0) std::fwrite(bytes, 1, count, Stream);
}

void printer_write(const char* text) { printer_write(text, std::strlen(text)); }

void printer_flush() {
    if (Stream != nullptr) std::fflush(Stream);
}

void printer_close() {
    if (Stream == nullptr) return;
    if (IsPipe) ::pclose(Stream);
    else std::fclose(Stream);
    Stream = nullptr;
    IsPipe = false;
}

}  // namespace platform
