/*
 * Shows the version page in a page harness and checks what a user and the setup dialog get from
 * it: its texts, its bold font, its help requests, and that it leaves the settings as they were.
 * The fixture fills in the catalog texts first; a test then either shows the page in one step or
 * creates it and calls ShowPage itself, when the state in between matters. Texts and fonts are
 * read back from the real controls through window messages, so the checks cover what is on screen.
 */
#include "PROTOCOLS/DIdoviri/PSetupShowVersion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/HelpHost.h"
#include "support/PageHarness.h"

namespace {

using ::testing::StartsWith;

std::string TextOf(HWND page, int id) {
    char text[1024] = "";
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

LOGFONTA FontOf(HWND page, int id) {
    LOGFONTA font = {};
    GetObjectA(reinterpret_cast<HFONT>(SendDlgItemMessageA(page, id, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

class VersionPage : public ::testing::Test {
protected:
    void SetUp() override {
        harness.SetText(390, "Version");
        harness.SetText(475, "Copyright");
        harness.SetText(5051, "About");
    }
    PageHarness harness;
};

TEST_F(VersionPage, ShowsTheProductWithItsVersionAndTheCopyright) {
    PSetupShowVersion page;
    ASSERT_TRUE(harness.Show(page));
    EXPECT_EQ(TextOf(page.m_hWnd, 22775), "Standard serial DNC protocol, Version 25.01.24");
    EXPECT_THAT(TextOf(page.m_hWnd, 22774), StartsWith("Copyright "));
    EXPECT_GT(TextOf(page.m_hWnd, 22774).size(), std::string("Copyright ").size());
    for (int id : {22779, 22781, 22784}) EXPECT_EQ(TextOf(page.m_hWnd, id), "") << id;
    char name[1024];
    EXPECT_STREQ(page.GetPageName(name, false), "About");
}

TEST_F(VersionPage, FirstThreeLinesAreBoldAndAFifthTaller) {
    PSetupShowVersion page;
    ASSERT_TRUE(harness.Create(page));
    // Has to be read between Create and ShowPage, because showing the page replaces the font of
    // this control.
    const LOGFONTA dialogFont = FontOf(page.m_hWnd, 22774);
    ASSERT_NE(dialogFont.lfHeight, 0);
    page.ShowPage(true);
    ASSERT_NE(page.BoldFont(), nullptr);
    for (int id : {22775, 22774, 22779}) {
        EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(page.m_hWnd, id, WM_GETFONT, 0, 0)), page.BoldFont())
            << id;
    }
    const LOGFONTA bold = FontOf(page.m_hWnd, 22775);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    // The cast cuts toward zero, so a dialog height of -11 gives -13.2 and then -13.
    EXPECT_EQ(bold.lfHeight, static_cast<LONG>(dialogFont.lfHeight * 1.2));
    EXPECT_STREQ(bold.lfFaceName, dialogFont.lfFaceName);
    for (int id : {22781, 22784}) EXPECT_EQ(FontOf(page.m_hWnd, id).lfWeight, dialogFont.lfWeight) << id;
}

TEST_F(VersionPage, OwnsItsFontUntilItIsDestroyedAndLoadsOnce) {
    // Declared outside the block so that the handle value is still at hand once the page is gone.
    HFONT font = nullptr;
    {
        PSetupShowVersion page;
        ASSERT_TRUE(harness.Show(page));
        font = page.BoldFont();
        page.ShowPage(false);
        page.ShowPage(true);
        page.Reload();
        // Hiding, showing again and reloading must keep the first font; a new one each time would
        // change the handle.
        EXPECT_EQ(page.BoldFont(), font);
        EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    }
    EXPECT_EQ(GetObjectType(font), 0u);
}

TEST_F(VersionPage, SavesNothing) {
    harness.settings().SetValue("STANDARDSERIAL", "COMPORT", "COM3");
    // Taken before the page exists, so a write during loading would show up as well as one from
    // Save or OnDefault.
    const std::string before = harness.SettingsFileText();
    PSetupShowVersion page;
    ASSERT_TRUE(harness.Show(page));
    page.Save();
    page.OnDefault();
    EXPECT_EQ(harness.SettingsFileText(), before);
}

TEST_F(VersionPage, HelpOnAControlShowsNothingAndTheHelpButtonAsksForTheTopic) {
    HelpHost host;
    ASSERT_TRUE(host.ok());
    PSetupShowVersion page;
    ASSERT_TRUE(harness.Show(page));
    HELPINFO info = {};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = 22775;
    info.hItemHandle = GetDlgItem(page.m_hWnd, 22775);
    EXPECT_EQ(page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), FALSE);
    EXPECT_TRUE(host.requests.empty());
    // The setup dialog's Help button.
    info.iContextType = 0xBEEF;
    info.iCtrlId = 0;
    info.hItemHandle = page.m_hWnd;
    page.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    // The second request: the message above asks once through WM_HELP, this call asks directly,
    // and both must name the same topic.
    page.ShowPageHelp();
    ASSERT_EQ(host.requests.size(), 2u);
    for (const auto& request : host.requests) {
        EXPECT_EQ(request.first, "edit_dnc_comport");
        EXPECT_EQ(request.second, 0xF001);
    }
}

}  // namespace
