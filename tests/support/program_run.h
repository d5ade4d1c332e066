#pragma once
// Runs a program as a user would, without a shell: its own arguments and environment additions,
// standard input from /dev/null, standard output and standard error captured apart, and a time
// limit after which it is killed (so no test waits for a hung program).

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

struct ProgramResult {
    int status = -1;        // the exit status, or 128 + the signal that ended it
    bool timedOut = false;  // killed at the time limit
    std::string out;
    std::string err;

    // Lines of standard error.
    std::vector<std::string> ErrorLines() const;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

class RunningProgram {
public:
    // Starts `program`; the environment is this process's with `environment` set over it (a value
    // of "" unsets the variable).
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const Environment& environment = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return pid_; }
    // True until it ends; leaves its status for Wait to collect.
    bool Running() const;
    void Signal(int signal) const;
    // Waits until it ends, killing it at `limit`; collects what it wrote.
    ProgramResult Wait(std::chrono::milliseconds limit = std::chrono::seconds(60));

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment = {},
                         std::chrono::milliseconds limit = std::chrono::seconds(60));

// Ends a server the test started in a process group of its own, led by our child `leader`: the
// group is asked to end (SIGTERM), the leader given `grace` to do so, then whatever is left of the
// group is killed and the leader reaped.
void StopProcessGroup(pid_t leader, std::chrono::milliseconds grace = std::chrono::seconds(5));

// The headless, silent environment the player's end-to-end tests run in.
Environment Headless();

// Runs the lumoraplay under test in the headless, silent environment.
ProgramResult RunLumoraplay(const std::vector<std::string>& arguments,
                            std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace test_support
