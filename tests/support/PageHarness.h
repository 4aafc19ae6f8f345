// A setup page under test: shown modeless inside a stand-in of the setup
// dialog (a top-level window with OK (1), Cancel (2) and the page frame
// 22713 that is the page's parent) under Xvfb, with the stand-in host's
// English catalog and both settings stores on temporary files, set as the
// setup dialog's shared state.
//
// No box ever waits for a click: boxes shown through ShowMessageBox are
// recorded, boxes that reach the system are closed, and each one fails the
// test unless the test accepted it (AcceptBoxes).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "config/GIniFile.h"
#include "platform/AfxWnd.h"
#include "support/ActivationWatch.h"
#include "support/BoxCloser.h"
#include "support/BoxRecorder.h"
#include "support/TestCatalog.h"
#include "system/TempFolder.h"

class WConfigBase;

class PageHarness {
public:
    PageHarness();
    ~PageHarness();
    PageHarness(const PageHarness&) = delete;
    PageHarness& operator=(const PageHarness&) = delete;

    bool ok() const { return dialog_.m_hWnd != nullptr && frame_.m_hWnd != nullptr; }

    // The protocol's settings ("Settings.ini") and the general store
    // ("General.ini"), both immediate: every change is in the file at once.
    GIniFile& settings() { return *settings_; }
    GIniFile& general() { return *general_; }
    std::string settingsPath() const { return folder_.Sub("Settings.ini"); }
    std::string generalPath() const { return folder_.Sub("General.ini"); }
    // The settings file as it is on disk now.
    std::string SettingsFileText() const { return TempFolder::Read(settingsPath()); }
    TempFolder& folder() { return folder_; }

    // Sets a catalog text for this test (the stand-in host has only the
    // texts it shows itself).
    void SetText(int number, const char* text) { catalog_.catalog.Set(number, text); }

    HWND dialog() const { return dialog_.m_hWnd; }
    HWND frame() const { return frame_.m_hWnd; }
    HWND okButton() const { return GetDlgItem(dialog_.m_hWnd, IDOK); }

    // Creates the page from its template in the frame (CreatePage) without
    // showing it. False when the window was not made.
    bool Create(WConfigBase& page);
    // Create, then ShowPage(true) as the setup dialog's page switch does.
    bool Show(WConfigBase& page);

    // Delivers every message waiting for this thread the way the setup
    // dialog's loop does: PreTranslateMessage of the windows from the
    // message's window up to the dialog first.
    void Pump();
    // Tab (Shift+Tab) typed into the focus window, then Pump.
    void PressTab(bool shift = false);
    // Gives wnd the focus (the stand-in dialog is made active first).
    void Focus(HWND wnd);

    // Where the focus is, seen from page: the control id of the page's
    // direct child that has it or holds the window that has it (a drop-down
    // combo gives it to its inner edit), "OK" for the dialog's OK button,
    // "dialog <id>" for another of the dialog's controls, else "none".
    std::string FocusedField(HWND page) const;
    // One Tab (Shift+Tab) per field, starting at the first of fields (the
    // last with shift) and going on from where the focus then is: the
    // FocusedField after each press. A field that does not hold the focus
    // when its press is due gets it first, so one wrong step shows once; a
    // step during which this thread lost the activation is repeated.
    std::vector<std::string> TabWalk(HWND page, const std::vector<int>& fields, bool shift);

    // How often this thread lost the activation to another process's window
    // (ActivationWatch): a focus step during which this changed says
    // nothing about the page.
    int Deactivations() const { return activation_.Deactivations(); }

    // Boxes shown through ShowMessageBox so far.
    const std::vector<ShownBox>& boxes() const { return recorder_.boxes(); }
    // The boxes shown so far are expected: they do not fail the test.
    void AcceptBoxes() { accepted_ = recorder_.boxes().size(); }

    // What TabWalk over fields gives where the page's Tab rule holds: each
    // press reaches the next field in the walk's direction, and the last
    // one the dialog's OK button.
    static std::vector<std::string> TabWalkThenOk(const std::vector<int>& fields, bool shift);

private:
    ActivationWatch activation_;
    TestCatalog catalog_;
    BoxRecorder recorder_;
    BoxCloser closer_;
    size_t accepted_ = 0;
    TempFolder folder_;
    std::unique_ptr<GIniFile> settings_;
    std::unique_ptr<GIniFile> general_;
    CWnd dialog_;
    CWnd frame_;
};
