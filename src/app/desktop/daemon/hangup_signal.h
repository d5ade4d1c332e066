#pragma once
// SIGHUP as a request to read the config again, taken through a signalfd so that the daemon's
// loop waits on it with everything else: the signal is blocked for the whole process while this
// lives, and its default action (ending the process) is never taken.

class HangupSignal {
public:
    HangupSignal();
    ~HangupSignal();
    HangupSignal(const HangupSignal&) = delete;
    HangupSignal& operator=(const HangupSignal&) = delete;

    // Readable once SIGHUP has arrived; -1 when it could not be made (SIGHUP then stays as it was).
    int Fd() const { return fd_; }
    // Takes the signals that arrived; true when there was one.
    bool Take();

private:
    int fd_ = -1;
};
