// The receive page under the page harness: stored values load and save
// back, edits save what the engine reads as meant, Defaults, Tab and
// help.
#include "PROTOCOLS/DIdoviri/PSetupStandardSerialReceive.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <cstring>

#include "PageHelp.h"
#include "host/PluginHost.h"
#include "serial/StdSerial.h"
#include "support/PageHarness.h"
#include "support/PageValues.h"
#include "support/PtyRig.h"
#include "system/TempFolder.h"

namespace {

constexpr char kSection[] = "STANDARDSERIAL";
// The keys this page owns. The port, for instance, is not among them, which is why the transfer
// test writes COMPORT itself.
const char* const kKeys[] = {"RECV_CRLF",      "RECV_OMMITLINES", "RECV_OMMITSTRING", "RECV_REMOVECHAR",
                             "RECV_NOSAVEEMPTY", "RECV_STARTTRIG", "RECV_ENDTRIG",     "RECV_TIMEOUT",
                             "RECV_SENDXON",   "RECV_FEEDSTART"};

using Values = PageValues;

// The section defaults to the one the page edits; the Defaults test passes another one to StoreIn
// to fill the section that OnDefault reads.
Values StoredIn(PageHarness& h, const char* section = kSection) { return StoredKeys(h.settings(), section, kKeys); }
void StoreIn(PageHarness& h, const Values& values, const char* section = kSection) {
    StoreKeys(h.settings(), section, values);
}

std::string Text(CWnd& page, int id) { return ControlText(page, id); }
int Count(CWnd& page, int id) { return ComboCount(page, id); }

TEST(ReceivePage, StoredValuesLoadAndSaveBackUnchanged) {
    struct Case {
        Values stored;
        Values saved;  // keys that differ from stored
    };
    // Character lists are stored as three-digit decimal codes joined by commas: "013,010" is
    // carriage return and line feed, and "077,048,050" is M02. Switches accept "1" on loading but
    // are written back as "Yes" or "No", so those keys appear among the changed ones.
    const Case cases[] = {
        // Missing keys save what the engine reads for them.
        {{},
         {{"RECV_CRLF", ""}, {"RECV_OMMITLINES", ""}, {"RECV_OMMITSTRING", ""}, {"RECV_REMOVECHAR", ""},
          {"RECV_NOSAVEEMPTY", "No"}, {"RECV_STARTTRIG", ""}, {"RECV_ENDTRIG", ""}, {"RECV_TIMEOUT", "5000"},
          {"RECV_SENDXON", "No"}, {"RECV_FEEDSTART", ""}}},
        {{{"RECV_CRLF", "013,010"}, {"RECV_OMMITLINES", "040"}, {"RECV_OMMITSTRING", "037,037"},
          {"RECV_REMOVECHAR", "NONE"}, {"RECV_NOSAVEEMPTY", "1"}, {"RECV_STARTTRIG", "037"},
          {"RECV_ENDTRIG", "077,048,050"}, {"RECV_TIMEOUT", "30"}, {"RECV_SENDXON", "1"},
          {"RECV_FEEDSTART", "017"}},
         {{"RECV_NOSAVEEMPTY", "Yes"}, {"RECV_SENDXON", "Yes"}}},  // the store's form of true
        // The automatic line end in any case, the fixed removals.
        {{{"RECV_CRLF", "auto"}, {"RECV_REMOVECHAR", "ascii0to31"}}, {{"RECV_CRLF", "AUTO"}, {"RECV_REMOVECHAR", "ASCII0TO31"}}},
        // A line end not in the list, a removed-character list, backslashes.
        {{{"RECV_CRLF", "010,010"}, {"RECV_REMOVECHAR", "013,092"}, {"RECV_STARTTRIG", "092,037"},
          {"RECV_ENDTRIG", "092"}, {"RECV_OMMITLINES", "092"}, {"RECV_FEEDSTART", "092,092"}},
         {}},
    };
    for (const Case& c : cases) {
        // A new harness for each case, so what one case saves cannot serve as stored input for the
        // next.
        PageHarness h;
        PSetupStandardSerialReceive page;
        StoreIn(h, c.stored);
        ASSERT_TRUE(h.Show(page));
        page.Save();
        Values expected;
        // Marks the keys a case says nothing about. Save may well write a default for them, and
        // the loop below skips them; the first case names every key, so the defaults are checked
        // there.
        for (const char* key : kKeys) expected[key] = "<none>";
        for (const auto& [key, value] : c.stored) expected[key] = value;
        for (const auto& [key, value] : c.saved) expected[key] = value;
        Values stored = StoredIn(h);
        for (const char* key : kKeys) {
            if (expected[key] == "<none>") continue;  // not this case's concern
            EXPECT_EQ(stored[key], expected[key]) << key << " of case " << &c - cases;
        }
    }
}

TEST(ReceivePage, ShowsStoredListsAsTheUserSeesThem) {
    PageHarness h;
    PSetupStandardSerialReceive page;
    StoreIn(h, {{"RECV_CRLF", "AUTO"}, {"RECV_REMOVECHAR", "013,010"}});
    ASSERT_TRUE(h.Show(page));
    EXPECT_EQ(Text(page, PSetupStandardSerialReceive::kLineEndId), "Automatic");
    EXPECT_EQ(Count(page, PSetupStandardSerialReceive::kLineEndId), 7);
    EXPECT_EQ(Count(page, PSetupStandardSerialReceive::kRemoveCharsId), 4);
    // The stored list 013,010 must be the selected entry, here the last of four, since indexes
    // start at 0.
    EXPECT_EQ(SendDlgItemMessageA(page.m_hWnd, PSetupStandardSerialReceive::kRemoveCharsId, CB_GETCURSEL, 0, 0), 3);
    // Nothing was stored for the timeout, so the field shows the default the first case above also
    // saves.
    EXPECT_EQ(Text(page, PSetupStandardSerialReceive::kTimeoutId), "5000");
    char name[1024];
    EXPECT_STREQ(page.GetPageName(name, false), "Receive");
}

TEST(ReceivePage, EditsSaveWhatTheEngineReadsAsMeant) {
    PageHarness h;
    PSetupStandardSerialReceive page;
    ASSERT_TRUE(h.Show(page));
    // A backslash and a number stand for one character code, so this is typed text for carriage
    // return and line feed, not the two characters themselves.
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kLineEndId, "\\13 \\10");
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kStartTriggerId, "%");
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kTimeoutId, "12");
    // Picks the second entry of the list, which the engine must read as a single character with
    // code 0.
    SendDlgItemMessageA(page.m_hWnd, PSetupStandardSerialReceive::kRemoveCharsId, CB_SETCURSEL, 1, 0);
    CheckDlgButton(page.m_hWnd, PSetupStandardSerialReceive::kSendXonId, BST_CHECKED);
    // The engine below reads the settings file, so the edits have to be saved before it loads.
    page.Save();

    // The engine itself is the judge here: it loads the same file and section, so a format the
    // page writes but the engine reads differently would fail.
    StdSerial engine(nullptr);
    engine.LoadSettings(kSection, h.settingsPath().c_str());
    EXPECT_FALSE(engine.settings.recvCrlfAuto);
    // The string is built from the byte count instead of relying on a closing zero, so additional
    // bytes would be noticed too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.settings.recvCrlf.bytes()),
                          static_cast<size_t>(engine.settings.recvCrlf.count())),
              "\r\n");
    // Checked with ASSERT because the next line reads the first byte, which an empty list does not
    // have.
    ASSERT_EQ(engine.settings.recvStartTrigger.count(), 1);
    EXPECT_EQ(engine.settings.recvStartTrigger.bytes()[0], '%');
    EXPECT_EQ(engine.settings.recvTimeout, 12);
    ASSERT_EQ(engine.settings.recvRemoveChars.count(), 1);
    EXPECT_EQ(engine.settings.recvRemoveChars.bytes()[0], 0);
    EXPECT_TRUE(engine.settings.recvSendXon);

    // Typed in lower case on purpose. The page must recognise the word whatever its case and save
    // the keyword AUTO, not the character codes of its letters.
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kLineEndId, "automatic");
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kTimeoutId, "2000000");
    page.Save();
    EXPECT_EQ(StoredIn(h)["RECV_CRLF"], "AUTO");
    EXPECT_EQ(StoredIn(h)["RECV_TIMEOUT"], "1000000") << "saved clamped";
}

TEST(ReceivePage, DefaultsTwiceReadTheDefaultsSectionAndAddNoSecondItem) {
    PageHarness h;
    PSetupStandardSerialReceive page;
    StoreIn(h, {{"RECV_CRLF", "010,010"}, {"RECV_REMOVECHAR", "013"}, {"RECV_NOSAVEEMPTY", "1"},
                {"RECV_TIMEOUT", "30"}});
    // Every key here differs from the value stored above, so the saved result shows which section
    // it came from. RECV_NOSAVEEMPTY is the exception the test looks for: the defaults say 0, yet
    // the box stays checked.
    StoreIn(h, {{"RECV_CRLF", "013,013"}, {"RECV_REMOVECHAR", "000,001"}, {"RECV_TIMEOUT", "77"},
                {"RECV_STARTTRIG", "037"}, {"RECV_NOSAVEEMPTY", "0"}},
            "DEFAULT STANDARDSERIAL");
    ASSERT_TRUE(h.Show(page));
    // Counted while the stored 010,010, which is not a standard entry, is loaded. Defaults bring
    // in 013,013, also not a standard one, so an equal count means that the extra entry was
    // replaced and not added to.
    const int lineEnds = Count(page, PSetupStandardSerialReceive::kLineEndId);
    page.OnDefault();
    // Repeated because an entry added on each press would only show up the second time.
    page.OnDefault();
    EXPECT_EQ(Count(page, PSetupStandardSerialReceive::kLineEndId), lineEnds);
    EXPECT_EQ(Count(page, PSetupStandardSerialReceive::kRemoveCharsId), 4);
    page.Save();
    const Values stored = StoredIn(h);
    EXPECT_EQ(stored.at("RECV_CRLF"), "013,013");
    EXPECT_EQ(stored.at("RECV_REMOVECHAR"), "000,001");
    EXPECT_EQ(stored.at("RECV_TIMEOUT"), "77");
    EXPECT_EQ(stored.at("RECV_STARTTRIG"), "037");
    EXPECT_EQ(stored.at("RECV_NOSAVEEMPTY"), "Yes") << "the empty-lines box keeps its state";
}

// ---- Tab and help --------------------------------------------------------

TEST(ReceivePage, TabWalksEveryFieldInTemplateOrderThenLeavesForOk) {
    // Every tab stop, in template order; the spin's buddy is the field.
    const std::vector<int> fields = {22758, 22764, 22742, 22744, 22762, 22768, 22770, 22792, 22782, 22748};
    PageHarness h;
    PSetupStandardSerialReceive page;
    ASSERT_TRUE(h.Show(page));
    // The flag goes to both the walk and the expected sequence, so one list covers both runs.
    EXPECT_EQ(h.TabWalk(page.m_hWnd, fields, false), PageHarness::TabWalkThenOk(fields, false));
    EXPECT_EQ(h.TabWalk(page.m_hWnd, fields, true), PageHarness::TabWalkThenOk(fields, true));
}

TEST(ReceivePage, HelpShowsAControlsTextOrAsksForThePageTopic) {
    using enum HelpAsk;
    // A row gives the control asked about, the way of asking, the text number and the control the
    // text appears at. For {22739, kRequest, 5166, 22739} that is the label itself, while {22745,
    // kRequest, 5169, 22748} moves on to the field after the label.
    const std::vector<HelpCase> cases = {
        // F1 in each field: its own text at the field.
        {22758, kF1, 5166, 22758},  // from the combo's inner edit
        {22764, kF1, 5161, 22764},
        {22742, kF1, 5163, 22742},
        {22744, kF1, 5164, 22744},
        {22762, kF1, 5160, 22762},
        {22768, kF1, 5165, 22768},
        {22770, kF1, 5162, 22770},
        {22792, kF1, 7456, 22792},
        {22782, kF1, 5168, 22782},
        {22748, kF1, 5169, 22748},
        // Labels with a text of their own: their field's, at the label.
        {22739, kRequest, 5166, 22739},
        {22740, kRequest, 5161, 22740},
        {22741, kRequest, 5163, 22741},
        {22743, kRequest, 5164, 22743},
        {22760, kRequest, 5160, 22760},
        {22766, kRequest, 5165, 22766},
        {22772, kRequest, 5162, 22772},
        // A label without one: the field after it, at the field.
        {22745, kRequest, 5169, 22748},
        // The spin, the groups, and a request naming no control (the page).
        {22773, kRequest, 5162, 22773},
        {22704, kRequest, 5159, 22704},
        {22706, kRequest, 5159, 22706},
        {0, kRequest, 5159, 0},
    };
    PageHarness h;
    PSetupStandardSerialReceive page;
    ASSERT_TRUE(h.Show(page));
    ExpectPageHelp(h, page, cases, {22748, kF1, 5169, 0}, "edit_dnc_recv");
}

}  // namespace

// What the page saves drives a real reception through the pty rig: lines
// before the start trigger are dropped, the end trigger ends the program.
TEST(ReceivePageTransfer, TriggersSetOnThePageShapeTheReceivedFile) {
    // The rig gives the test both ends of a serial line: the plugin opens the port named here, and
    // the test plays the machine at the other end.
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    TempFolder folder;
    PageHarness h;
    PSetupStandardSerialReceive page;
    // Stored before the page is shown and saved; Save must leave this key alone, or the plugin
    // would not find the rig's port.
    h.settings().SetSingleLineString(kSection, "COMPORT", rig.portName().c_str());
    ASSERT_TRUE(h.Show(page));
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kLineEndId, "Automatic");
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kStartTriggerId, "%");
    SetDlgItemTextA(page.m_hWnd, PSetupStandardSerialReceive::kEndTriggerId, "M30");
    page.Save();
    ASSERT_EQ(StoredIn(h)["RECV_STARTTRIG"], "037");

    // The plugin is loaded and given the text catalog before a run starts; the ASSERTs stop the
    // test at the first step that fails.
    PluginHost host;
    ASSERT_TRUE(host.Load()) << "error " << host.LastError();
    ASSERT_EQ(host.DllInit(host.catalog.Table()), 0);
    HostRecord record;
    const std::string target = folder.Sub("~CCrecv.tmp");
    // In this record, mode 2 asks for a reception; the transmit test uses 1 for sending.
    record.get()->mode = 2;
    record.get()->notifyWnd = host.Window();
    // Points the run at the file the page has just saved. This is the link between the page and
    // the reception.
    strcpy(record.get()->settingsPath, h.settingsPath().c_str());
    strcpy(record.get()->transferPath, target.c_str());
    ASSERT_EQ(host.ProtocolRun(record.get()), 0);
    // Sent only after ProtocolRun has returned, so the run goes on in the background. "noise" and
    // "N0" come before the "%" and are dropped, the "%" line itself is kept, "N2M30" contains the
    // end trigger and is kept whole, and "N3" comes too late.
    ASSERT_TRUE(rig.MachineWrite("noise\r\nN0\r\n%\r\nN1\r\nN2M30\r\nN3\r\n"));
    // Waits with the message pump running, because the run reports to a window of this host. The
    // status stays 0 until the run has ended.
    ASSERT_TRUE(host.PumpUntil([&] { return record.get()->status != 0; }, 4000));
    EXPECT_EQ(record.get()->status, 0x1800000);
    EXPECT_EQ(host.ProtocolStop(record.get()), 0);
    // Read after the stop, when the run is over. The three lines left are those from the start
    // trigger up to and including the one with the end trigger.
    EXPECT_EQ(TempFolder::Read(target), "%\r\nN1\r\nN2M30\r\n");
}
