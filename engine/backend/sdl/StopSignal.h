#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to stop the main loop, with the signal remembered so
// the run can say what stopped it and exit with 128 + the signal, as shells expect.
//
// The first signal is only recorded (the loop stops after the frame it is in); a second one of
// these signals takes its default action at once, so a run stuck inside one frame can still be
// stopped by asking again.
#include <string>

namespace engine {

class StopSignal {
public:
    // Installs the handlers (where the process still has the default action for a signal).
    static void Install();
    // Puts back the default actions and forgets a received signal.
    static void Uninstall();
    // The signal that asked the run to stop, or 0.
    static int Received();
    // "SIGTERM", "SIGINT", "SIGHUP", or "signal <n>".
    static std::string Name(int signal);
};

}  // namespace engine
