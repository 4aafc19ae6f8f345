// The transfer settings as the engine reads them from the host's file.
#include <gtest/gtest.h>

#include "support/CodeListText.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/GIniFile.h"
#include "host/PluginHost.h"
#include "serial/StdSerial.h"
#include "system/Owned.h"
#include "system/TempFolder.h"

namespace {


using Stored = std::vector<std::pair<std::string, std::string>>;  // "SECTION/KEY", value

// Every key of the protocol's section with the value a first read stores.
const Stored kEveryDefault = {
    {"DEBUGFILE", ""},        {"COMPORT", ""},          {"BAUDRATE", "9600"},
    {"STOPBITS", ""},         {"DATABITS", "8"},        {"PARITY", ""},
    {"DTR_ENABLED", "Yes"},   {"RTS_ENABLED", "Yes"},   {"FLOWCONTROL", ""},
    {"USEPARITY", "No"},      {"PARITYINSERT", "35"},   {"XONCHAR", "17"},
    {"XOFFCHAR", "19"},       {"RECV_CRLF", ""},        {"RECV_OMMITSTRING", ""},
    {"RECV_OMMITLINES", ""},  {"RECV_REMOVECHAR", ""},  {"RECV_STARTTRIG", ""},
    {"RECV_ENDTRIG", ""},     {"RECV_TIMEOUT", "5000"}, {"RECV_SENDXON", "No"},
    {"RECV_FEEDSTART", ""},   {"RECV_NOSAVEEMPTY", "No"}, {"TRAN_CRLF", ""},
    {"TRAN_OMMITLINES", ""},  {"TRAN_DELAYLINES", "0"}, {"TRAN_BREAKCOUNT", "0"},
    {"TRAN_TIMEOUT", "0"},    {"TRAN_REMOVEWS", "No"},  {"TRAN_STRIP0", "Yes"},
    {"TRAN_TABTOSPACE", "No"}, {"TRAN_FEEDSTART", ""},  {"TRAN_FEEDEND", ""},
    {"TRAN_OMITEMPTY", "No"}, {"TRAN_WAITFORXON", "No"}, {"TRAN_DOUBLELF", "No"},
    {"TRAN_REMCHAR", ""},     {"TRAN_STARTTRIG", ""},   {"TRAN_ENDTRIG", ""},
    {"SMT_MODE", "No"},
};

void ExpectDefaults(const StdSerial& e) {
    EXPECT_STREQ(e.settings.debugFile, "");
    EXPECT_STREQ(e.settings.comPort, "");
    EXPECT_STREQ(e.deviceName, "\\\\.\\");
    EXPECT_EQ(e.settings.port.baudRate, 9600);
    EXPECT_EQ(e.settings.port.stopBits, ONESTOPBIT);
    EXPECT_EQ(e.settings.port.dataBits, 8);
    EXPECT_EQ(e.settings.port.parity, NOPARITY);
    EXPECT_TRUE(e.settings.port.dtrEnabled);
    EXPECT_TRUE(e.settings.port.rtsEnabled);
    EXPECT_EQ(e.settings.flowControl, kFlowNone);
    EXPECT_FALSE(e.settings.port.outXonXoff || e.settings.port.inXonXoff || e.settings.port.ctsFlow || e.settings.port.dsrFlow);
    EXPECT_FALSE(e.settings.port.parityCheck || e.settings.port.replaceParityErrors);
    EXPECT_EQ(e.settings.port.errorChar, 35);
    EXPECT_EQ(e.settings.port.xonChar, 17);
    EXPECT_EQ(e.settings.port.xoffChar, 19);
    EXPECT_FALSE(e.settings.recvCrlfAuto);
    for (const CodeList* list : {&e.settings.recvCrlf, &e.settings.recvOmitString, &e.settings.recvOmitLines, &e.settings.recvRemoveChars,
                                 &e.settings.recvStartTrigger, &e.settings.recvEndTrigger, &e.settings.recvFeedStart, &e.settings.tranCrlf,
                                 &e.settings.tranOmitLines, &e.settings.tranFeedStart, &e.settings.tranFeedEnd, &e.settings.tranRemoveChars,
                                 &e.settings.tranStartTrigger, &e.settings.tranEndTrigger})
        EXPECT_FALSE(list->IsSet());
    EXPECT_EQ(e.settings.recvTimeout, 5000);
    EXPECT_FALSE(e.settings.recvSendXon || e.settings.recvNoSaveEmpty);
    EXPECT_EQ(e.settings.tranDelayLines, 0);
    EXPECT_EQ(e.settings.tranBreakCount, 0);
    EXPECT_EQ(e.settings.tranTimeout, 0);
    EXPECT_FALSE(e.settings.tranRemoveWhiteSpace);
    EXPECT_TRUE(e.settings.tranStrip0);
    EXPECT_FALSE(e.settings.isOkuma);
    EXPECT_EQ(e.settings.okumaLead0, 0);
    EXPECT_EQ(e.settings.okumaTrail0, 0);
    EXPECT_FALSE(e.settings.tranTabToSpace || e.settings.tranOmitEmpty || e.settings.tranWaitForXon || e.settings.tranDoubleLf || e.settings.port.smt);
    // Fixed by the loader.
    EXPECT_EQ(e.settings.port.readTotalTimeout, 1000);
    EXPECT_EQ(e.settings.port.xonLimit, 256);
    EXPECT_EQ(e.settings.port.xoffLimit, 256);
    EXPECT_TRUE(e.settings.joinLines);
    // Left at the port's own values.
    EXPECT_FALSE(e.settings.port.dsrSensitivity || e.settings.port.useEventChar || e.settings.port.discardNul);
}

const char kNoFile[] = "<no file>";
const char kAbsent[] = "<absent>";

struct SettingsCase {
    const char* name;
    std::string file;  // the settings file, or kNoFile
    std::function<void(const StdSerial&)> check;
    Stored stored;      // what the file holds afterwards ("SECTION/KEY", or a key of STANDARDSERIAL)
    bool exact = false; // STANDARDSERIAL holds exactly the stored keys
};

std::string Section(const std::string& body) { return "[STANDARDSERIAL]\r\n" + body; }

std::vector<SettingsCase> Cases() {
    Stored everyDefault = kEveryDefault;
    Stored completed = everyDefault;
    completed.push_back({"INFO/ISOKUMA", "No"});
    completed.push_back({"OKUMA/LEAD0", kAbsent});
    completed.push_back({"OTHER/A", "1"});
    return {
        // ---- Flow control ----
        {"FLOWCONTROL HARDWARE raises DTR", Section("FLOWCONTROL = HARDWARE\r\nDTR_ENABLED = No\r\n"),
         [](const StdSerial& e) {
             EXPECT_EQ(e.settings.flowControl, kFlowHardware);
             EXPECT_TRUE(e.settings.port.ctsFlow);
             EXPECT_FALSE(e.settings.port.outXonXoff || e.settings.port.inXonXoff || e.settings.port.dsrFlow);
             EXPECT_TRUE(e.settings.port.dtrEnabled);
         },
         {{"DTR_ENABLED", "No"}, {"FLOWCONTROL", "HARDWARE"}}},
        {"FLOWCONTROL both, any case", Section("FLOWCONTROL = both\r\nDTR_ENABLED = No\r\n"),
         [](const StdSerial& e) {
             EXPECT_EQ(e.settings.flowControl, kFlowBoth);
             EXPECT_TRUE(e.settings.port.ctsFlow && e.settings.port.outXonXoff && e.settings.port.inXonXoff && e.settings.port.dtrEnabled);
             EXPECT_FALSE(e.settings.port.dsrFlow);
         },
         {}},
        {"FLOWCONTROL SOFTWARE leaves DTR", Section("FLOWCONTROL = Software\r\nDTR_ENABLED = No\r\n"),
         [](const StdSerial& e) {
             EXPECT_TRUE(e.settings.port.outXonXoff && e.settings.port.inXonXoff);
             EXPECT_FALSE(e.settings.port.ctsFlow || e.settings.port.dtrEnabled);
         },
         {}},
        {"FLOWCONTROL not in the list: none, not written", Section("FLOWCONTROL = RTS/CTS\r\n"),
         [](const StdSerial& e) {
             EXPECT_EQ(e.settings.flowControl, kFlowNone);
             EXPECT_FALSE(e.settings.port.ctsFlow || e.settings.port.outXonXoff);
         },
         {{"FLOWCONTROL", "RTS/CTS"}}},

        // ---- Line settings ----
        {"STOPBITS 1.5", Section("STOPBITS = 1.5\r\n"), [](const StdSerial& e) { EXPECT_EQ(e.settings.port.stopBits, 1); }, {}},
        {"STOPBITS 3: one stop bit", Section("STOPBITS = 3\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.port.stopBits, ONESTOPBIT); }, {{"STOPBITS", "3"}}},
        {"STOPBITS 2", Section("STOPBITS = 2\r\n"), [](const StdSerial& e) { EXPECT_EQ(e.settings.port.stopBits, TWOSTOPBITS); },
         {}},
        {"DATABITS 9: 8, written back", Section("DATABITS = 9\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.port.dataBits, 8); }, {{"DATABITS", "8"}}},
        {"DATABITS x: 8, written back", Section("DATABITS = x\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.port.dataBits, 8); }, {{"DATABITS", "8"}}},
        {"DATABITS 3: 4, written back", Section("DATABITS = 3\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.port.dataBits, 4); }, {{"DATABITS", "4"}}},
        {"DATABITS 7", Section("DATABITS = 7\r\n"), [](const StdSerial& e) { EXPECT_EQ(e.settings.port.dataBits, 7); },
         {{"DATABITS", "7"}}},
        {"PARITY even in lower case", Section("PARITY = even\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.port.parity, EVENPARITY); }, {{"PARITY", "even"}}},
        {"PARITY SPACE", Section("PARITY = SPACE\r\n"), [](const StdSerial& e) { EXPECT_EQ(e.settings.port.parity, SPACEPARITY); },
         {}},
        {"COMPORT and BAUDRATE", Section("COMPORT = COM7\r\nBAUDRATE = 115200\r\nDEBUGFILE = C:\\log.txt\r\n"),
         [](const StdSerial& e) {
             EXPECT_STREQ(e.settings.comPort, "COM7");
             EXPECT_STREQ(e.deviceName, "\\\\.\\COM7");
             EXPECT_EQ(e.settings.port.baudRate, 115200);
             EXPECT_STREQ(e.settings.debugFile, "C:\\log.txt");
         },
         {}},
        {"BAUDRATE takes any number", Section("BAUDRATE = -300\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.port.baudRate, -300); }, {{"BAUDRATE", "-300"}}},
        {"USEPARITY checks and replaces", Section("USEPARITY = yes\r\nPARITYINSERT = 63\r\n"),
         [](const StdSerial& e) {
             EXPECT_TRUE(e.settings.port.parityCheck && e.settings.port.replaceParityErrors);
             EXPECT_EQ(e.settings.port.errorChar, 63);
         },
         {}},
        {"characters keep the low 8 bits", Section("XONCHAR = 273\r\nXOFFCHAR = -1\r\nPARITYINSERT = x\r\n"),
         [](const StdSerial& e) {
             EXPECT_EQ(e.settings.port.xonChar, 17);
             EXPECT_EQ(e.settings.port.xoffChar, 255);
             EXPECT_EQ(e.settings.port.errorChar, 35);
         },
         {{"XONCHAR", "273"}, {"XOFFCHAR", "-1"}, {"PARITYINSERT", "35"}}},

        // ---- Booleans: "yes" in any case or exactly "1" ----
        {"booleans",
         Section("RTS_ENABLED = 0\r\nDTR_ENABLED = true\r\nTRAN_STRIP0 = No\r\nRECV_SENDXON = YES\r\n"
                 "TRAN_DOUBLELF = 1\r\nSMT_MODE = yes\r\nTRAN_OMITEMPTY = 10\r\n"),
         [](const StdSerial& e) {
             EXPECT_FALSE(e.settings.port.rtsEnabled);
             EXPECT_FALSE(e.settings.port.dtrEnabled);
             EXPECT_FALSE(e.settings.tranStrip0);
             EXPECT_TRUE(e.settings.recvSendXon);
             EXPECT_TRUE(e.settings.tranDoubleLf);
             EXPECT_TRUE(e.settings.port.smt);
             EXPECT_FALSE(e.settings.tranOmitEmpty);
         },
         {{"DTR_ENABLED", "true"}}},

        // ---- Code lists ----
        {"RECV_CRLF 13,10", Section("RECV_CRLF = 13,10\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(Codes(e.settings.recvCrlf), (std::vector<int>{13, 10})); }, {}},
        {"RECV_CRLF with blanks round the numbers", Section("RECV_CRLF = \" 13 , 10 \"\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(Codes(e.settings.recvCrlf), (std::vector<int>{13, 10})); }, {}},
        {"RECV_CRLF 13,,10", Section("RECV_CRLF = 13,,10\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(Codes(e.settings.recvCrlf), (std::vector<int>{13, 10})); }, {}},
        // Former bug: a code that does not fit a byte kept its low 8 bits
        // (300 was 44), and a number beyond the int range its saturated one.
        {"RECV_CRLF 300 is held to 255", Section("RECV_CRLF = 300\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(Codes(e.settings.recvCrlf), (std::vector<int>{255})); }, {}},
        {"codes beyond a byte are held to 0..255", Section("TRAN_CRLF = 4294967296,256,1000\r\nTRAN_FEEDEND = -1\r\n"),
         [](const StdSerial& e) {
             EXPECT_EQ(Codes(e.settings.tranCrlf), (std::vector<int>{255, 255, 255}));
             EXPECT_EQ(Codes(e.settings.tranFeedEnd), (std::vector<int>{0}));
         },
         {{"TRAN_CRLF", "4294967296,256,1000"}}},
        {"RECV_CRLF auto", Section("RECV_CRLF = auto\r\n"),
         [](const StdSerial& e) {
             EXPECT_TRUE(e.settings.recvCrlfAuto);
             EXPECT_FALSE(e.settings.recvCrlf.IsSet());
         },
         {{"RECV_CRLF", "auto"}}},
        {"RECV_REMOVECHAR ascii0to31", Section("RECV_REMOVECHAR = ascii0to31\r\n"),
         [](const StdSerial& e) {
             std::vector<int> all;
             for (int i = 0; i < 32; ++i) all.push_back(i);
             EXPECT_EQ(Codes(e.settings.recvRemoveChars), all);
         },
         {}},
        {"RECV_REMOVECHAR Ascii0", Section("RECV_REMOVECHAR = Ascii0\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(Codes(e.settings.recvRemoveChars), (std::vector<int>{0})); }, {}},
        {"RECV_REMOVECHAR none", Section("RECV_REMOVECHAR = none\r\n"),
         [](const StdSerial& e) { EXPECT_FALSE(e.settings.recvRemoveChars.IsSet()); }, {}},
        {"RECV_REMOVECHAR codes", Section("RECV_REMOVECHAR = 009,032\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(Codes(e.settings.recvRemoveChars), (std::vector<int>{9, 32})); }, {}},
        {"every other code list",
         Section("RECV_OMMITSTRING = 37\r\nRECV_OMMITLINES = 40,41\r\nRECV_STARTTRIG = 2\r\nRECV_ENDTRIG = 3\r\n"
                 "RECV_FEEDSTART = 0,0\r\nTRAN_CRLF = 13,10\r\nTRAN_OMMITLINES = 59\r\nTRAN_FEEDSTART = 18\r\n"
                 "TRAN_FEEDEND = 20\r\nTRAN_REMCHAR = 32\r\nTRAN_STARTTRIG = 37\r\nTRAN_ENDTRIG = 77,51,48\r\n"),
         [](const StdSerial& e) {
             EXPECT_EQ(Codes(e.settings.recvOmitString), (std::vector<int>{37}));
             EXPECT_EQ(Codes(e.settings.recvOmitLines), (std::vector<int>{40, 41}));
             EXPECT_EQ(Codes(e.settings.recvStartTrigger), (std::vector<int>{2}));
             EXPECT_EQ(Codes(e.settings.recvEndTrigger), (std::vector<int>{3}));
             EXPECT_EQ(Codes(e.settings.recvFeedStart), (std::vector<int>{0, 0}));
             EXPECT_EQ(Codes(e.settings.tranCrlf), (std::vector<int>{13, 10}));
             EXPECT_EQ(Codes(e.settings.tranOmitLines), (std::vector<int>{59}));
             EXPECT_EQ(Codes(e.settings.tranFeedStart), (std::vector<int>{18}));
             EXPECT_EQ(Codes(e.settings.tranFeedEnd), (std::vector<int>{20}));
             EXPECT_EQ(Codes(e.settings.tranRemoveChars), (std::vector<int>{32}));
             EXPECT_EQ(Codes(e.settings.tranStartTrigger), (std::vector<int>{37}));
             EXPECT_EQ(Codes(e.settings.tranEndTrigger), (std::vector<int>{77, 51, 48}));
         },
         {}},
        // A value longer than a 1024-byte text buffer is read whole.
        {"TRAN_FEEDSTART of 1100 codes: 1022 taken", Section("TRAN_FEEDSTART = " + Repeat("000", 1100) + "\r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.tranFeedStart.count(), 1022); }, {}},

        // ---- Numbers of the transfer ----
        {"times and counts", Section("RECV_TIMEOUT = 30\r\nTRAN_DELAYLINES = 250\r\nTRAN_BREAKCOUNT = 3\r\n"
                                     "TRAN_TIMEOUT = 60\r\nTRAN_TIMEOUT2 = 9\r\n"),
         [](const StdSerial& e) {
             EXPECT_EQ(e.settings.recvTimeout, 30);
             EXPECT_EQ(e.settings.tranDelayLines, 250);
             EXPECT_EQ(e.settings.tranBreakCount, 3);
             EXPECT_EQ(e.settings.tranTimeout, 60);
         },
         {}},
        {"RECV_TIMEOUT empty: default written", Section("RECV_TIMEOUT = \r\n"),
         [](const StdSerial& e) { EXPECT_EQ(e.settings.recvTimeout, 5000); }, {{"RECV_TIMEOUT", "5000"}}},

        // ---- The Okuma header ----
        {"ISOKUMA reads LEAD0 and TRAIL0", "[INFO]\r\nISOKUMA = Yes\r\n[OKUMA]\r\nLEAD0 = 5000\r\n",
         [](const StdSerial& e) {
             EXPECT_TRUE(e.settings.isOkuma);
             EXPECT_EQ(e.settings.okumaLead0, 1000);
             EXPECT_EQ(e.settings.okumaTrail0, 1);
         },
         {{"OKUMA/LEAD0", "1000"}, {"OKUMA/TRAIL0", "1"}}},
        {"without ISOKUMA the OKUMA keys are not read", "[OKUMA]\r\nLEAD0 = 7\r\n",
         [](const StdSerial& e) {
             EXPECT_FALSE(e.settings.isOkuma);
             EXPECT_EQ(e.settings.okumaLead0, 0);
         },
         {{"INFO/ISOKUMA", "No"}, {"OKUMA/LEAD0", "7"}, {"OKUMA/TRAIL0", kAbsent}}},

        // ---- Whole files ----
        {"a file without the section is completed with every default", "[OTHER]\r\nA = 1\r\n", ExpectDefaults,
         completed, true},
        {"a missing file is made with every default", kNoFile, ExpectDefaults, everyDefault, true},
        // Former bug: CR alone did not end a line, so the file was one
        // section header with nothing after it, and completing it with the
        // defaults lost COM7 and the other section.
        {"a file with CR line ends keeps its values",
         "[STANDARDSERIAL]\rCOMPORT = COM7\rBAUDRATE = 4800\r\r[DIRECTORIES]\rSENDDIR = C:\\NC\r",
         [](const StdSerial& e) {
             EXPECT_STREQ(e.settings.comPort, "COM7");
             EXPECT_EQ(e.settings.port.baudRate, 4800);
         },
         {{"COMPORT", "COM7"}, {"BAUDRATE", "4800"}, {"DIRECTORIES/SENDDIR", "C:\\NC"}}},
    };
}

// Reads what the file holds now.
std::string StoredValue(const std::string& path, const std::string& name) {
    const size_t slash = name.find('/');
    const std::string section = slash == std::string::npos ? "STANDARDSERIAL" : name.substr(0, slash);
    const std::string key = slash == std::string::npos ? name : name.substr(slash + 1);
    GIniFile ini(path.c_str());
    GIniFile::KeyMap keys = ini.GetSection(section.c_str());
    auto found = keys.find(key);
    return found == keys.end() ? kAbsent : found->second;
}

TEST(StdSerialSettings, EveryCaseOfTheTable) {
    TempFolder folder;
    int index = 0;
    for (const SettingsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Sub("settings" + std::to_string(index++) + ".ini");
        if (c.file != kNoFile) TempFolder::WriteFile(path, c.file);
        HostRecord record;
        StdSerial engine(record.get());
        engine.LoadSettings("STANDARDSERIAL", path.c_str());
        c.check(engine);
        for (const auto& [name, value] : c.stored) EXPECT_EQ(StoredValue(path, name), value) << name;
        // Whatever was not in the file is there now, with its default.
        GIniFile ini(path.c_str());
        GIniFile::KeyMap keys = ini.GetSection("STANDARDSERIAL");
        for (const auto& [key, value] : kEveryDefault) EXPECT_EQ(keys.count(key), 1u) << key;
        if (c.exact) {
            EXPECT_EQ(keys.size(), kEveryDefault.size());
        }
    }
}

// A settings file that exists but cannot be read gives the defaults and is
// never written: a save would put defaults in place of the host's settings.
TEST(StdSerialSettings, UnreadableFileGivesDefaultsAndStaysAsItWas) {
    TempFolder folder;
    const std::string body = "[STANDARDSERIAL]\r\nCOMPORT = COM3\r\nBAUDRATE = 19200\r\n";
    const std::string path = folder.Write("held.ini", body);
    // Held without read sharing: no reader gets in.
    OwnedFile holder(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder.valid());
    {
        HostRecord record;
        StdSerial engine(record.get());
        engine.LoadSettings("STANDARDSERIAL", path.c_str());
        ExpectDefaults(engine);
    }
    holder.reset();
    EXPECT_EQ(TempFolder::Read(path), body);
    EXPECT_EQ(TempFolder::CountEntries(folder.path()), 1) << "no .new file either";
}

TEST(StdSerialSettings, PathsThatNameNoFileWriteNothing) {
    TempFolder folder;
    // A folder, an empty path, no path, and a path that does not end inside
    // the record's field (cut, it would name another file).
    const std::string tooLong = folder.Sub(std::string(sizeof(RunRecord::settingsPath), 's'));
    const char* paths[] = {folder.c_str(), "", nullptr, tooLong.c_str()};
    for (const char* path : paths) {
        SCOPED_TRACE(path ? path : "(null)");
        HostRecord record;
        StdSerial engine(record.get());
        engine.LoadSettings("STANDARDSERIAL", path);
        ExpectDefaults(engine);
    }
    EXPECT_EQ(TempFolder::CountEntries(folder.path()), 0);
}

}  // namespace
