#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/output_file.h"

namespace platform {
namespace {

// The machine's one printer port, as every part of the program shares it.
struct PrinterPort {
    std::FILE* stream = nullptr;
    pid_t child = -1;         // the printer command, while a pipe is open
    std::string destination;  // what the open stream writes to
    std::string write_error;  // the first write error since the open
};
// Global: it stands for the one printer of the machine, which the screens'
// runs and the batch reports' runs write to alike.
PrinterPort Printer;

// Starts `command` through the shell with its standard input from a pipe
// and its standard error appended to PrinterLogFile, so that what it says
// does not land on the screen. The write end of the pipe, or nullptr.
std::FILE* start_command(const char* command, std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    std::string reason;
    const int log = open_output(PrinterLogFile, OutputMode::Append, reason);
    if (log < 0) {
        error = std::string(PrinterLogFile) + ": " + reason;
        ::close(fds[0]);
        ::close(fds[1]);
        return nullptr;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[0], 0);
        ::dup2(log, 1);  // the screen is not the command's to write on either
        ::dup2(log, 2);
        ::execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const int fork_error = errno;
    ::close(fds[0]);
    ::close(log);
    if (pid < 0) {
        error = std::strerror(fork_error);
        ::close(fds[1]);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fds[1], "w");
    if (f == nullptr) {
        error = std::strerror(errno);
        ::close(fds[1]);
        ::waitpid(pid, nullptr, 0);
        return nullptr;
    }
    Printer.child = pid;
    return f;
}

// Waits for the command; empty when it ended with status 0.
std::string command_result(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::strerror(errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    char text[64];
    if (WIFEXITED(status)) std::snprintf(text, sizeof text, "exit status %d", WEXITSTATUS(status));
    else std::snprintf(text, sizeof text, "signal %d", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return text;
}

}  // namespace

std::string printer_destination() {
    const char* setting = std::getenv("KORMELIN_PRINTER");
    if (setting == nullptr || setting[0] == 0) return DefaultPrinterFile;
    return setting;
}

int printer_open(std::string& error) {
    if (Printer.stream != nullptr) return 0;
    const std::string where = printer_destination();
    Printer.write_error.clear();
    Printer.destination = where;
    if (where[0] == '|') {
        const char* command = where.c_str() + 1;
        while (*command == ' ') ++command;
        if (*command == 0) {
            error = "Printer cannot be opened: no command after |";
            return -1;
        }
        // A command that ends early must not take the program with it.
        std::signal(SIGPIPE, SIG_IGN);
        std::string reason;
        Printer.stream = start_command(command, reason);
        if (Printer.stream == nullptr) {
            error = "Printer cannot be opened: " + where + ": " + reason;
            return -1;
        }
        return 0;
    }
    std::string reason;
    Printer.stream = open_output_stream(where.c_str(), OutputMode::Append, reason);
    if (Printer.stream == nullptr) {
        error = "Printer cannot be opened: " + where + ": " + reason;
        return -1;
    }
    return 0;
}

bool printer_is_open() { return Printer.stream != nullptr; }

void printer_write(const char* bytes, std::size_t count) {
    if (Printer.stream == nullptr || count == 0 || !Printer.write_error.empty()) return;
    if (std::fwrite(bytes, 1, count, Printer.stream) != count) Printer.write_error = std::strerror(errno);
}

void printer_write(const char* text) { printer_write(text, std::strlen(text)); }

void printer_flush() {
    if (Printer.stream != nullptr && std::fflush(Printer.stream) != 0 && Printer.write_error.empty())
        Printer.write_error = std::strerror(errno);
}

int printer_close(std::string& error) {
    if (Printer.stream == nullptr) return 0;
    std::string problem = Printer.write_error;
    if (std::fclose(Printer.stream) != 0 && problem.empty()) problem = std::strerror(errno);
    Printer.stream = nullptr;
    if (Printer.child > 0) {
        const std::string result = command_result(Printer.child);
        Printer.child = -1;
        if (!result.empty()) {
            error = "Printer command failed (" + result + "), see " + PrinterLogFile;
            return -1;
        }
    }
    if (!problem.empty()) {
        error = "Printer output failed: " + problem;
        if (Printer.destination[0] == '|') error += std::string(", see ") + PrinterLogFile;
        return -1;
    }
    return 0;
}

void printer_close() {
    std::string ignored;
    printer_close(ignored);
}

}  // namespace platform
