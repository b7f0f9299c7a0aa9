/*
 * Gives each of the eight serial ports a Linux device, opened non-blocking and set raw through
 * termios. A port opened with a sink gets a reader thread that polls the device together with a
 * wake pipe, undoes the line's byte marking through MarkDecoder and hands each byte to the sink.
 * close wakes and joins that thread before it closes the device. uart() returns an installed Uart
 * or else the lazily made DeviceUart, and com_device maps an index to its environment variable or
 * /dev/ttySn.
 */
#include "platform/uart.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Each poll in send waits up to this long for room; a timeout ends the attempts, so three attempts
// wait at most about 750 ms in all.
constexpr int SendWaitMilliseconds = 250;  // a transmitter that stays full drops the byte
// Bytes taken by one read in the reader thread.
constexpr std::size_t ReadChunk = 256;

// Rates not listed, higher ones included, fall to B9600 without an error: 1200 gives B1200, 19200
// gives B9600.
speed_t speed_code(int bits_per_second) {
    switch (bits_per_second) {
        case 110: return B110;
        case 150: return B150;
        case 300: return B300;
        case 600: return B600;
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        default: return B9600;
    }
}

// Raw line with the requested framing. Bytes the line flags (parity,
// framing, break) come marked as 0xFF 0x00 byte, and a real 0xFF as
// 0xFF 0xFF, so that the driver can drop the bad ones.
void set_line(int fd, const UartLine& line) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    // Assigning replaces cfmakeraw's input flags: INPCK checks parity and PARMRK marks flagged
    // bytes; IGNPAR and ISTRIP stay off, so flagged bytes arrive marked and a real 0xFF is
    // doubled.
    t.c_iflag = INPCK | PARMRK;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // CLOCAL ignores the modem lines, so reads do not wait for carrier; any dataBits other than 7
    // gives 8.
    t.c_cflag = CREAD | CLOCAL | (line.dataBits == 7 ? CS7 : CS8);
    // Any parity letter other than 'E' or 'O' leaves parity off.
    if (line.parity == 'E') t.c_cflag |= PARENB;
    if (line.parity == 'O') t.c_cflag |= PARENB | PARODD;
    if (line.stopBits == 2) t.c_cflag |= CSTOPB;
    // A read returns once one byte is there; because the descriptor is non-blocking, an empty read
    // gives EAGAIN instead of waiting.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed_code(line.bitsPerSecond));
    cfsetospeed(&t, speed_code(line.bitsPerSecond));
    // A pseudo-terminal may refuse parity or 7 bits: it then runs 8N1.
    tcsetattr(fd, TCSANOW, &t);
}

void set_modem_lines(int fd, bool on) {
    int bits = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits);  // a pseudo-terminal has none
}

// Undoes the line discipline's marking of flagged bytes.
class MarkDecoder {
public:
    // The state lives as long as the reader thread, so a mark split across two reads still
    // decodes. FF 00 41 gives 0x41 flagged, FF FF gives 0xFF, and FF 42 gives 0xFF and then 0x42,
    // which is fed again from Plain; that recursion goes one level deep.
    void feed(std::uint8_t b, UartSink& sink) {
        switch (state_) {
            case Plain:
                if (b == 0xFF) state_ = Marked;
                else sink.received(b, false);
                return;
            case Marked:
                state_ = Plain;
                if (b == 0x00) {
                    state_ = Flagged;
                } else {
                    sink.received(0xFF, false);
                    if (b != 0xFF) feed(b, sink);
                }
                return;
            case Flagged:
                state_ = Plain;
                sink.received(b, true);
                return;
        }
    }

private:
    enum { Plain, Marked, Flagged } state_ = Plain;
};

class DeviceUart final : public Uart {
public:
    explicit DeviceUart(int index) : index_(index) {}
    ~DeviceUart() override { close(); }

    // Closing first stops any earlier reader thread. The probe rejects a device that is not a
    // terminal with its own message, and the input flush comes after the line is set.
    int open(const UartLine& line, UartSink* sink, std::string& error) override {
        close();
        const std::string path = com_device(index_);
        // For index 0 with the default path: "COM1 (/dev/ttyS0)".
        const std::string name = "COM" + std::to_string(index_ + 1) + " (" + path + ")";
        // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK keeps open,
        // read and write from waiting.
        int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = "Cannot open " + name + ": " + std::strerror(errno);
            return -1;
        }
        termios probe{};
        if (tcgetattr(fd, &probe) != 0) {
            error = "Cannot open " + name + ": " + (errno == ENOTTY ? "not a serial device" : std::strerror(errno));
            ::close(fd);
            return -1;
        }
        set_line(fd, line);
        set_modem_lines(fd, true);
        tcflush(fd, TCIFLUSH);  // the ring starts empty: nothing from before the port was opened
        if (sink != nullptr && start_reader(fd, sink, name, error) != 0) {
            ::close(fd);
            return -1;
        }
        // The descriptor is published last, so is_open and send see the port only once it is set
        // up and reading.
        fd_.store(fd);
        return 0;
    }

    bool is_open() const override { return fd_.load() >= 0; }

    // EAGAIN waits for room and retries, EINTR retries at once, and any other failure or a poll
    // timeout drops the byte.
    void send(std::uint8_t byte) override {
        const int saved_errno = errno;  // may run inside the Ctrl-C handler
        const int fd = fd_.load();
        for (int attempt = 0; fd >= 0 && attempt < 3; ++attempt) {
            const ssize_t n = ::write(fd, &byte, 1);
            if (n == 1) break;
            if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, SendWaitMilliseconds) <= 0) break;
            } else if (!(n < 0 && errno == EINTR)) {
                break;
            }
        }
        errno = saved_errno;
    }

    // A partial write returns the count taken; EAGAIN or EINTR give 0, so the caller can try again
    // later.
    long write_now(const std::uint8_t* bytes, std::size_t count) override {
        const int fd = fd_.load();
        if (fd < 0) return -1;
        const ssize_t n = ::write(fd, bytes, count);  // the descriptor never blocks
        if (n >= 0) return static_cast<long>(n);
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }

    // The reader is stopped before the device closes, so it never polls a closed descriptor: the
    // pipe byte wakes its poll, and the join waits for it to return.
    void close() override {
        if (reading_) {
            const char stop = 1;
            while (::write(wake_write_, &stop, 1) < 0 && errno == EINTR) {
            }
            pthread_join(thread_, nullptr);
            reading_ = false;
            ::close(wake_read_);
            ::close(wake_write_);
        }
        // exchange makes a second close, or a close after a failed open, find -1 and do nothing.
        const int fd = fd_.exchange(-1);
        if (fd >= 0) {
            set_modem_lines(fd, false);
            ::close(fd);
        }
    }

private:
    // The fields are set before pthread_create, which makes them visible to the new thread. The
    // thread inherits the full signal mask that is set around its creation, and the caller's mask
    // is then put back.
    int start_reader(int fd, UartSink* sink, const std::string& name, std::string& error) {
        int wake[2];
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            error = "Cannot open " + name + ": " + std::strerror(errno);
            return -1;
        }
        wake_read_ = wake[0];
        wake_write_ = wake[1];
        reader_fd_ = fd;
        sink_ = sink;
        // Signals (Ctrl-C above all) stay with the main thread.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &old);
        const int rc = pthread_create(&thread_, nullptr, &DeviceUart::run, this);
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        if (rc != 0) {
            // pthread_create returns the error number instead of setting errno.
            error = "Cannot open " + name + ": " + std::strerror(rc);
            ::close(wake_read_);
            ::close(wake_write_);
            return -1;
        }
        reading_ = true;
        return 0;
    }

    // A static trampoline with the signature pthread_create takes.
    static void* run(void* self) {
        static_cast<DeviceUart*>(self)->read_until_stopped();
        return nullptr;
    }

    // Blocks in poll: no CPU while nothing arrives.
    void read_until_stopped() {
        MarkDecoder decoder;
        std::uint8_t buffer[ReadChunk];
        pollfd fds[2] = {{reader_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
        while (true) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                sink_->lost(std::strerror(errno));
                return;
            }
            // A wake ends the thread before the device is read, even if data is waiting; the pipe
            // byte is never drained.
            if (fds[1].revents != 0) return;
            if (fds[0].revents == 0) continue;
            const ssize_t n = ::read(reader_fd_, buffer, sizeof buffer);
            if (n > 0) {
                for (ssize_t i = 0; i < n; ++i) decoder.feed(buffer[i], *sink_);
            } else if (n == 0) {
                sink_->lost("the device hung up");
                return;
            } else if (errno != EAGAIN && errno != EINTR) {
                sink_->lost(std::strerror(errno));
                return;
            } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                sink_->lost("the device hung up");
                return;
            }
        }
    }

    int index_;
    std::atomic<int> fd_{-1};
    int reader_fd_ = -1;
    UartSink* sink_ = nullptr;
    pthread_t thread_{};
    // True only between a successful start_reader and close's join.
    bool reading_ = false;
    int wake_read_ = -1;
    int wake_write_ = -1;
};

// All made at the first use and never destroyed: a reader thread may still
// run while the program exits, and the Ctrl-C handler must not allocate.
DeviceUart& device(int index) {
    // The static initialisation runs once, even with concurrent first calls; callers pass an index
    // already clamped to 0..7.
    static DeviceUart* const devices[UartPorts] = {new DeviceUart(0), new DeviceUart(1), new DeviceUart(2),
                                                   new DeviceUart(3), new DeviceUart(4), new DeviceUart(5),
                                                   new DeviceUart(6), new DeviceUart(7)};
    return *devices[index];
}

// Global: the machine's serial ports, each one device; tests install fakes.
Uart* Installed[UartPorts] = {};

// -1 becomes 0 and 9 becomes 7.
int clamp_index(int port_index) { return port_index < 0 ? 0 : (port_index >= UartPorts ? UartPorts - 1 : port_index); }

}  // namespace

Uart& uart(int port_index) {
    const int i = clamp_index(port_index);
    return Installed[i] != nullptr ? *Installed[i] : device(i);
}

// Installing or removing a port neither opens nor closes anything.
void set_uart(int port_index, Uart* port) { Installed[clamp_index(port_index)] = port; }

std::string com_device(int port_index) {
    const int i = clamp_index(port_index);
    const std::string variable = "KORMELIN_COM" + std::to_string(i + 1);
    const char* value = std::getenv(variable.c_str());
    // An empty variable counts as unset: index 2 with KORMELIN_COM3 unset or empty gives
    // /dev/ttyS2.
    if (value != nullptr && value[0] != 0) return value;
    return "/dev/ttyS" + std::to_string(i);
}

}  // namespace platform
