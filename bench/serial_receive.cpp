// The receive path on a real pseudo-terminal: from a byte written on the far
// end until serial_rx_ready sees it in the ring (the reader thread's wake-up),
// and a 4000-byte burst until the last byte is in the ring. The terminal
// emulator then shows a waiting byte at its next pass, at most one idle step
// (20 ms) later.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "../tests/support/pty_pair.h"
#include "serial/serial_driver.h"

namespace {

struct OpenPort {
    testing_support::PtyPair pty;
    bool ok = false;
    OpenPort() {
        if (!pty.ok()) return;
        setenv("KORMELIN_COM1", pty.slave_path().c_str(), 1);
        std::string error;
        ok = serial::serial_open(0, platform::UartLine{}, error) == 0;
    }
    ~OpenPort() { serial::serial_close(0); }
};

void wait_for_bytes(int count) {
    for (int got = 0; got < count;) {
        if (serial::serial_getc(0) >= 0) ++got;
        else std::this_thread::yield();
    }
}

void ByteToRing(benchmark::State& state) {
    OpenPort port;
    if (!port.ok) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    for (auto _ : state) {
        port.pty.write_all("x");
        wait_for_bytes(1);
    }
}
BENCHMARK(ByteToRing)->Unit(benchmark::kMicrosecond);

void BurstToRing(benchmark::State& state) {
    OpenPort port;
    if (!port.ok) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const std::string burst(4000, 'y');
    for (auto _ : state) {
        port.pty.write_all(burst);
        wait_for_bytes(4000);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4000);
}
BENCHMARK(BurstToRing)->Unit(benchmark::kMicrosecond);

}  // namespace
