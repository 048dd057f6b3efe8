#pragma once
// A program run as a child process with its output captured, for tests that start the real
// `varrow`: stdout and stderr are read through pipes while it runs, it can be killed at any
// moment, and its end is reported as an exit status or the signal that ended it.
//
// Waiting is bounded by a caller's deadline on the steady clock; the tests measure nothing with
// it, it only stops a hung child from hanging the suite.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace hardening {

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    struct End {
        bool exited = false;  // true: ended by itself with exitCode; false: ended by signal
        int exitCode = 0;
        int signal = 0;
    };

    // Starts program with args (without the program name), in the caller's environment.
    // Throws std::runtime_error when the process cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess();  // kills a child still running (SIGKILL) and reaps it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads output until the child ends or until is reached; true when it has ended.
    bool RunUntil(Clock::time_point until);
    // Reads output until the count-th stdout line starting with prefix has arrived, the child
    // ends or until is reached; true when that line has arrived. It returns as soon as the line
    // is read, so a kill that follows lands at that point of the child's progress.
    bool WaitForLine(const std::string& prefix, Clock::time_point until, int count = 1);
    // Sends signal (if still running); the child's end is then awaited as usual.
    void Signal(int signal);
    // SIGKILL now (if still running), then reaps it and reads what it had written.
    End Kill();
    // Waits for the end (killing the child once deadline has passed); the end.
    End Wait(Clock::time_point deadline);

    const std::string& Stdout() const { return out; }
    const std::string& Stderr() const { return err; }
    // Complete stdout lines so far.
    std::vector<std::string> StdoutLines() const;
    bool Ended() const { return end.has_value(); }
    pid_t Pid() const { return pid; }

private:
    void Pump(int timeoutMs);
    void Reap(bool block);
    void Drain();

    pid_t pid = -1;
    int outFd = -1;
    int errFd = -1;
    std::string out;
    std::string err;
    std::optional<End> end;
};

// "signal 9 (Killed)" or "exit 3", for messages.
std::string Describe(const ChildProcess::End& end);

}  // namespace hardening
