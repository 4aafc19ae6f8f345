// The setup command of didoviri-host: the plug-in's setup dialog, shown
// modally on a main window of the host's own, on two settings stores made
// by the same library as the plug-in's.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "host/HostCli.h"
#include "host/PluginHost.h"

// The help request the plug-in sends to the host's main window; the host
// prints the topic and answers that it showed it.
constexpr UINT kHostHelpRequest = WM_USER + 42;
constexpr LRESULT kHostHelpShown = 717;

struct SetupIo {
    std::function<void(const std::string&)> print;  // one line of standard output
};

// Shows the dialog (with options.pictures: each page in turn, written as a
// PNG, then Cancel), then prints per file whether the dialog changed it.
// kExitFinished, kExitError when a file is refused or pictures could not be
// written, kExitPlugin when the plug-in has no setup.
int RunSetup(PluginHost& host, const HostOptions& options, const SetupIo& io);

// The general settings file when --general is not given.
std::string DefaultGeneralPath();

// The text of a tree control's item (at most 255 characters).
std::string TreeItemText(HWND tree, HTREEITEM item);

// "setup-2-transmit.png" for the second page named "Transmit": letters and
// digits in lower case, every other run of characters one '-'.
std::string PictureName(int number, const std::string& pageName);
