#pragma once
// Runs LibreOffice headless for the export tests: a conversion of one file
// into a folder, with a profile of its own so that no other office run and
// no user profile is touched.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The office program on PATH, or nothing.
std::optional<std::filesystem::path> FindOnPath(const std::string& program);

struct ProgramRun {
    bool finished = false;  // ended within the time allowed
    int exit_status = -1;
    std::string output;  // standard output and error together
};

// Runs a program with its arguments and waits for it up to `timeout_s`; a
// run that takes longer is ended with its whole process group.
ProgramRun RunProgram(const std::vector<std::string>& argv, int timeout_s);

// `soffice --headless --convert-to <to> --outdir <out> <file>` with the
// profile under `profile`; the converted file, or nothing (the run's output
// in `log`).
std::optional<std::filesystem::path> ConvertWithOffice(const std::filesystem::path& file, const std::string& to,
                                                       const std::string& extension, const std::filesystem::path& out,
                                                       const std::filesystem::path& profile, std::string* log);
