// The transmit page under the page harness: stored values load and save
// back, edits save what the engine reads as meant, Defaults, the enable
// rules, Tab and help.
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialTransmit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <cstring>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "PageHelp.h"
#include "host/PluginHost.h"
#include "serial/StdSerial.h"
#include "support/PageHarness.h"
#include "support/PageValues.h"
#include "support/PtyRig.h"
#include "system/TempFolder.h"

namespace {

using Page = PSetupStandardSerialTransmit;
constexpr char kSection[] = "STANDARDSERIAL";
// StoredIn reads these keys and no others, so a new key of the page has to be added here to take
// part in the round trips.
const char* const kKeys[] = {"TRAN_CRLF",       "TRAN_STARTTRIG", "TRAN_ENDTRIG",   "TRAN_FEEDSTART",
                             "TRAN_FEEDEND",    "TRAN_OMMITLINES", "TRAN_REMCHAR",  "TRAN_BREAKCOUNT",
                             "TRAN_TIMEOUT",    "TRAN_DELAYLINES", "TRAN_WAITFORXON", "TRAN_WAITSTART",
                             "TRAN_STRIP0",     "TRAN_REMOVEWS",  "TRAN_TABTOSPACE", "TRAN_DOUBLELF"};

using Values = PageValues;

Values StoredIn(PageHarness& h) { return StoredKeys(h.settings(), kSection, kKeys); }
void StoreIn(PageHarness& h, const Values& values, const char* section = kSection) {
    StoreKeys(h.settings(), section, values);
}

std::string Text(CWnd& page, int id) { return ControlText(page, id); }
int Count(CWnd& page, int id) { return ComboCount(page, id); }

TEST(TransmitPage, StoredValuesLoadAndSaveBackUnchanged) {
    struct Case {
        Values stored;
        Values saved;  // keys that differ from stored
    };
    // The first case shows that TRAN_STRIP0 is the one switch that is on when its key is missing.
    // The second stores TRAN_WAITFORXON as "Yes" although software flow is off in a new harness:
    // the box is then disabled, but its value must still be saved back.
    const Case cases[] = {
        // Missing keys save what the engine reads for them.
        {{},
         {{"TRAN_CRLF", ""}, {"TRAN_STARTTRIG", ""}, {"TRAN_ENDTRIG", ""}, {"TRAN_FEEDSTART", ""},
          {"TRAN_FEEDEND", ""}, {"TRAN_OMMITLINES", ""}, {"TRAN_REMCHAR", ""}, {"TRAN_BREAKCOUNT", "0"},
          {"TRAN_TIMEOUT", "0"}, {"TRAN_DELAYLINES", "0"}, {"TRAN_WAITFORXON", "No"}, {"TRAN_WAITSTART", "No"},
          {"TRAN_STRIP0", "Yes"}, {"TRAN_REMOVEWS", "No"}, {"TRAN_TABTOSPACE", "No"}, {"TRAN_DOUBLELF", "No"}}},
        {{{"TRAN_CRLF", "013,010"}, {"TRAN_STARTTRIG", "037"}, {"TRAN_ENDTRIG", "077,048,051"},
          {"TRAN_FEEDSTART", "000,000"}, {"TRAN_FEEDEND", "020"}, {"TRAN_OMMITLINES", "040"},
          {"TRAN_REMCHAR", "032"}, {"TRAN_BREAKCOUNT", "3"}, {"TRAN_TIMEOUT", "60"}, {"TRAN_DELAYLINES", "250"},
          {"TRAN_WAITFORXON", "Yes"}, {"TRAN_WAITSTART", "Yes"}, {"TRAN_STRIP0", "No"}, {"TRAN_REMOVEWS", "Yes"},
          {"TRAN_TABTOSPACE", "No"}, {"TRAN_DOUBLELF", "Yes"}},
         {}},
        // A line end outside the list; backslashes in every code list.
        {{{"TRAN_CRLF", "013,010,013"}, {"TRAN_STARTTRIG", "092"}, {"TRAN_ENDTRIG", "092,037"},
          {"TRAN_FEEDSTART", "092"}, {"TRAN_FEEDEND", "092,092"}, {"TRAN_OMMITLINES", "092"},
          {"TRAN_REMCHAR", "092"}},
         {}},
        // Out of range: saved clamped, never negative nor above the maximum.
        {{{"TRAN_TIMEOUT", "5000"}, {"TRAN_BREAKCOUNT", "-4"}, {"TRAN_DELAYLINES", "2000000"}},
         {{"TRAN_TIMEOUT", "1000"}, {"TRAN_BREAKCOUNT", "0"}, {"TRAN_DELAYLINES", "1000000"}}},
    };
    for (const Case& c : cases) {
        PageHarness h;
        Page page;
        StoreIn(h, c.stored);
        ASSERT_TRUE(h.Show(page));
        page.Save();
        // Holds just the keys the case names, and only those are compared. The first case names
        // them all, so every default is covered there.
        Values expected;
        for (const auto& [key, value] : c.stored) expected[key] = value;
        for (const auto& [key, value] : c.saved) expected[key] = value;
        // Read once after Save and compared as text, so "No" and "0" would count as different
        // although both may mean off.
        Values stored = StoredIn(h);
        for (const auto& [key, value] : expected) EXPECT_EQ(stored[key], value) << key << " of case " << &c - cases;
    }
}

// What a page shows of each key: the field's text, and a check box's state.
std::map<int, std::string> Shown(CWnd& page) {
    // Texts and check states go into one map by control id, so two pages can be compared with a
    // single test for equality.
    std::map<int, std::string> shown;
    for (int id : {Page::kLineEndId, Page::kStartTriggerId, Page::kEndTriggerId, Page::kFeedStartId, Page::kFeedEndId,
                   Page::kOmitLinesId, Page::kRemoveCharsId, Page::kBreakCountId, Page::kTimeoutId, Page::kDelayId})
        shown[id] = Text(page, id);
    // Read whether or not the box is enabled, so a disabled box that lost its state would also
    // show.
    for (int id : {Page::kWaitXonId, Page::kWaitStartId, Page::kStrip0Id, Page::kRemoveWsId, Page::kTabToSpaceId,
                   Page::kDoubleLfId})
        shown[id] = IsDlgButtonChecked(page.m_hWnd, id) == BST_CHECKED ? "checked" : "unchecked";
    return shown;
}

// Every key the page loads, none at its default, comes back after Save and
// a new load: the second page shows what the first showed, and saves the
// same file byte for byte.
TEST(TransmitPage, EveryKeyComesBackAfterSaveAndANewLoad) {
    // Each value differs from its default and lies within its range, so a key that was not loaded
    // cannot pass unnoticed and no clamping disturbs the comparison. TRAN_STRIP0 is "No" for that
    // reason, as its default is "Yes".
    const Values stored = {
        {"TRAN_CRLF", "010,013"},        {"TRAN_STARTTRIG", "037"},    {"TRAN_ENDTRIG", "077,048,050"},
        {"TRAN_FEEDSTART", "000,000"},   {"TRAN_FEEDEND", "018,020"},  {"TRAN_OMMITLINES", "040,059"},
        {"TRAN_REMCHAR", "032,009"},     {"TRAN_BREAKCOUNT", "12"},    {"TRAN_TIMEOUT", "30"},
        {"TRAN_DELAYLINES", "1500"},     {"TRAN_WAITFORXON", "Yes"},   {"TRAN_WAITSTART", "Yes"},
        {"TRAN_STRIP0", "No"},           {"TRAN_REMOVEWS", "Yes"},     {"TRAN_TABTOSPACE", "Yes"},
        {"TRAN_DOUBLELF", "Yes"},
    };
    // Declared outside the two blocks because each block destroys its harness and page at its end,
    // and the results are compared afterwards.
    std::map<int, std::string> first, second;
    std::string firstFile, secondFile;
    Values saved;
    {
        PageHarness h;
        Page page;
        TheSetupState().softwareFlow = true;  // after the harness, which clears it: "Wait for Xon" takes part
        StoreIn(h, stored);
        // Shown only after the flow state is set, since the page decides on showing whether the
        // Xon box is enabled.
        ASSERT_TRUE(h.Show(page));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, Page::kWaitXonId)));
        first = Shown(page);
        page.Save();
        saved = StoredIn(h);
        // TRAN_TABTOSPACE is "Yes" here although TRAN_REMOVEWS disables its box; being disabled
        // must not turn it into "No".
        EXPECT_EQ(saved, stored);
        firstFile = h.SettingsFileText();
    }
    {
        // A second harness with settings of its own, filled only with what the first page saved,
        // so nothing can carry over inside a page object.
        PageHarness h;
        Page page;
        // Has to be set again, because creating the second harness has cleared it.
        TheSetupState().softwareFlow = true;
        StoreIn(h, saved);
        ASSERT_TRUE(h.Show(page));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, Page::kWaitXonId)));
        second = Shown(page);
        page.Save();
        secondFile = h.SettingsFileText();
    }
    // The setup state is shared by the whole process and outlives the pages, so it is put back for
    // the tests that follow.
    TheSetupState().softwareFlow = false;
    EXPECT_EQ(second, first);
    // Comparing the file text also covers what StoredIn does not read, such as other keys or the
    // order they are written in.
    EXPECT_EQ(secondFile, firstFile);
    // Nothing shown at its default: each key took part.
    EXPECT_EQ(first[Page::kEndTriggerId], "M02");
    // Codes without a printable character are shown as a backslash and the number, each followed
    // by a blank, so 018,020 reads "\18 \20 ". Printable ones appear as themselves: 077,048,050
    // above is M02 and 040,059 below is "(;".
    EXPECT_EQ(first[Page::kFeedEndId], "\\18 \\20 ");
    EXPECT_EQ(first[Page::kOmitLinesId], "(;");
    EXPECT_EQ(first[Page::kBreakCountId], "12");
    EXPECT_EQ(first[Page::kTimeoutId], "30");
    EXPECT_EQ(first[Page::kDelayId], "1500");
    for (int id : {Page::kWaitXonId, Page::kWaitStartId, Page::kRemoveWsId, Page::kTabToSpaceId, Page::kDoubleLfId})
        EXPECT_EQ(first[id], "checked") << id;
    EXPECT_EQ(first[Page::kStrip0Id], "unchecked");
}

TEST(TransmitPage, LineEndOutsideTheListIsAddedAtTheTop) {
    PageHarness h;
    Page page;
    StoreIn(h, {{"TRAN_CRLF", "013,010,013"}});
    ASSERT_TRUE(h.Show(page));
    // Six standard entries and the stored one, which goes to index 0 and is selected there.
    EXPECT_EQ(Count(page, Page::kLineEndId), 7);
    EXPECT_EQ(SendDlgItemMessageA(page.m_hWnd, Page::kLineEndId, CB_GETCURSEL, 0, 0), 0);
    // In the line end list the codes are separated by blanks with none at the end, unlike the text
    // of the feed fields.
    EXPECT_EQ(Text(page, Page::kLineEndId), "\\13 \\10 \\13");
    char name[1024];
    EXPECT_STREQ(page.GetPageName(name, false), "Transmit");
}

TEST(TransmitPage, EditsSaveWhatTheEngineReadsAsMeant) {
    PageHarness h;
    Page page;
    ASSERT_TRUE(h.Show(page));
    SetDlgItemTextA(page.m_hWnd, Page::kLineEndId, "\\10");
    // Above the maximum of 1000, and the break count below is under the minimum of 0. Both must
    // reach the file already clamped, so that the engine loads 1000 and 0.
    SetDlgItemTextA(page.m_hWnd, Page::kTimeoutId, "1500");
    SetDlgItemTextA(page.m_hWnd, Page::kBreakCountId, "-3");
    SetDlgItemTextA(page.m_hWnd, Page::kDelayId, "40");
    // Both switches are set against their defaults, strip on and double line feed off, so the
    // engine can only see these values if they were really saved.
    CheckDlgButton(page.m_hWnd, Page::kStrip0Id, BST_UNCHECKED);
    CheckDlgButton(page.m_hWnd, Page::kDoubleLfId, BST_CHECKED);
    page.Save();

    // Loads the saved file the way a transfer would, so the test checks what the settings mean to
    // the engine and not just their text.
    StdSerial engine(nullptr);
    engine.LoadSettings(kSection, h.settingsPath().c_str());
    // Must hold before the first byte is read on the next line, as an empty list has none.
    ASSERT_EQ(engine.settings.tranCrlf.count(), 1);
    EXPECT_EQ(engine.settings.tranCrlf.bytes()[0], '\n');
    EXPECT_EQ(engine.settings.tranTimeout, 1000) << "saved clamped";
    EXPECT_EQ(engine.settings.tranBreakCount, 0) << "never negative";
    EXPECT_EQ(engine.settings.tranDelayLines, 40);
    EXPECT_FALSE(engine.settings.tranStrip0);
    EXPECT_TRUE(engine.settings.tranDoubleLf);
}

TEST(TransmitPage, DefaultsTwiceKeepTriggersAndRemovedCharacters) {
    PageHarness h;
    Page page;
    // The line end is not a standard one, so loading already adds an entry to the list. The
    // trigger and the removed characters are what Defaults must leave alone.
    StoreIn(h, {{"TRAN_CRLF", "010,010"}, {"TRAN_STARTTRIG", "037"}, {"TRAN_REMCHAR", "032"},
                {"TRAN_FEEDSTART", "000"}, {"TRAN_TIMEOUT", "9"}});
    // Has a start trigger of its own, so a kept 037 proves that it was passed over. It has no
    // TRAN_REMCHAR, so a page that reset that field would empty it instead of keeping 032.
    StoreIn(h, {{"TRAN_CRLF", "013,013"}, {"TRAN_STARTTRIG", "077"}, {"TRAN_FEEDSTART", "017"},
                {"TRAN_TIMEOUT", "20"}, {"TRAN_STRIP0", "No"}},
            "DEFAULT STANDARDSERIAL");
    ASSERT_TRUE(h.Show(page));
    page.OnDefault();
    page.OnDefault();
    // The entry for 010,010 must give way to 013,013, and the second press must find that entry
    // instead of adding it again: six standard entries plus one.
    EXPECT_EQ(Count(page, Page::kLineEndId), 7) << "one extra item, not two";
    page.Save();
    const Values stored = StoredIn(h);
    EXPECT_EQ(stored.at("TRAN_CRLF"), "013,013");
    EXPECT_EQ(stored.at("TRAN_FEEDSTART"), "017");
    EXPECT_EQ(stored.at("TRAN_TIMEOUT"), "20");
    EXPECT_EQ(stored.at("TRAN_STRIP0"), "No");
    EXPECT_EQ(stored.at("TRAN_STARTTRIG"), "037") << "kept";
    EXPECT_EQ(stored.at("TRAN_REMCHAR"), "032") << "kept";
}

TEST(TransmitPage, EnableRules) {
    PageHarness h;
    Page page;
    // Set by hand instead of relying on the harness, because the first check depends on it.
    TheSetupState().softwareFlow = false;
    ASSERT_TRUE(h.Show(page));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.m_hWnd, Page::kWaitXonId)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, Page::kTabToSpaceId)));
    // A real click is needed: it notifies the page, which then updates the tab box. CheckDlgButton
    // would change the mark without any notification.
    SendDlgItemMessageA(page.m_hWnd, Page::kRemoveWsId, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.m_hWnd, Page::kTabToSpaceId)));
    // The second click clears the box again, and the tab box must come back, so the rule has to
    // work in both directions.
    SendDlgItemMessageA(page.m_hWnd, Page::kRemoveWsId, BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, Page::kTabToSpaceId)));
    // The port page switches to software flow; the page is shown again.
    page.ShowPage(false);
    // Changed while the page is hidden, as when the user is on another page. The box follows at
    // the next ShowPage(true).
    TheSetupState().softwareFlow = true;
    page.ShowPage(true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, Page::kWaitXonId)));
    TheSetupState().softwareFlow = false;
}

// ---- Tab and help --------------------------------------------------------

TEST(TransmitPage, TabWalksEveryFieldInTemplateOrderThenLeavesForOk) {
    // Every tab stop, in template order; the spins' buddies are the fields.
    const std::vector<int> fields = {22758, 22787, 22756, 22790, 22763, 22742, 22767, 22752,
                                     22771, 22747, 22776, 22791, 22777, 22703, 22708, 22709};
    PageHarness h;
    Page page;
    // Tab passes over disabled controls, so without this one entry of the list would never be
    // reached.
    TheSetupState().softwareFlow = true;  // "Wait for Xon" takes part
    ASSERT_TRUE(h.Show(page));
    EXPECT_EQ(h.TabWalk(page.m_hWnd, fields, false), PageHarness::TabWalkThenOk(fields, false));
    EXPECT_EQ(h.TabWalk(page.m_hWnd, fields, true), PageHarness::TabWalkThenOk(fields, true));
    TheSetupState().softwareFlow = false;
}

TEST(TransmitPage, HelpShowsAControlsTextOrAsksForThePageTopic) {
    using enum HelpAsk;
    // A row gives the control asked about, the way of asking, the text number and the control the
    // text appears at. Field 22752, its label 22750 and its arrows 22783 all share text 5190, each
    // at its own place, while the label 22785 has none and leads to the field 22787.
    const std::vector<HelpCase> cases = {
        // F1 in each field: its own text at the field.
        {22758, kF1, 5191, 22758},  // from the combo's inner edit
        {22787, kF1, 5198, 22787},
        {22756, kF1, 5192, 22756},
        {22790, kF1, 5199, 22790},
        {22763, kF1, 5193, 22763},
        {22742, kF1, 5187, 22742},
        {22767, kF1, 5197, 22767},
        {22752, kF1, 5190, 22752},
        {22771, kF1, 5188, 22771},
        {22747, kF1, 5189, 22747},
        {22776, kF1, 5194, 22776},
        {22791, kF1, 5200, 22791},
        {22777, kF1, 5195, 22777},
        {22703, kF1, 5186, 22703},
        {22708, kF1, 5185, 22708},
        {22709, kF1, 7165, 22709},
        // Labels with a text of their own: their field's, at the label.
        {22739, kRequest, 5191, 22739},
        {22754, kRequest, 5192, 22754},
        {22761, kRequest, 5193, 22761},
        {22741, kRequest, 5187, 22741},
        {22750, kRequest, 5190, 22750},
        {22769, kRequest, 5188, 22769},
        {22744, kRequest, 5189, 22744},
        // Labels without one: the field after them, at the field.
        {22785, kRequest, 5198, 22787},
        {22789, kRequest, 5199, 22790},
        {22765, kRequest, 5197, 22767},
        // The spin arrows: their field's text, at the arrow.
        {22783, kRequest, 5190, 22783},
        {22780, kRequest, 5188, 22780},
        {22778, kRequest, 5189, 22778},
        // The group, and a request naming no control (the page itself).
        {22704, kRequest, 5184, 22704},
        {0, kRequest, 5184, 0},
    };
    PageHarness h;
    Page page;
    ASSERT_TRUE(h.Show(page));
    ExpectPageHelp(h, page, cases, {22709, kF1, 7165, 0}, "edit_dnc_transmit");
}

}  // namespace

// What the page saves drives a real send through the pty rig: the line end
// chosen on the page ends every line, the end feed follows the program.
TEST(TransmitPageTransfer, LineEndAndFeedSetOnThePageReachTheMachine) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    TempFolder folder;
    PageHarness h;
    Page page;
    // The port is not one of this page's keys, so it is written directly; the plugin needs it to
    // open the rig's end of the line.
    h.settings().SetSingleLineString(kSection, "COMPORT", rig.portName().c_str());
    ASSERT_TRUE(h.Show(page));
    // Searches from the top and selects the first entry that begins with this text. As a longer
    // entry with the same start could match as well, the ASSERT after Save makes sure that the
    // single code 010 was stored.
    SendDlgItemMessageA(page.m_hWnd, Page::kLineEndId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("\\10"));
    SetDlgItemTextA(page.m_hWnd, Page::kFeedEndId, "%");
    page.Save();
    ASSERT_EQ(StoredIn(h)["TRAN_CRLF"], "010");

    // Created after the page has saved, so the run reads the finished settings file.
    PluginHost host;
    ASSERT_TRUE(host.Load()) << "error " << host.LastError();
    ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
    HostRecord record;
    // The program on disk has carriage return and line feed at each line end, so the line feeds
    // alone that arrive must come from the page's setting.
    const std::string nc = folder.Write("program.nc", "N1 G01 X1\r\nN2 M30\r\n");
    record.get()->mode = 1;
    strcpy(record.get()->transferPath, nc.c_str());
    // Makes the run use the page's file; with another path the settings under test would have no
    // effect.
    strcpy(record.get()->settingsPath, h.settingsPath().c_str());
    record.get()->notifyWnd = host.Window();
    record.get()->progress = 1;
    // With both limits at -1 the whole program is sent, from the first line to the last.
    record.get()->startLine = -1;
    record.get()->endLine = -1;
    ASSERT_EQ(host.ProtocolRun(record.get()), 0);
    // Each line end of the file is replaced by a single line feed, and the end feed "%" follows
    // the last line with nothing after it.
    const std::string expected = "N1 G01 X1\nN2 M30\n%";
    EXPECT_EQ(rig.MachineRead(expected.size(), 5000), expected);
    // The bytes have arrived by now, but the run still has to report its end. The status changes
    // from 0 then, and messages are handled while waiting.
    ASSERT_TRUE(host.PumpUntil([&] { return record.get()->status != 0; }, 5000));
    EXPECT_EQ(record.get()->status, 0x1800000);
    EXPECT_EQ(host.ProtocolStop(record.get()), 0);
}
