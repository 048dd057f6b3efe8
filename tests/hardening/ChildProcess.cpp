/*
 * Starts a program with its stdout and stderr on pipes and follows it from the calling thread. The
 * waiting methods alternate Pump, which moves what has arrived into out and err, with Reap, which
 * asks whether the child has ended. The member end stays empty until the child is reaped, and it
 * guards every later use of pid, since the system may then give that number to another process.
 * Once the end is known, Drain reads both pipes to their close, so the captured output is complete
 * when a caller sees the end.
 */
#include "tests/hardening/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace hardening {

namespace {
// Takes fd by reference so that -1 can mark a closed pipe for Pump and Drain. It reads until
// nothing is left, which relies on the descriptor being non-blocking: otherwise the read after the
// last bytes would hang.
void ReadInto(int& fd, std::string& sink) {
    if (fd < 0) return;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            sink.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EINTR)) continue;
        if (n == 0) {  // the child closed its end
            ::close(fd);
            fd = -1;
        }
        return;  // EAGAIN: nothing more for now
    }
}
}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps these descriptors out of the started program; the copies made by dup2 below
    // do not carry the flag and stay open. The parent closes its own write ends after the start,
    // or read would never report the end of the output.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Returns the error number itself instead of setting errno, hence strerror(rc) below. The
    // program is taken as a path; PATH is not searched.
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    outFd = outPipe[0];
    errFd = errPipe[0];
    ::fcntl(outFd, F_SETFL, O_NONBLOCK);
    ::fcntl(errFd, F_SETFL, O_NONBLOCK);
    // The destructor does not run for an object whose constructor throws, so the read ends are
    // closed by hand.
    if (rc != 0) {
        ::close(outFd);
        ::close(errFd);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    }
}

ChildProcess::~ChildProcess() {
    if (!end) Kill();
    if (outFd >= 0) ::close(outFd);
    if (errFd >= 0) ::close(errFd);
}

// Waits at most timeoutMs for either pipe, then reads both whatever poll said, as an empty one
// just yields EAGAIN. poll also wakes when the child closes its end, though only POLLIN is asked
// for.
void ChildProcess::Pump(int timeoutMs) {
    pollfd fds[2];
    int n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    // With both pipes closed there is nothing to wait on but the child's end: the poll without
    // descriptors only keeps the caller's loop from spinning.
    ::poll(n > 0 ? fds : nullptr, static_cast<nfds_t>(n), timeoutMs);
    ReadInto(outFd, out);
    ReadInto(errFd, err);
}

// Without block, waitpid gives 0 for a child still running and end stays empty. An exit with 3 is
// recorded as exited, 3, 0; a SIGKILL as not exited, 0, 9.
void ChildProcess::Reap(bool block) {
    if (end || pid <= 0) return;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid) return;
    End e;
    e.exited = WIFEXITED(status);
    e.exitCode = e.exited ? WEXITSTATUS(status) : 0;
    e.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end = e;
}

void ChildProcess::Drain() {
    // The child is gone, so its pipes end; read all that is left.
    while (outFd >= 0 || errFd >= 0) Pump(100);
}

bool ChildProcess::RunUntil(Clock::time_point until) {
    // At least one look, also when until has passed: a caller polling in small steps still reads
    // the output and notices the end.
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // With 250 ms left this waits 20, with 7 it waits 7, and past the deadline 0, because poll
        // takes a negative timeout as no limit. The cap lets Reap notice a child that ends without
        // closing its pipes to others.
        Pump(static_cast<int>(std::clamp<long long>(left, 0, 20)));
        Reap(false);
    } while (!end && Clock::now() < until);
    if (end) Drain();
    return end.has_value();
}

// Counts over all the output so far, so lines that came before the call count too.
bool ChildProcess::WaitForLine(const std::string& prefix, Clock::time_point until, int count) {
    auto has = [&] {
        int seen = 0;
        for (const std::string& line : StdoutLines())
            if (line.rfind(prefix, 0) == 0 && ++seen >= count) return true;
        return false;
    };
    while (!has()) {
        if (end || Clock::now() >= until) return has();
        Pump(10);
        Reap(false);
        // The wanted line may still be in the pipe when the child ends, so it is read before has()
        // looks again.
        if (end) Drain();
    }
    return true;
}

void ChildProcess::Signal(int signal) {
    if (!end) ::kill(pid, signal);
}

// If the child ended by itself just before the signal, waitpid still gives its own exit status,
// and that is what is returned.
ChildProcess::End ChildProcess::Kill() {
    if (!end) {
        ::kill(pid, SIGKILL);
        Reap(true);
    }
    Drain();
    return *end;
}

// A child that overran the deadline comes back as ended by signal 9, which callers can tell from
// an exit.
ChildProcess::End ChildProcess::Wait(Clock::time_point deadline) {
    if (!RunUntil(deadline)) return Kill();
    return *end;
}

// getline meets the end of the text only on a last piece without a newline, and that piece is
// dropped: "a\nb" gives just "a". WaitForLine therefore never matches a half-read line.
std::vector<std::string> ChildProcess::StdoutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (!in.eof()) lines.push_back(line);
    return lines;
}

std::string Describe(const ChildProcess::End& end) {
    if (end.exited) return "exit " + std::to_string(end.exitCode);
    return "signal " + std::to_string(end.signal) + " (" + strsignal(end.signal) + ")";
}

}  // namespace hardening
