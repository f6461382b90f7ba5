#pragma once
// What the driver manager knows: the installed drivers and the configured
// data sources, for choosing a database.

#include <string>
#include <vector>

namespace odbc {

struct DataSource {
    std::string name;
    std::string driver;  // the driver's description
};

std::vector<std::string> installedDrivers();
std::vector<DataSource> dataSources();

}  // namespace odbc
