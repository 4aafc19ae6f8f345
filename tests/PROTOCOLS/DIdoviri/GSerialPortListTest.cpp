#include "PROTOCOLS/DIdoviri/GSerialPortList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "config/GIniFile.h"
#include "serial/CommApi.h"
#include "support/PtyRig.h"
#include "support/ScratchRegistry.h"
#include "system/TempFolder.h"
#include "system/Trace.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// ---- The linked list --------------------------------------------------

struct Item {
    int value = 0;
};

std::string Values(GDoubleLinkedList<Item>& list) {
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i) text += (i ? " " : "") + std::to_string(list.GetAt(i)->value);
    return text;
}

TEST(GDoubleLinkedList, EmptyListHasNothingToGiveOrRemove) {
    GDoubleLinkedList<Item> list;
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    list.RemoveAt(0);
    list.RemoveAt(-1);
    EXPECT_EQ(list.GetCount(), 0);
    Item* first = list.InsertAfter(5);  // any index: the first node is the head
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0), first);
    EXPECT_EQ(list.GetAt(-1), first);
}

TEST(GDoubleLinkedList, WalksFromTheCursorOrTheHead) {
    GDoubleLinkedList<Item> list;
    for (int i = 0; i < 9; ++i) list.Append()->value = i * 10;
    EXPECT_EQ(Values(list), "0 10 20 30 40 50 60 70 80");
    // Backwards from the cursor (near), then from the head (far), forwards.
    const int order[] = {8, 7, 1, 6, 5, 0, 4, 2, 8, 3};
    for (int index : order) {
        ASSERT_EQ(list.GetAt(index)->value, index * 10) << index;
        EXPECT_EQ(list.GetCursorIndex(), index);
        EXPECT_EQ(list.GetAt(-1)->value, index * 10);
    }
    // Outside the list: the head, and the cursor stays.
    EXPECT_EQ(list.GetAt(9)->value, 0);
    EXPECT_EQ(list.GetAt(-2)->value, 0);
    EXPECT_EQ(list.GetCursorIndex(), 3);
}

TEST(GDoubleLinkedList, InsertsAfterTheIndexAndRemovesAroundTheCursor) {
    GDoubleLinkedList<Item> list;
    for (int i = 1; i <= 4; ++i) list.Append()->value = i;
    // Each step: the operation, where the cursor is then (Values walks
    // the list and so moves it), and the list.
    struct Step {
        const char* what;
        int cursorIndex, cursorValue;
        const char* values;
    };
    auto check = [&](const Step& step) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(list.GetCursorIndex(), step.cursorIndex);
        ASSERT_NE(list.GetAt(-1), nullptr);
        EXPECT_EQ(list.GetAt(-1)->value, step.cursorValue);
        EXPECT_EQ(Values(list), step.values);
    };
    list.InsertAfter(1)->value = 20;
    check({"after index 1", 2, 20, "1 2 20 3 4"});
    list.GetAt(1);
    list.InsertAfter(-1)->value = 21;
    check({"after the cursor", 2, 21, "1 2 21 20 3 4"});
    list.GetAt(0);
    list.InsertAfter(99)->value = 22;
    check({"outside: after the cursor", 1, 22, "1 22 2 21 20 3 4"});
    list.InsertAfter(6)->value = 5;
    check({"after the last", 7, 5, "1 22 2 21 20 3 4 5"});

    list.RemoveAt(8);  // at count: nothing
    list.RemoveAt(-2);
    check({"nothing removed", 7, 5, "1 22 2 21 20 3 4 5"});
    list.RemoveAt(3);
    check({"index 3: the cursor goes to the node before", 2, 2, "1 22 2 20 3 4 5"});
    list.GetAt(4);
    list.RemoveAt(-1);
    check({"the cursor's node", 3, 20, "1 22 2 20 4 5"});
    list.RemoveAt(0);
    check({"the head: the next node is head and cursor", 0, 22, "22 2 20 4 5"});
    list.RemoveAt(4);
    check({"the last", 3, 4, "22 2 20 4"});
    while (list.GetCount() > 1) list.RemoveAt(0);
    check({"one left", 0, 4, "4"});
    list.RemoveAt(-1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    list.Append()->value = 7;
    check({"a new head", 0, 7, "7"});
}

// ---- The port list ------------------------------------------------------

// The list as "NAME" per element, "*" for a user entry, "!" when listed.
std::string Ports(GSerialPortList& list) {
    std::string text;
    for (int i = 0; i < list.GetCount(); ++i) {
        const GSerialPortListElement* e = list.GetAt(i);
        if (i) text += ' ';
        text += e->name;
        if (e->userEntry) text += '*';
        if (e->listed) text += '!';
    }
    return text;
}

struct RegValue {
    const char* name;
    DWORD type;
    std::string data;  // the bytes stored, as they are
};

std::string Sz(const std::string& text) { return text + '\0'; }

const char kSerialComm[] = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// A general settings store on a temporary file and a scratch registry root.
class PortListBuild : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        store.Open(dir.Sub("General.ini").c_str());
        list.SetRegistryRoot(scratch.key());
    }
    void SetKeys(const std::vector<std::pair<const char*, std::string>>& keys) {
        for (const auto& [key, value] : keys) store.SetValue("SERIALPORTS", key, value.c_str());
    }
    void SetRegistry(const std::vector<RegValue>& values) {
        for (const RegValue& v : values)
            ASSERT_TRUE(scratch.SetRaw(kSerialComm, v.name, v.type, v.data.data(), static_cast<DWORD>(v.data.size())))
                << v.name;
    }
    TempFolder dir;
    ScratchRegistry scratch;
    GIniFile store;
    GSerialPortList list;
};

struct BuildCase {
    const char* note;
    std::vector<std::pair<const char*, std::string>> keys;  // of "SERIALPORTS"
    std::vector<RegValue> registered;                       // values of SERIALCOMM
    std::string expected;
};

std::string ManyPorts(int from, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + ("COM" + std::to_string(from + i));
    return text;
}

TEST_F(PortListBuild, TurnsSettingsAndRegistryIntoTheList) {
    const std::string longName = "COM" + std::string(40, 'X');
    const BuildCase cases[] = {
        // The user's list.
        {"items are trimmed and sorted", {{"USER0", "COM7, COM3"}, {"USER1", ""}}, {}, "COM3* COM7*"},
        {"USER1 is not read when USER0 is empty", {{"USER0", ""}, {"USER1", "COM5"}}, {}, ""},
        {"the join stops at the first empty value",
         {{"USER0", "COM1"}, {"USER1", "COM2"}, {"USER2", ""}, {"USER3", "COM9"}}, {}, "COM1* COM2*"},
        {"empty items are skipped; of repeats the later stays", {{"USER0", ",, COM4 ,,com4,"}}, {}, "com4*"},
        {"a name longer than 32 characters is cut", {{"USER0", longName}}, {}, longName.substr(0, 32) + "*"},

        // Registered ports.
        {"natural order",
         {},
         {{"\\Device\\Serial0", REG_SZ, Sz("COM10")},
          {"\\Device\\Serial1", REG_SZ, Sz("COM2")},
          {"\\Device\\Serial2", REG_SZ, Sz("COM1")}},
         "COM1 COM2 COM10"},
        {"only non-empty REG_SZ values count",
         {},
         {{"a", REG_DWORD, std::string("\x05\0\0\0", 4)},
          {"b", REG_SZ, Sz("")},
          {"c", REG_EXPAND_SZ, Sz("COM6")},
          {"d", REG_BINARY, "COM7"},
          {"e", REG_SZ, Sz("COM8")}},
         "COM8"},
        {"a registered port wins over the user's",
         {{"USER0", "com3,COM4"}},
         {{"\\Device\\Serial0", REG_SZ, Sz("COM3")}},
         "COM3 COM4*"},

        // Listed marks.
        {"PORTLIST items match whole names, any case, blanks removed",
         {{"PORTLIST0", "com1 , COM10"}},
         {{"s0", REG_SZ, Sz("COM1")}, {"s1", REG_SZ, Sz("COM10")}, {"s2", REG_SZ, Sz("COM11")}},
         "COM1! COM10! COM11"},
        {"blanks inside an item are removed too",
         {{"USER0", "COM2"}, {"PORTLIST0", "CO M2"}},
         {},
         "COM2*!"},
        {"PORTLIST stops at the first empty value",
         {{"USER0", "COM1,COM2,COM3"}, {"PORTLIST0", "COM1"}, {"PORTLIST1", "COM2"}, {"PORTLIST2", ""},
          {"PORTLIST3", "COM3"}},
         {},
         "COM1*! COM2*! COM3*"},

        // Former bugs: texts longer than a fixed buffer.
        {"a registry string stored without its NUL", {}, {{"s", REG_SZ, "COM4"}}, "COM4"},
        {"a registry string longer than 1024 bytes is cut to a name",
         {},
         {{"s", REG_SZ, Sz("COM" + std::string(2000, '9'))}},
         "COM" + std::string(29, '9')},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.note);
        store.DeleteSection("SERIALPORTS");
        RegDeleteTreeA(scratch.key(), "HARDWARE");
        SetKeys(c.keys);
        SetRegistry(c.registered);
        list.RemoveAll();
        const int count = list.Build(store);
        EXPECT_EQ(count, list.GetCount());
        EXPECT_EQ(Ports(list), c.expected);
        EXPECT_TRUE(list.IsBuilt());
    }
}

TEST_F(PortListBuild, ReadsAllTenLongUserValuesWhole) {
    // Ten values of about 900 characters each: far more than 1024 bytes joined.
    std::vector<std::pair<const char*, std::string>> keys;
    const char* names[] = {"USER0", "USER1", "USER2", "USER3", "USER4",
                           "USER5", "USER6", "USER7", "USER8", "USER9"};
    std::string expected;
    for (int k = 0; k < 10; ++k) {
        keys.push_back({names[k], ManyPorts(1000 + k * 100, 100)});
        for (int i = 0; i < 100; ++i) expected += (expected.empty() ? "" : " ") + ("COM" + std::to_string(1000 + k * 100 + i)) + "*";
    }
    keys.push_back({"USER10", "COM1"});  // after USER9 nothing is read
    SetKeys(keys);
    EXPECT_EQ(list.Build(store), 1000);
    EXPECT_EQ(Ports(list), expected);
}

TEST_F(PortListBuild, AddsTheKeysItReadsToTheStore) {
    SetKeys({{"USER0", "COM1"}, {"PORTLIST0", "COM1"}});
    list.Build(store);
    GIniFile reread(dir.Sub("General.ini").c_str());
    EXPECT_TRUE(reread.HasKey("SERIALPORTS", "USER1"));
    EXPECT_TRUE(reread.HasKey("SERIALPORTS", "PORTLIST1"));
    EXPECT_FALSE(reread.HasKey("SERIALPORTS", "USER2"));
    EXPECT_FALSE(reread.HasKey("SERIALPORTS", "PORTLIST2"));
}

TEST_F(PortListBuild, AddSystemPortsKeepsThePresentOnesAsUserEntries) {
    list.Append()->SetName("COM3");
    list.Append()->SetName("COM20");
    SetRegistry({{"s0", REG_SZ, Sz("COM3")}, {"s1", REG_SZ, Sz("COM4")}});
    EXPECT_FALSE(list.IsBuilt());
    EXPECT_EQ(list.AddSystemPorts(), 3);
    EXPECT_EQ(Ports(list), "COM3 COM4 COM20*");
    EXPECT_TRUE(list.IsBuilt());
}

// ---- Sorting and duplicates -----------------------------------------------

TEST(GSerialPortList, SortsNaturallyWithoutCase) {
    GSerialPortList list;
    for (const char* name : {"COM10", "LPT1", "com2", "COM1", "Com02x", "COM3", "COM2"})
        list.Append()->SetName(name);
    list.Sort();
    // com2 and COM2 are equal: either may come first.
    EXPECT_THAT(Ports(list), ::testing::AnyOf("COM1 com2 COM2 Com02x COM3 COM10 LPT1",
                                              "COM1 COM2 com2 Com02x COM3 COM10 LPT1"));
}

struct Candidate {
    bool user;
    int32_t settings;
    const char* driver;
};

struct DuplicateCase {
    const char* note;
    Candidate first, second;
    const char* kept;  // "first" or "second"
};

TEST(GSerialPortList, RemoveDuplicatesKeepsTheBetterOfTwo) {
    const DuplicateCase cases[] = {
        {"a user entry goes first", {true, 5, "d"}, {false, -1, ""}, "second"},
        {"both user entries: the first goes", {true, -1, ""}, {true, -1, ""}, "second"},
        {"the later user entry goes", {false, -1, ""}, {true, 5, "d"}, "first"},
        {"the one without settings goes", {false, 5, ""}, {false, -1, "d"}, "first"},
        {"the one without settings goes (first)", {false, -1, "d"}, {false, 5, ""}, "second"},
        {"first without a driver: the second goes", {false, 5, ""}, {false, 5, "d"}, "first"},
        {"first with, second without a driver: the first goes", {false, -1, "d"}, {false, -1, ""}, "second"},
        {"both with drivers: the second goes", {false, -1, "a"}, {false, -1, "b"}, "first"},
        {"neither with a driver: the second goes", {false, -1, ""}, {false, -1, ""}, "first"},
    };
    for (const DuplicateCase& c : cases) {
        SCOPED_TRACE(c.note);
        GSerialPortList list;
        list.Append()->SetName("COM1");
        int i = 0;
        for (const Candidate& k : {c.first, c.second}) {
            GSerialPortListElement* e = list.Append();
            e->SetName(i++ == 0 ? "COM7" : "com07");
            e->userEntry = k.user;
            e->settings = k.settings;
            strcpy(e->driver, k.driver);
        }
        list.Append()->SetName("COM8");
        EXPECT_EQ(list.RemoveDuplicates(), 3);
        EXPECT_EQ(list.GetAt(1)->name, std::string(c.kept == std::string("first") ? "COM7" : "com07"));
        EXPECT_EQ(list.GetAt(0)->name, std::string("COM1"));
        EXPECT_EQ(list.GetAt(2)->name, std::string("COM8"));
    }
}

TEST(GSerialPortList, RemoveDuplicatesLeavesOneOfARun) {
    GSerialPortList list;
    for (const char* name : {"COM1", "COM1", "com1", "COM01", "COM2", "COM2"}) list.Append()->SetName(name);
    EXPECT_EQ(list.RemoveDuplicates(), 2);
    EXPECT_EQ(Ports(list), "COM1 COM2");
}

TEST(GSerialPortList, ElementsAreExchangedWholeWhenSorted) {
    GSerialPortList list;
    GSerialPortListElement* b = list.Append();
    b->SetName("COM9");
    strcpy(b->driver, "nine");
    b->keyPath = "ENUM\\9";
    b->settings = 9;
    list.Append()->SetName("COM1");
    list.Sort();
    const GSerialPortListElement* last = list.GetAt(1);
    EXPECT_STREQ(last->name, "COM9");
    EXPECT_STREQ(last->driver, "nine");
    EXPECT_EQ(last->keyPath, "ENUM\\9");
    EXPECT_EQ(last->settings, 9);
    EXPECT_EQ(list.GetAt(0)->keyPath, "");
    EXPECT_EQ(list.GetAt(0)->settings, -1);
}

// ---- The old systems' walk ------------------------------------------------

class EnumPortWalk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.ok());
        trace = dir.Sub("trace.txt");
        ASSERT_TRUE(TraceOpen(trace.c_str(), true));
        list.SetRegistryRoot(scratch.key());
    }
    void TearDown() override { TraceOpen("", false); }
    void Str(const std::string& key, const char* name, const std::string& value) {
        ASSERT_TRUE(scratch.SetString(key, name, value)) << key;
    }
    void Bin(const std::string& key, const char* name, const std::string& bytes) {
        ASSERT_TRUE(scratch.SetRaw(key, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()))) << key;
    }
    TempFolder dir;
    ScratchRegistry scratch;
    GSerialPortList list;
    std::string trace;
};

TEST_F(EnumPortWalk, AppendsPortDevicesDeeperKeysFirst) {
    const std::string ports = "ENUM\\ROOT\\PORTS\\";
    const std::string cls = "System\\CurrentControlSet\\Services\\Class\\";
    Str(ports + "0000", "class", "Ports");
    Str(ports + "0000", "driver", "Ports\\0000");
    Str(ports + "0000", "PORTNAME", "COM1");
    Bin(ports + "0000", "Settings", std::string("\x01\x02\x03\x04\x05", 5));
    Str(ports + "0000\\CHILD", "class", "ports");
    Str(ports + "0000\\CHILD", "driver", "Ports\\0001");
    Str(ports + "0000\\CHILD", "PORTNAME", "COM2");
    Bin(ports + "0000\\CHILD", "Settings", "\x01\x02");  // too short to hold settings
    Str(ports + "0001", "class", "PORTS");               // no driver
    Str(ports + "0001", "PORTNAME", "COM3");
    Str(ports + "0002", "class", "Ports");  // its class is no port class
    Str(ports + "0002", "driver", "Ports\\0002");
    Str(ports + "0002", "PORTNAME", "COM4");
    Str(ports + "0003", "class", "Ports");  // its class key is missing
    Str(ports + "0003", "driver", "Ports\\0009");
    Str(ports + "0003", "PORTNAME", "COM5");
    Str("ENUM\\ROOT\\MODEM\\0000", "class", "Modem");
    Str("ENUM\\ROOT\\MODEM\\0000", "driver", "Ports\\0000");
    Str("ENUM\\ROOT\\MODEM\\0000", "PORTNAME", "COM6");
    Bin(cls + "Ports\\0000", "PortSubClass", "\x01");
    Str(cls + "Ports\\0000", "PortDriver", "serial.vxd");
    Bin(cls + "Ports\\0001", "PortSubClass", std::string("\x01\x00", 2));
    Bin(cls + "Ports\\0002", "PortSubClass", std::string("\x00", 1));

    list.EnumPort("ENUM");
    ASSERT_EQ(Ports(list), "COM2 COM1");
    const GSerialPortListElement* child = list.GetAt(0);
    EXPECT_STREQ(child->driver, "");
    EXPECT_EQ(child->settings, -1);
    EXPECT_EQ(child->keyPath, ports + "0000\\CHILD");
    const GSerialPortListElement* device = list.GetAt(1);
    EXPECT_STREQ(device->driver, "serial.vxd");
    EXPECT_EQ(device->settings, 0x04030201);
    EXPECT_EQ(device->keyPath, ports + "0000");

    const std::string traced = TempFolder::Read(trace);
    for (const char* key : {"0000\\CHILD", "0000", "0001", "0002", "0003"})
        EXPECT_THAT(traced, HasSubstr("\tENUMPORT: Found port reg entry " + ports + key + "\n"));
    EXPECT_THAT(traced, HasSubstr("\tENUMPORT: Driver entry not found " + ports + "0001\n"));
    EXPECT_THAT(traced, Not(HasSubstr("Driver entry not found " + ports + "0000")));
    EXPECT_THAT(traced, Not(HasSubstr("MODEM")));
}

TEST_F(EnumPortWalk, MissingRootKeyAddsNothing) {
    list.EnumPort("ENUM");
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_THAT(TempFolder::Read(trace), Not(HasSubstr("ENUMPORT")));
}

// ---- Test-opening the ports -----------------------------------------------

struct OpenCall {
    std::string name;
    DWORD access, share, creation, flags;
};
std::vector<OpenCall> g_opens;
int g_closes = 0;
const HANDLE kFakePort = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7E51));

HANDLE WINAPI FakeCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD creation,
                             DWORD flags, HANDLE) {
    g_opens.push_back({name, access, share, creation, flags});
    if (std::string(name) == "\\\\.\\COM12") {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return kFakePort;
}

BOOL WINAPI FakeClose(HANDLE handle) {
    if (handle == kFakePort) ++g_closes;
    return TRUE;
}

TEST(GSerialPortList, PortTestOpenOpensEachDeviceName) {
    const CommApi saved = Comm();
    Comm().CreateFileA = FakeCreateFile;
    Comm().CloseHandle = FakeClose;
    g_opens.clear();
    g_closes = 0;
    GSerialPortList list;
    list.Append()->SetName("COM3");
    list.Append()->SetName("COM12");
    list.Append()->SetName("COM10");
    const int failed = list.PortTestOpen();
    Comm() = saved;

    EXPECT_EQ(failed, 1);
    ASSERT_EQ(g_opens.size(), 3u);
    EXPECT_EQ(g_opens[0].name, "\\\\.\\COM3");
    EXPECT_EQ(g_opens[1].name, "\\\\.\\COM12");
    EXPECT_EQ(g_opens[2].name, "\\\\.\\COM10");
    for (const OpenCall& call : g_opens) {
        EXPECT_EQ(call.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE)) << call.name;
        EXPECT_EQ(call.share, 0u) << call.name;
        EXPECT_EQ(call.creation, static_cast<DWORD>(OPEN_EXISTING)) << call.name;
        EXPECT_EQ(call.flags, static_cast<DWORD>(FILE_FLAG_OVERLAPPED)) << call.name;
    }
    EXPECT_EQ(g_closes, 2);
    EXPECT_EQ(list.GetAt(0)->testState, kPortOpened);
    EXPECT_EQ(list.GetAt(1)->testState, kPortOpenFailed);
    EXPECT_EQ(list.GetAt(2)->testState, kPortOpened);
}

// A real port numbered 50 or above, and one that is not there.
TEST_F(PortListBuild, PortSetupTestOpensEveryPortForReal) {
    PtyRig rig;
    ASSERT_TRUE(rig.ok()) << rig.error();
    ASSERT_GE(rig.number(), 10);
    SetKeys({{"USER0", rig.portName() + ",COM249"}});
    list.Append()->SetName("COM1");  // removed first
    EXPECT_EQ(list.PortSetup(store), 2);
    ASSERT_EQ(Ports(list), rig.portName() + "* COM249*");
    EXPECT_EQ(list.GetAt(0)->testState, kPortOpened);
    EXPECT_EQ(list.GetAt(1)->testState, kPortOpenFailed);
    // The test-open closed the port again: it opens once more.
    EXPECT_EQ(list.PortTestOpen(), 1);
    EXPECT_EQ(list.GetAt(0)->testState, kPortOpened);
}

}  // namespace
