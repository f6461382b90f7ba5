/*
 * Holds the one LibraryState that Library() hands out by reference, built on the first call.
 */
#include "components/gateway_client/library_state.h"

namespace Portway {

LibraryState& Library() {
    static LibraryState state;
    return state;
}

}  // namespace Portway
