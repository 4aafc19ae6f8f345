// The setup dialog's process-wide state.
#include "PROTOCOLS/DIdoviri/SetupState.h"

SetupState& TheSetupState() {
    static SetupState state;
    return state;
}
