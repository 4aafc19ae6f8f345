/*
 * Tests the test support itself: a message box raised during a test must be closed and turned into
 * a failure that quotes its caption and text, unless the test accepts it. BoxPage raises a box
 * from its Load, with either the library's ShowMessageBox or the system's MessageBoxA, and showing
 * the page through the harness sets it off. The last test checks that the harness's stores are the
 * global setup state while it lives, and that the state and the temporary file are gone
 * afterwards.
 */
#include "support/PageHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "PROTOCOLS/DIdoviri/WConfigBase.h"
#include "support/BoxCloser.h"
#include "system/ErrorMessages.h"
#include "system/MessageCatalog.h"

namespace {

using ::testing::HasSubstr;

// A page that shows a box while it loads, through the library's presenter
// or straight through the system.
class BoxPage : public WConfigBase {
public:
    explicit BoxPage(bool system) : WConfigBase(9502), system_(system) {}
    char* GetPageName(char* buffer, bool) override { return strcpy(buffer, "Box"); }
    void Load() override {
        if (!NeedsLoad()) return;
        if (system_)
            ::MessageBoxA(m_hWnd, "Port missing", "Setup", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        else
            ShowMessageBox(m_hWnd, "No serial port", "Error", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    }
    void Save() override {}
    void ShowPageHelp() override {}

private:
    bool system_;
};

TEST(BoxCloser, ClosesARealMessageBoxAndFailsTheTest) {
    int answer = 0;
    // The closer lives inside the block, so a failure it reports as late as its destructor still
    // falls within the range the macro watches.
    EXPECT_NONFATAL_FAILURE(
        {
            BoxCloser closer;
            answer = MessageBoxA(nullptr, "Port missing", "Setup", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
        },
        "Setup: Port missing");
    // MessageBoxA returns 0 when it cannot open a box, so a nonzero answer shows that a real box
    // opened and was closed.
    EXPECT_NE(answer, 0);
}

TEST(PageHarness, FailsATestWhosePageShowsABox) {
    EXPECT_NONFATAL_FAILURE(
        {
            PageHarness harness;
            BoxPage page(false);
            harness.Show(page);
        },
        "The page showed a box: Error: No serial port");
    EXPECT_NONFATAL_FAILURE(
        {
            PageHarness harness;
            BoxPage page(true);
            harness.Show(page);
        },
        "Setup: Port missing");
}

TEST(PageHarness, BoxesTheTestAcceptsDoNotFailIt) {
    PageHarness harness;
    BoxPage page(false);
    ASSERT_TRUE(harness.Show(page));
    ASSERT_EQ(harness.boxes().size(), 1u);
    EXPECT_EQ(harness.boxes()[0].text, "No serial port");
    EXPECT_EQ(harness.boxes()[0].owner, page.m_hWnd);
    harness.AcceptBoxes();
}

TEST(PageHarness, StoresOnTemporaryFilesAreTheSetupState) {
    // Declared outside the block because the path is still needed once the harness is destroyed.
    std::string path;
    {
        PageHarness harness;
        ASSERT_TRUE(harness.ok());
        EXPECT_EQ(TheSetupState().settings, &harness.settings());
        EXPECT_EQ(TheSetupState().general, &harness.general());
        EXPECT_FALSE(TheSetupState().softwareFlow);
        harness.settings().SetValue("STANDARDSERIAL", "COMPORT", "COM3");
        EXPECT_THAT(harness.SettingsFileText(), HasSubstr("COMPORT         = COM3"));
        path = harness.settingsPath();
        // The catalog is the stand-in host's, with the texts a test adds.
        EXPECT_STREQ(CatalogText(5045), "Standard serial DNC protocol");
        harness.SetText(5048, "COM port");
        EXPECT_STREQ(CatalogText(5048), "COM port");
    }
    EXPECT_EQ(TheSetupState().settings, nullptr);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
