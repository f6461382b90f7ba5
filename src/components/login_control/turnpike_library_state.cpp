/*
 * Keeps the shared login in a function-local static, built on the first call.
 */
#include "components/login_control/turnpike_library_state.h"

namespace QorvTurnpike {

TurnpikeLibraryState& SharedLogin() {
    static TurnpikeLibraryState state;
    return state;
}

}  // namespace QorvTurnpike
