#pragma once
// The state and the rules of the rolling text log behind Utilities::Log:
// one file open for appending, a new one by age or by size.

#include <cstdio>
#include <filesystem>
#include <string>

#include "components/socket/qorv_socket_api.h"
#include "components/socket/utilities.h"

namespace QorvSocket {

class RollingLog {
public:
    RollingLog() = default;
    ~RollingLog();
    RollingLog(const RollingLog&) = delete;
    RollingLog& operator=(const RollingLog&) = delete;

    enLogStatus Write(Date now, const std::string& data, const std::string& prefix, const std::string& path,
                      int hours_per_file, long max_bytes);

private:
    std::filesystem::path currentFile() const;

    std::FILE* file_ = nullptr;
    std::filesystem::path folder_;
    std::string prefix_;
    Date fileStart_ = 0;
    long maxBytes_ = 0;
    int hoursPerFile_ = 0;
};

}  // namespace QorvSocket
