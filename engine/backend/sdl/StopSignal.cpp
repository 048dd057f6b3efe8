/*
 * Turns stop signals into a flag the main loop can poll. Install points three signal slots at one
 * handler, which stores the first signal's number and gives a second one its default action.
 * Received reads that number; Uninstall resets handlers and flag.
 */
#include "engine/backend/sdl/StopSignal.h"

#include <csignal>

#if defined(__unix__) || defined(__APPLE__)
#include <signal.h>
#define VARROW_POSIX_SIGNALS 1
#endif

namespace engine {
namespace {

volatile std::sig_atomic_t received = 0;
bool installed[3] = {};
// Without SIGHUP the third slot repeats SIGTERM, so the loops can still run over three.
constexpr int SIGNALS[3] = {SIGTERM, SIGINT,
#ifdef SIGHUP
                             SIGHUP
#else
                             SIGTERM
#endif
};

extern "C" void OnStopSignal(int signal) {
    if (received != 0) {
        // Asked twice: the run did not stop in time; end it the ordinary way.
        std::signal(signal, SIG_DFL);
        // Under sigaction a signal is blocked while its own handler runs, so this one is delivered
        // after the return.
        std::raise(signal);
        return;
    }
    received = signal;
}

}  // namespace

void StopSignal::Install() {
    for (int i = 0; i < 3; ++i) {
        if (installed[i]) continue;
#ifdef VARROW_POSIX_SIGNALS
        struct sigaction old {};
        if (sigaction(SIGNALS[i], nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;  // ignored on purpose (nohup)
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        installed[i] = sigaction(SIGNALS[i], &action, nullptr) == 0;
#else
        installed[i] = std::signal(SIGNALS[i], OnStopSignal) != SIG_ERR;
#endif
    }
}

void StopSignal::Uninstall() {
    for (int i = 0; i < 3; ++i)
        if (installed[i]) {
            std::signal(SIGNALS[i], SIG_DFL);
            installed[i] = false;
        }
    // Cleared after the handlers are gone, so they cannot set it again.
    received = 0;
}

int StopSignal::Received() { return received; }

std::string StopSignal::Name(int signal) {
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == SIGINT) return "SIGINT";
#ifdef SIGHUP
    if (signal == SIGHUP) return "SIGHUP";
#endif
    return "signal " + std::to_string(signal);
}

}  // namespace engine
