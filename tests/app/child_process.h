#pragma once
// Runs a program as a child process with exactly the arguments and the
// environment given, gathers what it writes, and waits for its end with a
// deadline, so a program that hangs fails a test instead of stalling it.

#include <string>
#include <vector>

struct ChildResult {
    int exitStatus = -1;    // -1 when the child did not exit by itself
    int signal = 0;         // the signal that ended it, if one did
    bool timedOut = false;  // killed at the deadline
    std::string out;        // standard output
    std::string err;        // standard error

    // "exit 2", "signal 6" or "timed out", and what the child wrote on
    // standard error: the failure message of a test.
    std::string Describe() const;
};

// environment: "NAME=value" entries; standard input reads nothing.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, int timeout_ms);
