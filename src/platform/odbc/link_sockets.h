#pragma once
// The sockets a driver opened for one link. ODBC does not hand them out, so
// they are found by comparing the process's open sockets before and after
// the connect. Cutting a link shuts its sockets down (never closes them: the
// driver still owns the descriptors), which ends a driver call waiting on a
// server that no longer answers; the driver then reports the link as lost.

#include <vector>

namespace odbc {

struct LinkSocket {
    int fd = -1;
    unsigned long long inode = 0;  // tells the socket apart from a later one on the same number
};

// Every connected stream socket open in the process.
std::vector<LinkSocket> openStreamSockets();
// Those of now that were not open before.
std::vector<LinkSocket> socketsOpenedSince(const std::vector<LinkSocket>& before);
// Shuts down each socket that is still the one recorded.
void cutSockets(const std::vector<LinkSocket>& sockets);

}  // namespace odbc
