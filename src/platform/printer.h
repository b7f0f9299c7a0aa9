// The printer: one stream of raw bytes. KORMELIN_PRINTER names a file to
// append to, or "|command" to pipe into; the default is the file
// "printer.prn" in the current directory. A command's standard output and
// error go to "printer.log".
#pragma once

#include <cstddef>
#include <string>

namespace platform {

constexpr const char* DefaultPrinterFile = "printer.prn";
// Where a printer command's own output and error texts go.
constexpr const char* PrinterLogFile = "printer.log";

// Opens the stream if it is not open yet. Returns 0, or -1 with a message
// naming the destination and the reason in `error`.
int printer_open(std::string& error);
bool printer_is_open();
// Raw bytes, no line-end translation. Does nothing while the stream is closed.
void printer_write(const char* bytes, std::size_t count);
void printer_write(const char* text);
void printer_flush();
// Closes the stream (a pipe is waited for); the next open starts again.
// Returns 0, or -1 with a message in `error` when a write, the close or
// the command failed.
int printer_close(std::string& error);
void printer_close();
// The destination a fresh open would use.
std::string printer_destination();

}  // namespace platform
