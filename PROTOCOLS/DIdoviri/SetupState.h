// What the setup dialog hands its pages: the two settings stores of the
// host and the port page's software flow flag. Set by the dialog's entry
// (and by tests), read by the pages, all on the user-interface thread.
#pragma once

class GIniFile;

struct SetupState {
    GIniFile* settings = nullptr;  // the protocol's settings: every page's keys
    GIniFile* general = nullptr;   // the host's general store: "SERIALPORTS"
    bool softwareFlow = false;     // the port page's flow control includes XON/XOFF
};

// The process's one state; it stays set after the dialog closes.
SetupState& TheSetupState();
