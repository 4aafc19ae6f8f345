// A real serial line for tests under wine: a socat pty pair, one end mapped
// to a free COM port of the test's own wine prefix, the other end the
// machine's side.
//
// The rig starts /bin/sh (wine runs native programs) with a small script
// that starts `socat -d -d pty,raw,echo=0,link=A pty,raw,echo=0,link=B`,
// links $WINEPREFIX/dosdevices/comN to A and then watches a file that this
// process holds open with delete-on-close: when the process ends, however it
// ends, the file goes and the script stops socat and removes the links.
// COM numbers 50 to 99 are shared out through lock files held the same way,
// so tests running in parallel under `ctest -j` never collide.
#pragma once

#include <windows.h>

#include <string>

#include "system/Owned.h"

class PtyRig {
public:
    // Sets the line up; ok() tells, error() says why not (socat missing, no
    // free COM number, not under wine). socat names the program to run; only
    // a test of the rig itself changes it.
    explicit PtyRig(const char* socat = "socat");
    ~PtyRig();
    PtyRig(const PtyRig&) = delete;
    PtyRig& operator=(const PtyRig&) = delete;

    bool ok() const { return machine_.valid(); }
    const std::string& error() const { return error_; }
    int number() const { return number_; }
    std::string portName() const { return "COM" + std::to_string(number_); }

    // The machine's side: the pty's other end, raw, opened through wine.
    bool MachineWrite(const std::string& bytes);
    // Reads until count bytes have come or timeoutMs has passed.
    std::string MachineRead(size_t count, DWORD timeoutMs);

    // Pulls the cable out: stops socat, so that both ptys go away under
    // whoever holds them open, and waits until the script has finished.
    void Kill();

private:
    bool Start(const char* socat);
    void Stop();

    std::string error_;
    int number_ = 0;
    OwnedFile lock_;   // the COM number's lock file, held until the rig goes
    OwnedFile alive_;  // while held, the script keeps the pty pair
    OwnedFile machine_;
    std::string ready_;      // Windows path of the script's ready mark
    std::string errorFile_;  // Windows path of the script's error report
};
