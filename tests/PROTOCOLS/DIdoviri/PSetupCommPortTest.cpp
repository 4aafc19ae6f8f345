#include "PROTOCOLS/DIdoviri/PSetupCommPort.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PROTOCOLS/DIdoviri/SetupState.h"
#include "host/PluginHost.h"
#include "serial/StdSerial.h"
#include "PageHelp.h"
#include "support/PageHarness.h"
#include "support/ScratchRegistry.h"

namespace {

const char kSection[] = "STANDARDSERIAL";
const char kDefaults[] = "DEFAULT STANDARDSERIAL";

// Every key the page writes, in the order it writes them.
const char* const kKeys[] = {"COMPORT",     "BAUDRATE",    "DATABITS",  "PARITY",       "STOPBITS", "FLOWCONTROL",
                             "DTR_ENABLED", "RTS_ENABLED", "USEPARITY", "PARITYINSERT", "XONCHAR",  "XOFFCHAR"};

using Keys = std::map<std::string, std::optional<std::string>>;  // nullopt: the key is missing

// A stored setting of every key, each in a form the lists hold.
Keys Typical() {
    return {{"COMPORT", "COM3"},      {"BAUDRATE", "19200"},   {"DATABITS", "7"},     {"PARITY", "EVEN"},
            {"STOPBITS", "2"},        {"FLOWCONTROL", "NONE"}, {"DTR_ENABLED", "Yes"}, {"RTS_ENABLED", "No"},
            {"USEPARITY", "1"},       {"PARITYINSERT", "035"}, {"XONCHAR", "017"},    {"XOFFCHAR", "019"}};
}

// What the engine makes of the line settings of a settings file.
std::string EngineReads(const std::string& path) {
    HostRecord record;
    StdSerial engine(record.get());
    engine.LoadSettings(kSection, path.c_str());
    const PortSettings& p = engine.settings.port;
    char text[400];
    snprintf(text, sizeof text,
             "port=%s baud=%d data=%d parity=%d stop=%d xonxoff=%d/%d cts=%d dtr=%d rts=%d check=%d error=%d "
             "xon=%d xoff=%d ",
             engine.settings.comPort, p.baudRate, p.dataBits, p.parity, p.stopBits, p.outXonXoff, p.inXonXoff,
             p.ctsFlow, p.dtrEnabled, p.rtsEnabled, p.parityCheck, p.errorChar, p.xonChar, p.xoffChar);
    return text;
}

// A port page on the harness, with the user's ports COM1, COM3 and COM10
// and none of the system's (an empty scratch registry root).
class PortRig {
public:
    PortRig() {
        EXPECT_TRUE(scratch.ok());
        EXPECT_TRUE(harness.ok());
        harness.general().SetValue("SERIALPORTS", "USER0", "COM1,COM3,COM10");
        page.PortList().SetRegistryRoot(scratch.key());
        for (const auto& [number, text] : kTexts) harness.SetText(number, text);
    }
    static constexpr std::pair<int, const char*> kTexts[] = {
        {5133, "None"}, {5134, "Software"}, {5135, "Hardware"}, {5136, "Hardware and software"},
        {5138, "None"}, {5139, "Even"},     {5140, "Odd"},      {5141, "Mark"},
        {5142, "Space"}, {5137, "No serial port was found."}, {5063, "Check parity"}};

    void Store(const Keys& keys, const char* section = kSection) {
        for (const auto& [key, value] : keys)
            if (value)
                harness.settings().SetValue(section, key.c_str(), value->c_str());
            else
                harness.settings().DeleteKey(section, key.c_str());
    }
    bool Show() { return harness.Show(page); }

    // The stored text of key, "<missing>" without it (never adds it).
    std::string Saved(const char* key, const char* section = kSection) {
        if (!harness.settings().HasKey(section, key)) return "<missing>";
        return harness.settings().GetValue(section, key, "");
    }
    // The engine's reading of the settings as they are now, on a copy (the
    // engine completes the file it reads).
    std::string EngineNow() {
        const std::string copy = harness.folder().Sub("Engine.ini");
        EXPECT_TRUE(CopyFileA(harness.settingsPath().c_str(), copy.c_str(), FALSE));
        return EngineReads(copy);
    }

    HWND Item(int id) { return GetDlgItem(page.m_hWnd, id); }
    CString Shown(int id) {
        char text[256] = "";
        GetWindowTextA(Item(id), text, sizeof text);
        return text;
    }
    // Selects the item as the user does: the selection, then the parent's note.
    void Choose(int id, const char* text) {
        const int index = static_cast<int>(SendMessageA(Item(id), CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(text)));
        ASSERT_GE(index, 0) << text;
        SendMessageA(Item(id), CB_SETCURSEL, index, 0);
        SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
    }
    void Click(int id) {
        SendMessageA(Item(id), BM_CLICK, 0, 0);
        harness.Pump();
    }
    std::vector<std::string> Items(int id) {
        std::vector<std::string> items;
        const int count = static_cast<int>(SendMessageA(Item(id), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = "";
            SendMessageA(Item(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }

    ScratchRegistry scratch;
    PageHarness harness;
    PSetupCommPort page;
};

class PortPage : public ::testing::Test, public PortRig {};

// ---- Shown and saved back unchanged -----------------------------------------

struct KeptCase {
    const char* key;
    std::optional<std::string> stored;  // nullopt: missing
    const char* saved;                  // what an OK without edits writes
    int shownId;                        // the control, and what it shows
    const char* shown;                  // a check box: "checked" or "unchecked"
};

const KeptCase kKeptCases[] = {
    // Ports: listed, outside the list (kept), a missing key.
    {"COMPORT", "COM10", "COM10", 22720, "COM10"},
    {"COMPORT", "COM7", "COM7", 22720, "COM7"},
    {"COMPORT", std::nullopt, "", 22720, ""},
    // Baud rates: listed, outside the table, no number (the engine's 9600).
    {"BAUDRATE", "115200", "115200", 22717, "115200"},
    {"BAUDRATE", "250000", "250000", 22717, "250000"},
    {"BAUDRATE", std::nullopt, "9600", 22717, "9600"},
    {"BAUDRATE", "", "9600", 22717, "9600"},
    {"BAUDRATE", "fast", "9600", 22717, "9600"},
    // Data bits: 4 to 7 as stored; the engine reads the rest as 8.
    {"DATABITS", "5", "5", 22716, "5"},
    {"DATABITS", "4", "4", 22716, "4"},
    {"DATABITS", "9", "8", 22716, "8"},
    {"DATABITS", "16", "8", 22716, "8"},
    {"DATABITS", std::nullopt, "8", 22716, "8"},
    // Stop bits: what the engine uses is shown, the stored text kept.
    {"STOPBITS", "1", "1", 22721, "1"},
    {"STOPBITS", "1.5", "1.5", 22721, "1.5"},
    {"STOPBITS", "", "", 22721, "1"},
    {"STOPBITS", "3", "3", 22721, "1"},
    {"STOPBITS", std::nullopt, "", 22721, "1"},
    // Lists by name in any case; anything else is none.
    {"PARITY", "odd", "ODD", 22719, "Odd"},
    {"PARITY", "SPACE", "SPACE", 22719, "Space"},
    {"PARITY", std::nullopt, "NONE", 22719, "None"},
    {"FLOWCONTROL", "both", "BOTH", 22718, "Hardware and software"},
    {"FLOWCONTROL", std::nullopt, "NONE", 22718, "None"},
    // Check boxes keep their form; a missing key is the engine's default.
    {"DTR_ENABLED", "No", "No", 22738, "unchecked"},
    {"DTR_ENABLED", "0", "0", 22738, "unchecked"},
    {"DTR_ENABLED", "1", "1", 22738, "checked"},
    {"DTR_ENABLED", "yes", "yes", 22738, "checked"},
    {"DTR_ENABLED", std::nullopt, "Yes", 22738, "checked"},
    {"RTS_ENABLED", std::nullopt, "Yes", 22702, "checked"},
    {"USEPARITY", "Yes", "Yes", 22737, "checked"},
    {"USEPARITY", std::nullopt, "No", 22737, "unchecked"},
    // Characters: codes below 33 alone, others with the character.
    {"XONCHAR", "017", "017", 22723, "\\17"},
    {"XONCHAR", "065", "065", 22723, "A (\\65)"},
    {"XONCHAR", "17", "17", 22723, "\\17"},
    {"XONCHAR", std::nullopt, "017", 22723, "\\17"},
    {"XOFFCHAR", "", "019", 22725, "\\19"},
    {"PARITYINSERT", "x", "035", 22727, "# (\\35)"},
};

// The row in gtest's messages, instead of its raw bytes.
void PrintTo(const KeptCase& row, std::ostream* out) {
    *out << row.key << " = " << (row.stored ? "\"" + *row.stored + "\"" : std::string("<missing>")) << " saved as \""
         << row.saved << "\", shown as \"" << row.shown << "\"";
}

class PortPageKeeps : public ::testing::TestWithParam<KeptCase> {};

TEST_P(PortPageKeeps, StoredValueSavedBackAsTheEngineReadsIt) {
    const KeptCase& row = GetParam();
    SCOPED_TRACE(std::string(row.key) + " = " + (row.stored ? "\"" + *row.stored + "\"" : "<missing>"));
    PortRig t;
    Keys keys = Typical();
    keys[row.key] = row.stored;
    t.Store(keys);
    const std::string engineBefore = t.EngineNow();
    ASSERT_TRUE(t.Show());
    const bool box = row.key == std::string("DTR_ENABLED") || row.key == std::string("RTS_ENABLED") ||
                     row.key == std::string("USEPARITY");
    if (box)
        EXPECT_EQ(IsDlgButtonChecked(t.page.m_hWnd, row.shownId) == BST_CHECKED ? "checked" : "unchecked",
                  std::string(row.shown));
    else
        EXPECT_EQ(std::string(t.Shown(row.shownId)), row.shown);
    t.page.Save();
    for (const char* key : kKeys) {
        const std::string expected = key == std::string(row.key) ? row.saved : *Typical()[key];
        EXPECT_EQ(t.Saved(key), expected) << key;
    }
    // The engine reads what it read before (a missing key: its default).
    EXPECT_EQ(t.EngineNow(), engineBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, PortPageKeeps, ::testing::ValuesIn(kKeptCases),
                         [](const ::testing::TestParamInfo<KeptCase>& info) {
                             return std::string(info.param.key) + "_" + std::to_string(info.index);
                         });

TEST_F(PortPage, ShowingThePageChangesNothingInTheStore) {
    Store({{"COMPORT", "COM7"}, {"BAUDRATE", "fast"}});
    Store({{"XONCHAR", "065"}}, kDefaults);
    const std::string before = harness.SettingsFileText();
    ASSERT_TRUE(Show());
    page.ShowPage(false);
    EXPECT_EQ(harness.SettingsFileText(), before);
}

TEST_F(PortPage, ListsHoldTheTablesAndTheUsersPorts) {
    ASSERT_TRUE(Show());
    EXPECT_EQ(page.PortCount(), 3);
    EXPECT_THAT(Items(22720), ::testing::ElementsAre("COM1", "COM3", "COM10"));
    EXPECT_THAT(Items(22721), ::testing::ElementsAre("1", "2"));
    EXPECT_THAT(Items(22716), ::testing::ElementsAre("5", "6", "7", "8"));
    EXPECT_EQ(Items(22717).size(), 17u);
    EXPECT_EQ(Items(22717).front(), "110");
    EXPECT_EQ(Items(22717).back(), "256000");
    EXPECT_EQ(Items(22718).size(), 4u);
    EXPECT_EQ(Items(22719).size(), 5u);
}

TEST_F(PortPage, UnlistedValuesAreAddedToTheirLists) {
    Store({{"COMPORT", "COM7"}, {"BAUDRATE", "250000"}, {"DATABITS", "4"}, {"STOPBITS", "1.5"}});
    ASSERT_TRUE(Show());
    EXPECT_THAT(Items(22720), ::testing::ElementsAre("COM1", "COM3", "COM10", "COM7"));
    EXPECT_EQ(Items(22717).back(), "250000");
    EXPECT_THAT(Items(22716), ::testing::ElementsAre("4", "5", "6", "7", "8"));
    EXPECT_THAT(Items(22721), ::testing::ElementsAre("1", "2", "1.5"));
}

// ---- Character codes the engine cuts to a byte ----------------------------------

struct CharCase {
    const char* key;
    const char* stored;
    int engineByte;     // what the engine sends or inserts
    const char* shown;  // the edit shows that byte
    const char* saved;  // an OK without edits writes it
};
// Former bugs: a code outside 0 to 255 showed empty and was saved back as
// it was, while the engine used the number cut to a byte.
const CharCase kCharCases[] = {
    {"XONCHAR", "300", 44, ", (\\44)", "044"},
    {"XONCHAR", "-1", 255, "\\255", "255"},
    {"XOFFCHAR", "256", 0, "\\0", "000"},
    {"PARITYINSERT", "-221", 35, "# (\\35)", "035"},
    // In range, and no number at all (the engine's default).
    {"PARITYINSERT", "255", 255, "\\255", "255"},
    {"XONCHAR", "0", 0, "\\0", "0"},
    {"XOFFCHAR", "text", 19, "\\19", "019"},
};

TEST_F(PortPage, ACharacterCodeIsShownAndSavedAsTheByteTheEngineUses) {
    const std::map<std::string, std::pair<int, std::string>> edits = {
        {"XONCHAR", {22723, "xon="}}, {"XOFFCHAR", {22725, "xoff="}}, {"PARITYINSERT", {22727, "error="}}};
    const std::map<std::string, int> defaults = {{"XONCHAR", 17}, {"XOFFCHAR", 19}, {"PARITYINSERT", 35}};
    for (const CharCase& row : kCharCases) {
        SCOPED_TRACE(std::string(row.key) + " = " + row.stored);
        PortRig t;
        Keys keys = Typical();
        keys[row.key] = row.stored;
        t.Store(keys);
        const auto& [id, engineName] = edits.at(row.key);
        const std::string engineHas = engineName + std::to_string(row.engineByte) + " ";
        EXPECT_THAT(t.EngineNow(), ::testing::HasSubstr(engineHas)) << "the engine before the dialog";
        ASSERT_TRUE(t.Show());
        EXPECT_EQ(std::string(t.Shown(id)), row.shown);
        t.page.Save();
        EXPECT_EQ(t.Saved(row.key), row.saved);
        EXPECT_THAT(t.EngineNow(), ::testing::HasSubstr(engineHas)) << "the engine after OK";
        // The field can be cleared: the engine's default from then on.
        SetDlgItemTextA(t.page.m_hWnd, id, "");
        t.page.Save();
        EXPECT_EQ(t.Saved(row.key), "");
        EXPECT_THAT(t.EngineNow(), ::testing::HasSubstr(engineName + std::to_string(defaults.at(row.key)) + " "));
    }
}

// ---- Edits save what the engine then reads ----------------------------------

struct EditCase {
    const char* note;
    void (*edit)(PortRig&);
    const char* key;
    const char* saved;
    const char* engineHas;  // a part of EngineNow()
};
const EditCase kEditCases[] = {
    {"port", [](PortRig& t) { t.Choose(22720, "COM10"); }, "COMPORT", "COM10", "port=COM10 "},
    {"baud rate", [](PortRig& t) { t.Choose(22717, "115200"); }, "BAUDRATE", "115200", "baud=115200 "},
    {"data bits", [](PortRig& t) { t.Choose(22716, "5"); }, "DATABITS", "5", "data=5 "},
    {"parity", [](PortRig& t) { t.Choose(22719, "Odd"); }, "PARITY", "ODD", "parity=1 "},
    {"parity mark", [](PortRig& t) { t.Choose(22719, "Mark"); }, "PARITY", "MARK", "parity=3 "},
    {"stop bits", [](PortRig& t) { t.Choose(22721, "1"); }, "STOPBITS", "1", "stop=0 "},
    {"flow software", [](PortRig& t) { t.Choose(22718, "Software"); }, "FLOWCONTROL", "SOFTWARE",
     "xonxoff=1/1 cts=0 "},
    {"flow hardware", [](PortRig& t) { t.Choose(22718, "Hardware"); }, "FLOWCONTROL", "HARDWARE",
     "xonxoff=0/0 cts=1 dtr=1 "},
    {"DTR off, Yes form", [](PortRig& t) { t.Click(22738); }, "DTR_ENABLED", "No", "dtr=0 "},
    {"RTS on, No form", [](PortRig& t) { t.Click(22702); }, "RTS_ENABLED", "Yes", "rts=1 "},
    {"parity check off, 1 form", [](PortRig& t) { t.Click(22737); }, "USEPARITY", "0", "check=0 "},
    {"a letter", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22723, "A"); }, "XONCHAR", "065", "xon=65 "},
    {"an escape", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22725, "\\27"); }, "XOFFCHAR", "027",
     "xoff=27 "},
    {"an escape with blanks", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22727, " \\ 7 "); },
     "PARITYINSERT", "007", "error=7 "},
    {"emptied: the engine's default", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22723, ""); },
     "XONCHAR", "", "xon=17 "},
    // Not one character code: the stored value stays.
    {"escape above 255", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22723, "\\300"); }, "XONCHAR",
     "017", "xon=17 "},
    {"escape of 256", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22725, "\\256"); }, "XOFFCHAR", "019",
     "xoff=19 "},
    {"control character", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22723, "\x01"); }, "XONCHAR",
     "017", "xon=17 "},
    {"above 127", [](PortRig& t) { SetDlgItemTextA(t.page.m_hWnd, 22723, "\xE9"); }, "XONCHAR", "017",
     "xon=17 "},
};

void PrintTo(const EditCase& row, std::ostream* out) {
    *out << row.note << ": " << row.key << " saved as \"" << row.saved << "\"";
}

class PortPageEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(PortPageEdits, SavesWhatTheEngineThenReads) {
    const EditCase& row = GetParam();
    SCOPED_TRACE(row.note);
    PortRig t;
    t.Store(Typical());
    ASSERT_TRUE(t.Show());
    row.edit(t);
    t.page.Save();
    EXPECT_EQ(t.Saved(row.key), row.saved);
    EXPECT_THAT(t.EngineNow(), ::testing::HasSubstr(row.engineHas));
}

INSTANTIATE_TEST_SUITE_P(Rows, PortPageEdits, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             return std::string(info.param.key) + "_" + std::to_string(info.index);
                         });

// ---- Summary, dependents, defaults ------------------------------------------

TEST_F(PortPage, SummaryNamesPortRateAndFrameOnlyWithAPort) {
    Store({{"COMPORT", "COM1"}, {"BAUDRATE", "9600"}, {"DATABITS", "8"}, {"PARITY", "NONE"}, {"STOPBITS", "1"}});
    ASSERT_TRUE(Show());
    page.Save();
    EXPECT_EQ(Saved("PORTINFO"), "COM1, 9600, 8N1");
    Choose(22719, "Even");
    Choose(22721, "2");
    page.Save();
    EXPECT_EQ(Saved("PORTINFO"), "COM1, 9600, 8E2");
    SendMessageA(Item(22720), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    page.Save();
    EXPECT_EQ(Saved("COMPORT"), "");
    EXPECT_EQ(Saved("PORTINFO"), "");
}

TEST_F(PortPage, FlowControlSetsTheSoftwareFlagAndFreesTheLines) {
    struct Row {
        const char* item;
        bool softwareFlow, linesEnabled;
    };
    Store({{"FLOWCONTROL", "SOFTWARE"}});
    ASSERT_TRUE(Show());
    EXPECT_TRUE(TheSetupState().softwareFlow);
    for (const Row& row : {Row{"Hardware", false, false}, Row{"Hardware and software", true, false},
                           Row{"None", false, true}, Row{"Software", true, true}}) {
        Choose(22718, row.item);
        EXPECT_EQ(TheSetupState().softwareFlow, row.softwareFlow) << row.item;
        EXPECT_EQ(IsWindowEnabled(Item(22738)) != 0, row.linesEnabled) << row.item;
        EXPECT_EQ(IsWindowEnabled(Item(22702)) != 0, row.linesEnabled) << row.item;
    }
}

TEST_F(PortPage, ParityInsertFollowsCheckParity) {
    Store({{"USEPARITY", "No"}});
    ASSERT_TRUE(Show());
    EXPECT_FALSE(IsWindowEnabled(Item(22727)));
    EXPECT_FALSE(IsWindowEnabled(Item(22726)));
    Click(22737);
    EXPECT_TRUE(IsWindowEnabled(Item(22727)));
    EXPECT_TRUE(IsWindowEnabled(Item(22726)));
}

TEST_F(PortPage, DefaultsComeFromTheDefaultSectionAndKeepThePort) {
    Store({{"COMPORT", "COM3"}, {"FLOWCONTROL", "NONE"}, {"DATABITS", "7"}, {"XONCHAR", "065"}});
    Store({{"COMPORT", "COM1"}, {"BAUDRATE", "4800"}, {"DATABITS", "8"}, {"PARITY", "ODD"}, {"STOPBITS", "2"},
           {"FLOWCONTROL", "BOTH"}, {"DTR_ENABLED", "No"}, {"USEPARITY", "Yes"}, {"XONCHAR", "017"}},
          kDefaults);
    ASSERT_TRUE(Show());
    EXPECT_FALSE(TheSetupState().softwareFlow);
    const std::string defaultsBefore = harness.SettingsFileText();
    page.OnDefault();
    EXPECT_EQ(harness.SettingsFileText(), defaultsBefore) << "reading the defaults adds nothing";
    EXPECT_FALSE(TheSetupState().softwareFlow) << "the defaults leave the software flow flag alone";
    EXPECT_FALSE(IsWindowEnabled(Item(22738)));
    EXPECT_TRUE(IsWindowEnabled(Item(22727)));
    page.Save();
    const Keys expected = {{"COMPORT", "COM3"},     {"BAUDRATE", "4800"},     {"DATABITS", "8"},
                           {"PARITY", "ODD"},       {"STOPBITS", "2"},        {"FLOWCONTROL", "BOTH"},
                           {"DTR_ENABLED", "No"},   {"RTS_ENABLED", "Yes"},   {"USEPARITY", "Yes"},
                           {"PARITYINSERT", "035"}, {"XONCHAR", "017"},       {"XOFFCHAR", "019"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(Saved(key.c_str()), *value) << key;
}

// The flag follows the user's choice only: Default neither sets nor
// clears it, a choice after Default does.
TEST_F(PortPage, DefaultLeavesTheSoftwareFlowFlagAsTheUserChoseIt) {
    struct Row {
        const char* stored;
        const char* defaults;
        bool flag;
    };
    for (const Row& row : {Row{"NONE", "SOFTWARE", false}, Row{"SOFTWARE", "NONE", true}, Row{"BOTH", "HARDWARE", true},
                           Row{"HARDWARE", "BOTH", false}}) {
        SCOPED_TRACE(std::string(row.stored) + ", defaults " + row.defaults);
        PortRig t;
        t.Store({{"FLOWCONTROL", row.stored}});
        t.Store({{"FLOWCONTROL", row.defaults}}, kDefaults);
        ASSERT_TRUE(t.Show());
        ASSERT_EQ(TheSetupState().softwareFlow, row.flag);
        t.page.OnDefault();
        EXPECT_EQ(TheSetupState().softwareFlow, row.flag);
        const bool linesFree = std::string(row.defaults) == "NONE" || std::string(row.defaults) == "SOFTWARE";
        EXPECT_EQ(IsWindowEnabled(t.Item(22738)) != 0, linesFree) << "DTR follows the defaults' flow control";
        t.Choose(22718, t.Shown(22718));
        EXPECT_EQ(TheSetupState().softwareFlow, !row.flag) << "a choice after Default sets it";
    }
}

// ---- Loading, saving and failures --------------------------------------------

TEST_F(PortPage, APageNeverShownNeverSaves) {
    Store(Typical());
    const std::string before = harness.SettingsFileText();
    ASSERT_TRUE(harness.Create(page));
    page.ShowPage(false);
    page.Save();
    EXPECT_EQ(harness.SettingsFileText(), before);
}

// No port found: one box per load; saving writes no port and no summary,
// unless a stored port is kept (then it is the list's only item).
TEST(PortPageNoPort, NoPortShowsOneBoxAndSavesNoPort) {
    struct Row {
        std::optional<std::string> stored;
        std::vector<std::string> items;
        const char* port;
        const char* summary;
    };
    const Row rows[] = {
        {std::nullopt, {}, "", ""},
        {"", {}, "", ""},
        {"COM3", {"COM3"}, "COM3", "COM3, 19200, 7E2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? "stored \"" + *row.stored + "\"" : "no stored port");
        PortRig t;
        t.harness.general().SetValue("SERIALPORTS", "USER0", "");
        Keys keys = Typical();
        keys["COMPORT"] = row.stored;
        t.Store(keys);
        ASSERT_TRUE(t.Show());
        ASSERT_EQ(t.harness.boxes().size(), 1u);
        EXPECT_EQ(t.harness.boxes()[0].text, "No serial port was found.");
        EXPECT_EQ(t.harness.boxes()[0].caption, "Error");
        EXPECT_EQ(t.harness.boxes()[0].type & (MB_ICONSTOP | MB_TASKMODAL),
                  static_cast<UINT>(MB_ICONSTOP | MB_TASKMODAL));
        t.harness.AcceptBoxes();
        t.page.ShowPage(false);
        t.page.ShowPage(true);
        EXPECT_EQ(t.harness.boxes().size(), 1u) << "one box per load, not per show";
        EXPECT_EQ(t.page.PortCount(), 0);
        EXPECT_EQ(t.Items(22720), row.items);
        t.page.Save();
        EXPECT_EQ(t.Saved("COMPORT"), row.port);
        EXPECT_EQ(t.Saved("PORTINFO"), row.summary);
        for (const char* key : {"BAUDRATE", "DATABITS", "PARITY", "STOPBITS"}) EXPECT_EQ(t.Saved(key), *Typical()[key]) << key;
    }
}

TEST_F(PortPage, LabelsComeFromTheCatalog) {
    char name[1024];
    harness.SetText(5048, "COM port");
    ASSERT_TRUE(Show());
    EXPECT_STREQ(page.GetPageName(name, false), "COM port");
    EXPECT_EQ(std::string(Shown(22737)), "Check parity");
    EXPECT_FALSE(IsWindowVisible(Item(22711)));
}

TEST_F(PortPage, CharacterEditsHoldEightCharacters) {
    ASSERT_TRUE(Show());
    for (int id : {22727, 22723, 22725}) EXPECT_EQ(SendMessageA(Item(id), EM_GETLIMITTEXT, 0, 0), 8) << id;
}

// ---- Tab ---------------------------------------------------------------------

// The window that has the focus after Tab (Shift+Tab) from the field id.
// A step during which a window of another test process took the activation
// away (the tests share one display) is repeated.
HWND TabFrom(PortRig& t, int id, bool shift = false) {
    HWND focus = nullptr;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int deactivations = t.harness.Deactivations();
        t.harness.Focus(t.Item(id));
        if (GetFocus() != t.Item(id)) continue;
        t.harness.PressTab(shift);
        focus = GetFocus();
        if (t.harness.Deactivations() == deactivations) break;
    }
    return focus;
}

TEST_F(PortPage, TabWalksTheRowsTopToBottomThenLeavesForOk) {
    Store({{"USEPARITY", "1"}, {"FLOWCONTROL", "NONE"}});
    ASSERT_TRUE(Show());
    const int order[] = {22720, 22721, 22719, 22717, 22716, 22718, 22738, 22702, 22737, 22723, 22727, 22725};
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        EXPECT_EQ(GetDlgCtrlID(TabFrom(*this, order[i])), order[i + 1]) << "after " << order[i];
        EXPECT_EQ(GetDlgCtrlID(TabFrom(*this, order[i + 1], true)), order[i]) << "back from " << order[i + 1];
    }
    EXPECT_EQ(TabFrom(*this, order[std::size(order) - 1]), harness.okButton());
    EXPECT_EQ(TabFrom(*this, order[0], true), harness.okButton());
}

}  // namespace

namespace {

// Every row of the help table but control 38001, which the template does
// not have (the setup dialog's tests ask for it).
TEST_F(PortPage, HelpShowsEveryRowsTextOrAsksForThePageTopic) {
    using enum HelpAsk;
    const std::vector<HelpCase> cases = {
        // F1 in each field: its own text at the field.
        {22720, kF1, 5075, 22720},
        {22721, kF1, 5072, 22721},
        {22719, kF1, 5069, 22719},
        {22717, kF1, 5074, 22717},
        {22716, kF1, 5079, 22716},
        {22718, kF1, 5077, 22718},
        {22738, kF1, 5078, 22738},
        {22702, kF1, 5073, 22702},
        {22737, kF1, 5080, 22737},
        {22723, kF1, 5070, 22723},
        {22727, kF1, 5076, 22727},
        {22725, kF1, 5071, 22725},
        // Labels with a text of their own: their field's, at the label.
        {22731, kRequest, 5075, 22731},
        {22733, kRequest, 5072, 22733},
        {22735, kRequest, 5069, 22735},
        {22732, kRequest, 5074, 22732},
        {22736, kRequest, 5079, 22736},
        {22734, kRequest, 5077, 22734},
        {22722, kRequest, 5070, 22722},
        {22726, kRequest, 5076, 22726},
        {22724, kRequest, 5071, 22724},
        // The hidden Auto Detect button, the groups, and the page itself.
        {22711, kRequest, 5081, 22711},
        {22728, kRequest, 5068, 22728},
        {22707, kRequest, 5068, 22707},
        {22706, kRequest, 5068, 22706},
        {0, kRequest, 5068, 0},
    };
    // Every field enabled: no handshake lines taken, parity checked.
    Store({{"USEPARITY", "1"}, {"FLOWCONTROL", "NONE"}});
    ASSERT_TRUE(Show());
    ExpectPageHelp(harness, page, cases, {22725, kF1, 5071, 0}, "edit_dnc_comport");
}

}  // namespace
