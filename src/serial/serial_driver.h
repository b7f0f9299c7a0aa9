// The receive driver of COM1 and COM2 (a 4096-byte ring per port, filled by
// the port's reader thread), sending, and the device programming of every
// port. Port indices: 0 = COM1 ... 7 = COM8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uart.h"
#include "serial/send_queue.h"

namespace serial {

constexpr int DriverPorts = 2;  // COM1 and COM2 receive; the others are only programmed

// Programs a port's device with the line; for COM1 and COM2 installs the
// driver (serial_open). 0, or -1 with the reason (the port stays closed).
int serial_program(int port_index, const platform::UartLine& line, std::string& error);

// Installs the driver of COM1 or COM2: a driver already installed there is
// removed first, the ring starts empty. Other indices do nothing.
int serial_open(int port_index, const platform::UartLine& line, std::string& error);
// Removes the driver of COM1 or COM2; unread bytes go with it.
void serial_close(int port_index);

// 1 when a received byte is waiting, else 0.
int serial_rx_ready(int port_index);
// The next received byte (0 to 255), or -1 when none is waiting.
int serial_getc(int port_index);
// Sends the byte on COM1 or COM2; other indices do nothing. Safe to call
// from the Ctrl-C handler.
void serial_putc(int byte, int port_index);
// Queues the byte for COM1 or COM2 and sends what the line takes now,
// never waiting for it; then the byte on the screen at the cursor when
// `echo` is set (the terminal's EchoFlag). A full queue (4096 bytes) drops
// the byte and counts it.
void serial_send(int byte, int port_index, bool echo);
// Sends what the line takes now of the queued bytes, never waiting.
void serial_send_pending(int port_index);
constexpr std::size_t SendQueueBytes = SendQueue::Size;
// Bytes dropped from the send queue (full, or the port closed under them)
// since the port was opened.
std::uint32_t serial_send_dropped(int port_index);

// Whether COM1 or COM2 receives: its driver installed and its device there.
bool serial_receiving(int port_index);
// Opens COM1 or COM2 again with its last line when it does not receive (a
// device that went away and came back). 0 when it receives, or -1 with the
// reason (a port never programmed, a device still missing).
int serial_reopen(int port_index, std::string& error);

// Bytes dropped because the ring was full since the port was opened.
std::uint32_t serial_overruns(int port_index);
// When the port's device went away and every byte it delivered has been
// read: the message naming it, and the driver removed. False otherwise.
bool serial_port_lost(int port_index, std::string& message);

// A device problem on the screen with a wait for a key; RunState becomes 0
// as for a bad setting string, so that callers that retry ask again.
void report_port_problem(const char* message);

// Back to start-up values: the drivers are removed.
void reset_serial_state();

}  // namespace serial
