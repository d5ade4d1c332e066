#include "support/program_run.h"
#include "support/build_paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

namespace test_support {
namespace {

void ApplyEnvironment(const Environment& environment) {
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

// Reads what is ready on `fd` into `text`; false at its end.
bool Drain(int fd, std::string& text) {
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
    return got > 0;
}

}  // namespace

std::vector<std::string> ProgramResult::ErrorLines() const {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const Environment& environment) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        ApplyEnvironment(environment);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

bool RunningProgram::Running() const {
    if (pid_ <= 0) return false;
    siginfo_t ended{};
    return waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == 0;
}

void RunningProgram::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

ProgramResult RunningProgram::Wait(std::chrono::milliseconds limit) {
    ProgramResult result;
    if (pid_ <= 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid_, SIGKILL);
            break;
        }
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP)) != 0) outOpen = Drain(out_, result.out);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP)) != 0) errOpen = Drain(err_, result.err);
    }
    int raw = 0;
    waitpid(pid_, &raw, 0);
    pid_ = -1;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    return result;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment, std::chrono::milliseconds limit) {
    RunningProgram running(program, arguments, environment);
    return running.Wait(limit);
}

Environment Headless() { return {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}}; }

void StopProcessGroup(pid_t leader, std::chrono::milliseconds grace) {
    kill(-leader, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (waitpid(leader, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-leader, SIGKILL);
            waitpid(leader, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Whatever it started goes with it.
    kill(-leader, SIGKILL);
}

ProgramResult RunLumoraplay(const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    return RunProgram(LUMORAPLAY_BINARY, arguments, Headless(), limit);
}

}  // namespace test_support
