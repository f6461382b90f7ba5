#pragma once
// What the simulated network knows: service accounts, users and their
// gateways. The servers look things up here; tests fill it.

#include <cstdint>
#include <string>
#include <vector>

namespace gatewaysim {

struct Account {
    std::string username;
    std::string password;
    std::int32_t owner = 0;
};

struct DeviceEntry {
    std::int32_t address = 0;
    std::string name;
};

struct GatewayEntry {
    std::int32_t id = 0;
    std::int32_t owner = 0;
    std::string description;
    std::vector<DeviceEntry> devices;
};

struct SimDirectory {
    std::vector<Account> serviceAccounts;  // may log in at the router and the proxies
    std::vector<Account> users;            // may list and reach the gateways of their owner
    std::vector<GatewayEntry> gateways;

    const Account* findService(const std::string& username, const std::string& password) const;
    const Account* findUser(const std::string& username, const std::string& password) const;
    GatewayEntry* findGateway(std::int32_t id);
};

}  // namespace gatewaysim
