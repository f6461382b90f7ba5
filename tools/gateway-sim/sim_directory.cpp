/*
 * Searches the directory's vectors from front to back and returns a pointer into them, or nullptr
 * without a match; the first of several duplicates wins, and adding or removing entries can leave
 * an earlier result dangling.
 */
#include "sim_directory.h"

namespace gatewaysim {

namespace {

const Account* find(const std::vector<Account>& accounts, const std::string& username, const std::string& password) {
    for (const Account& a : accounts)
        if (a.username == username && a.password == password) return &a;
    return nullptr;
}

}  // namespace

const Account* SimDirectory::findService(const std::string& username, const std::string& password) const {
    return find(serviceAccounts, username, password);
}

const Account* SimDirectory::findUser(const std::string& username, const std::string& password) const {
    return find(users, username, password);
}

GatewayEntry* SimDirectory::findGateway(std::int32_t id) {
    for (GatewayEntry& g : gateways)
        if (g.id == id) return &g;
    return nullptr;
}

}  // namespace gatewaysim
