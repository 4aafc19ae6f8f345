// The setup command of didoviri-host: the plug-in's setup dialog, shown
// modally on a main window of the host's own, on two settings stores made
// by the same library as the plug-in's.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "host/HostCli.h"
#include "host/PluginHost.h"

struct SetupIo {
    std::function<void(const std::string&)> print;  // one line of standard output
    std::function<void(const std::string&)> error;  // one error line; null: to print
};

// Shows the dialog (with options.pictures: each page in turn, written as a
// PNG, then Cancel), then prints one line per file, "settings" or
// "general", what became of it and its path: "changed", "unchanged",
// "created", "not created" (it did not exist and still does not),
// "removed" or "not readable", by its bytes before and after.
// kExitFinished, kExitError when a file is refused or pictures could not be
// written, kExitPlugin when the plug-in has no setup.
int RunSetup(PluginHost& host, const HostOptions& options, const SetupIo& io);

// The general settings file when --general is not given.
std::string DefaultGeneralPath();

// The setup dialog's page tree, as the plug-in's template gives it.
constexpr int kSetupTreeId = 22712;

// The shown setup dialog of this thread (a dialog holding the page tree),
// or null.
HWND FindSetupDialog();
// This thread's other shown top-level dialogs: the plug-in's message boxes.
std::vector<HWND> FindOtherDialogs();
// Answers a message box with OK (posted); the box's text.
std::string AnswerBox(HWND box);
// The root items of a tree control, top to bottom.
std::vector<HTREEITEM> TreeItems(HWND tree);
// The text of a tree control's item (at most 255 characters).
std::string TreeItemText(HWND tree, HTREEITEM item);

// "setup-2-transmit.png" for the second page named "Transmit": letters and
// digits in lower case, every other run of characters one '-'.
std::string PictureName(int number, const std::string& pageName);
