// What ProtocolRun returns: 0 when the transfer started, else one of the
// codes below or the transfer file's own error number (system/ErrorNumbers.h).
// The engine returns them and the host explains them, so both name them
// from here.
#pragma once

// The port's codes of opening it pass through: kOpenPortFailed,
// kOpenSetupFailed, kOpenDcbRefused and kOpenEventOrThreadFailed.
#include "serial/SerPort.h"

constexpr int kRunNoEngine = 2;        // no record, or the engine could not be made
constexpr int kStartNotFound = 6268;   // a start line or start trigger not in the file
