#pragma once
// The program's own options, taken from the front of its arguments; what
// follows them is the command line of a command-line automatic download
// (a task file, optionally a phone number and a download code). "--" ends
// the options.

#include <filesystem>
#include <string>
#include <vector>

struct ProgramArguments {
    std::filesystem::path home;  // --home DIR
    bool help = false;
    bool version = false;
    std::string commandLine;  // the rest, joined with blanks
    std::string error;        // a bad option; empty when all were good

    static ProgramArguments Parse(const std::vector<std::string>& arguments);
    static std::string Usage();
};
