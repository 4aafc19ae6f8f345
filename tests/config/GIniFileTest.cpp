// The settings store: its file format (parser and writer), loading,
// saving, reloading and the rules that keep a settings file from harm.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "IniTestFiles.h"
#include "config/GIniFile.h"

using namespace initest;

namespace {

// ---- Fixtures ---------------------------------------------------------------

// The example store of the format description, byte for byte.
const char kGoldenExample[] =
    "\r\n"
    "## Window ####################################################################\r\n"
    "\r\n"
    "[Window]\r\n"
    "Height          = 480\r\n"
    "Title           = \" Main \"\r\n"
    "\r\n"
    "## paths #####################################################################\r\n"
    "\r\n"
    "[paths]\r\n"
    "Empty           = \r\n"
    "LogFile         = C:\\Temp\\run.log\r\n"
    "\r\n";

const char kGoldenDump[] =
    "[Window]{Height=<480>,Title=< Main >}[paths]{Empty=<>,LogFile=<C:\\Temp\\run.log>}";

// A host's settings file that a store must never destroy.
const char kHostSettings[] =
    "\r\n[STANDARDSERIAL]\r\nBAUDRATE        = 19200\r\nCOMPORT         = COM3\r\n\r\n";

std::string Comment(const std::string& name) {
    std::string line = "## " + name + " ";
    line.append(78 - line.size(), '#');
    return line;
}

class IniStore : public testing::Test {
protected:
    TempFolder dir;
    std::string path = dir.File("settings.ini");
};

// ---- The golden example -----------------------------------------------------

TEST_F(IniStore, WritesTheExampleFileByteForByte) {
    {
        GIniFile ini(path.c_str());
        ini.SetDeferred(true);
        ini.SetValue("paths", "LogFile", "C:\\Temp\\run.log");
        ini.SetValue("Window", "Title", " Main ");
        ini.SetValue("paths", "Empty", "");
        ini.SetValue("Window", "Height", "480");
    }
    EXPECT_EQ(ReadRaw(path), kGoldenExample);
}

TEST_F(IniStore, ImmediateModeWritesTheSameFile) {
    GIniFile ini(path.c_str());
    ini.SetValue("Window", "Height", "480");
    ini.SetValue("Window", "Title", " Main ");
    ini.SetValue("paths", "LogFile", "C:\\Temp\\run.log");
    ini.SetValue("paths", "Empty", "");
    EXPECT_EQ(ReadRaw(path), kGoldenExample);
}

TEST_F(IniStore, ReadsTheExampleFileBack) {
    WriteRaw(path, kGoldenExample);
    GIniFile ini(path.c_str());
    EXPECT_EQ(Dump(ini), kGoldenDump);
    EXPECT_FALSE(ini.IsDirty());
    // Reading changed nothing, so nothing was written.
    EXPECT_FALSE(Exists(path + ".new"));
    EXPECT_EQ(ReadRaw(path), kGoldenExample);
}

// ---- Parser: the line forms -------------------------------------------------

struct ParseCase {
    const char* name;
    std::string file;
    const char* expected;
};

TEST_F(IniStore, ParsesEveryLineForm) {
    const ParseCase cases[] = {
        // Headers
        {"blanks inside the brackets belong to the name", "[ a ]\r\nk = 1\r\n", "[ a ]{k=<1>}"},
        {"names are case-sensitive", "[a]\r\nk = 1\r\n[A]\r\nk = 2\r\n", "[A]{k=<2>}[a]{k=<1>}"},
        {"indented header, text after the bracket ignored", "   [s] junk = 3\r\nk = 1\r\n",
         "[s]{k=<1>}"},
        {"empty name", "[]\r\nk = 1\r\n", "[]{k=<1>}"},
        {"name ends at the first bracket", "[a]b]\r\nk = 1\r\n", "[a]{k=<1>}"},
        {"header without keys", "[s]\r\n[t]\r\nk = 1\r\n", "[s]{}[t]{k=<1>}"},
        {"lines before the first header", "k = 0\r\n; x = 1\r\n[s]\r\nk = 1\r\n", "[s]{k=<1>}"},
        {"an open bracket without a close is a key", "[s]\r\n[x = 1\r\n", "[s]{[x=<1>}"},
        // Keys
        {"key ends at the first blank", "[s]\r\nmy key = 1\r\n", "[s]{my=<1>}"},
        {"no blanks", "[s]\r\nkey=value\r\n", "[s]{key=<value>}"},
        {"tab before the equals sign", "[s]\r\nk\t= v\r\n", "[s]{k=<v>}"},
        {"indented key", "[s]\r\n    k = v\r\n", "[s]{k=<v>}"},
        {"a semicolon line with '=' is a key", "[s]\r\n; note = x\r\n", "[s]{;=<x>}"},
        {"same key twice: the second wins", "[s]\r\nk = 1\r\nk = 2\r\n", "[s]{k=<2>}"},
        // Ignored lines
        {"starts with '='", "[s]\r\n= 5\r\n  = 6\r\n", "[s]{}"},
        {"no '='", "[s]\r\njust text\r\n; comment\r\n# comment\r\n\r\n   \r\n", "[s]{}"},
        // Values
        {"empty value", "[s]\r\nk =\r\n", "[s]{k=<>}"},
        {"blanks only", "[s]\r\nk =   \r\n", "[s]{k=<>}"},
        {"trailing blanks are kept", "[s]\r\nk = abc   \r\n", "[s]{k=<abc   >}"},
        {"tabs after '=' skipped", "[s]\r\nk =\t\tv\r\n", "[s]{k=<v>}"},
        {"quotes go, blanks after them too", "[s]\r\nk = \" x \"   \r\n", "[s]{k=< x >}"},
        {"two quotes are the empty value", "[s]\r\nk = \"\"\r\n", "[s]{k=<>}"},
        {"inner quotes stay", "[s]\r\nk = \"a\"b\"\r\n", "[s]{k=<a\"b>}"},
        {"an opening quote alone stays", "[s]\r\nk = \"abc\r\n", "[s]{k=<\"abc>}"},
        {"one quote: the blanks after it", "[s]\r\nk = \"   \r\n", "[s]{k=<   >}"},
        {"a later '=' is value text", "[s]\r\nk = a=b\r\n", "[s]{k=<a=b>}"},
        {"TAB, VT, FF and NUL read as blanks", std::string("[s]\r\nk = a\tb\vc\fd") + '\0' + "e\r\n",
         "[s]{k=<a b c d e>}"},
        // Line ends and blocks
        {"LF alone ends lines", "[s]\nk = v\n", "[s]{k=<v>}"},
        {"CR alone ends lines", "[s]\rk = v\r", "[s]{k=<v>}"},
        {"CR, LF and CR LF in one file", "[s]\rk = 1\nj = 2\r\nm = 3", "[s]{j=<2>,k=<1>,m=<3>}"},
        {"LF CR is two line ends", "[s]\n\rk = v\n\r", "[s]{k=<v>}"},
        // Former bug: only LF ended a line, so a CR inside one stayed in the
        // value, and a file with CR line ends was a single line.
        {"a CR inside a line ends it", "[s]\r\nk = a\rb = c\r\n", "[s]{b=<c>,k=<a>}"},
        {"a header and its keys on CR lines", "[s]\r[t]\rk = 1\r", "[s]{}[t]{k=<1>}"},
        {"a last line without a line break is read", "[s]\r\nk = v", "[s]{k=<v>}"},
        {"the first block of a name wins", "[s]\r\nk = 1\r\n[t]\r\n[s]\r\nk = 2\r\nj = 3\r\n",
         "[s]{k=<1>}[t]{}"},
    };
    for (const auto& c : cases) {
        WriteRaw(path, c.file);
        GIniFile ini(path.c_str());
        EXPECT_EQ(Dump(ini), c.expected) << c.name;
    }
}

TEST_F(IniStore, EmptyAndOneByteFilesAreUnreadableButNotProtected) {
    for (const char* content : {"", "x"}) {
        WriteRaw(path, content);
        {
            GIniFile ini(path.c_str());
            EXPECT_FALSE(ini.Load()) << "size " << strlen(content);
            EXPECT_EQ(Dump(ini), "");
        }
        // Nothing was stored, so nothing was written.
        EXPECT_EQ(ReadRaw(path), content);
        {
            GIniFile ini(path.c_str());
            ini.SetValue("s", "k", "v");
        }
        EXPECT_EQ(ReadRaw(path), "\r\n" + Comment("s") + "\r\n\r\n[s]\r\nk               = v\r\n\r\n");
    }
}

// ---- Writer: the exact layout -----------------------------------------------

struct LayoutCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
    std::string line;  // the key's line, without CR LF
};

TEST_F(IniStore, WritesKeyLinesWithPaddingAndQuotes) {
    const LayoutCase cases[] = {
        // Padding to 15
        {"short key", "s", "k", "1", "k               = 1"},
        {"14 characters", "s", "ABCDEFGHIJKLMN", "1", "ABCDEFGHIJKLMN  = 1"},
        {"15 characters", "s", "ABCDEFGHIJKLMNO", "1", "ABCDEFGHIJKLMNO = 1"},
        {"20 characters", "s", "ABCDEFGHIJKLMNOPQRST", "1", "ABCDEFGHIJKLMNOPQRST = 1"},
        // Quoting
        {"empty value", "s", "k", "", "k               = "},
        {"leading blank", "s", "k", " a", "k               = \" a\""},
        {"trailing blank", "s", "k", "a ", "k               = \"a \""},
        {"leading tab", "s", "k", "\ta", "k               = \"\ta\""},
        {"trailing form feed", "s", "k", "a\f", "k               = \"a\f\""},
        {"leading quote", "s", "k", "\"a", "k               = \"\"a\""},
        {"trailing quote", "s", "k", "a\"", "k               = \"a\"\""},
        {"a lone quote", "s", "k", "\"", "k               = \"\"\""},
        {"inner blank and quote", "s", "k", "a \" b", "k               = a \" b"},
        {"just blanks", "s", "k", "   ", "k               = \"   \""},
    };
    for (const auto& c : cases) {
        DeleteFileA(path.c_str());
        {
            GIniFile ini(path.c_str());
            ini.SetValue(c.section, c.key, c.value);
        }
        std::string expected = "\r\n" + Comment(c.section) + "\r\n\r\n[" + c.section + "]\r\n" +
                               c.line + "\r\n\r\n";
        EXPECT_EQ(ReadRaw(path), expected) << c.name;
    }
}

TEST_F(IniStore, WritesCommentLinesOf78Characters) {
    struct Case {
        const char* name;
        std::string section;
        std::string comment;
    } cases[] = {
        {"empty name", "", "##  " + std::string(74, '#')},
        {"64 characters leave ten #", std::string(64, 'n'), "## " + std::string(64, 'n') + " ##########"},
        {"a longer name is cut in the comment only", std::string(70, 'n'),
         "## " + std::string(64, 'n') + " ##########"},
        // Former bug: "## a=b ###" read back as a key "##" of the section before.
        {"'=' in the name is not written as '='", "a=b", "## a-b " + std::string(71, '#')},
    };
    for (const auto& c : cases) {
        DeleteFileA(path.c_str());
        {
            GIniFile ini(path.c_str());
            ini.SetValue(c.section.c_str(), "k", "v");
        }
        std::string expected =
            "\r\n" + c.comment + "\r\n\r\n[" + c.section + "]\r\nk               = v\r\n\r\n";
        EXPECT_EQ(ReadRaw(path), expected) << c.name;
        EXPECT_EQ(c.comment.size(), 78u) << c.name;
    }
}

TEST_F(IniStore, OrdersNamesByUnsignedBytes) {
    {
        GIniFile ini(path.c_str());
        ini.SetDeferred(true);
        for (const char* name : {"p", "W", "\xE9t\xE9", "ab", "a", "B"}) ini.SetValue(name, "k", "1");
        for (const char* key : {"z", "Z", "\xFF", "aa", "a"}) ini.SetValue("a", key, "1");
    }
    GIniFile ini(path.c_str());
    EXPECT_EQ(Dump(ini),
              "[B]{k=<1>}[W]{k=<1>}[a]{Z=<1>,a=<1>,aa=<1>,k=<1>,z=<1>,\xFF=<1>}[ab]{k=<1>}[p]{k=<1>}"
              "[\xE9t\xE9]{k=<1>}");
}

TEST_F(IniStore, SectionWithoutKeysIsWrittenWithCommentAndHeader) {
    {
        GIniFile ini(path.c_str());
        ini.SetValue("s", "only", "1");
        EXPECT_TRUE(ini.DeleteKey("s", "only"));
    }
    EXPECT_EQ(ReadRaw(path), "\r\n" + Comment("s") + "\r\n\r\n[s]\r\n\r\n");
}

// ---- Round trips --------------------------------------------------------------

TEST_F(IniStore, ValuesSurviveASaveAndALoad) {
    const char* values[] = {
        "",       " ",      "  lead",  "trail  ", "\"quoted\"", "\"",       "a\"",
        "\"a",    "==",     "[x]",     "a = b",   "\xE9\xFF\x01", "  \" mixed \"  ",
        "#",      ";",      "C:\\x\\", "\"\"",
    };
    {
        GIniFile ini(path.c_str());
        ini.SetDeferred(true);
        for (size_t i = 0; i < std::size(values); ++i)
            ini.SetValue("s", ("k" + std::to_string(i)).c_str(), values[i]);
    }
    GIniFile ini(path.c_str());
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(ini.GetValue("s", ("k" + std::to_string(i)).c_str(), "<none>"), values[i])
            << "value " << i;
    EXPECT_FALSE(ini.IsDirty());
}

TEST_F(IniStore, ATabInAValueReadsBackAsABlank) {
    {
        GIniFile ini(path.c_str());
        ini.SetValue("s", "k", "a\tb");
    }
    GIniFile ini(path.c_str());
    EXPECT_EQ(ini.GetValue("s", "k", ""), "a b");
}

// ---- Loading, saving, reloading --------------------------------------------------

TEST_F(IniStore, MissingKeyIsStoredWithItsDefaultOnce) {
    GIniFile ini(path.c_str());
    EXPECT_EQ(ini.GetValue("s", "k", "dflt"), "dflt");
    EXPECT_EQ(ReadRaw(path), "\r\n" + Comment("s") + "\r\n\r\n[s]\r\nk               = dflt\r\n\r\n");
    ShiftWriteTime(path, -100);  // so that a second save would show
    int64_t before = WriteTime(path);
    EXPECT_EQ(ini.GetValue("s", "k", "other"), "dflt");
    ini.SetValue("s", "k", "dflt");  // the same bytes: nothing is written
    EXPECT_EQ(WriteTime(path), before);
    EXPECT_FALSE(ini.IsDirty());
}

TEST_F(IniStore, EmptyValueForAnAbsentKeyIsWritten) {
    WriteRaw(path, kGoldenExample);
    GIniFile ini(path.c_str());
    ini.SetValue("Window", "Blank", "");
    EXPECT_NE(ReadRaw(path).find("\r\nBlank           = \r\n"), std::string::npos);
}

TEST_F(IniStore, ImmediateModeReloadsWhenTheFileChanges) {
    WriteRaw(path, kGoldenExample);
    GIniFile ini(path.c_str());
    EXPECT_EQ(ini.GetValue("Window", "Height", ""), "480");
    EXPECT_FALSE(ini.NeedsReload());
    WriteRaw(path, "[Window]\r\nHeight = 600\r\n");
    ShiftWriteTime(path, 10);
    EXPECT_TRUE(ini.NeedsReload());
    EXPECT_EQ(ini.GetValue("Window", "Height", ""), "600");
}

TEST_F(IniStore, DeferredModeKeepsItsChangesWhenTheFileChanges) {
    WriteRaw(path, kGoldenExample);
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("Window", "Width", "640");
    WriteRaw(path, "[Window]\r\nHeight = 600\r\n");
    ShiftWriteTime(path, 10);
    EXPECT_FALSE(ini.NeedsReload());
    EXPECT_EQ(ini.GetValue("Window", "Height", ""), "480");
    EXPECT_EQ(ReadRaw(path), "[Window]\r\nHeight = 600\r\n");  // nothing saved yet
    EXPECT_TRUE(ini.SetDeferred(false));  // leaving deferred mode saves
    GIniFile other(path.c_str());
    EXPECT_EQ(other.GetValue("Window", "Height", ""), "480");
    EXPECT_EQ(other.GetValue("Window", "Width", ""), "640");
}

// A held store: what a cancelled dialog did never reaches the file, what an
// accepted one did does, and the store is left in the mode it had.
struct HoldCase {
    const char* name;
    bool deferredBefore;
    bool keep;
};

TEST_F(IniStore, HoldKeepsChangesOutOfTheFileUntilReleased) {
    const HoldCase cases[] = {
        {"immediate, dropped", false, false},
        {"immediate, kept", false, true},
        {"deferred, dropped", true, false},
        {"deferred, kept", true, true},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(path, kHostSettings);
        GIniFile ini(path.c_str());
        ini.SetDeferred(c.deferredBefore);
        ini.SetSection("OUTSIDE");
        if (c.deferredBefore) ini.SetValue("STANDARDSERIAL", "OWN", "host");  // the store's own change
        GIniFile::Held held = ini.Hold();
        ini.SetSection("STANDARDSERIAL");
        ini.SetValue("STANDARDSERIAL", "BAUDRATE", "9600");
        EXPECT_EQ(ini.GetValue("INFO", "DESCRIPTION", ""), "");  // a reader stores the missing key
        EXPECT_EQ(ReadRaw(path), kHostSettings);
        ini.Release(held, c.keep);

        EXPECT_STREQ(ini.GetCurrentSection(), "OUTSIDE");
        EXPECT_EQ(ini.SetDeferred(false), c.deferredBefore);  // the mode Hold found; leaving saves
        GIniFile reread(path.c_str());
        EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "BAUDRATE", "?"), c.keep ? "9600" : "19200");
        EXPECT_EQ(reread.HasKey("INFO", "DESCRIPTION"), c.keep);
        EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "OWN", "none"), c.deferredBefore ? "host" : "none");
    }
}

TEST_F(IniStore, DroppedHoldLeavesAnImmediateStoreUnwritten) {
    WriteRaw(path, kHostSettings);
    GIniFile ini(path.c_str());
    GIniFile::Held held = ini.Hold();
    ini.SetValue("STANDARDSERIAL", "COMPORT", "COM9");
    ini.Release(held, false);
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_EQ(ini.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM3");  // read again from the file
    EXPECT_EQ(ReadRaw(path), kHostSettings);
    ini.SetValue("STANDARDSERIAL", "COMPORT", "COM4");  // immediate again
    EXPECT_NE(ReadRaw(path).find("COM4"), std::string::npos);
}

// Holds released in any order, or twice: the file gets what was kept once
// the last hold is gone, not before, and the store is immediate again.
TEST_F(IniStore, HoldsReleasedInAnyOrderOrTwice) {
    struct Step {
        char hold;  // 'o' the older hold, 'n' the newer, '-' a default Held
        bool keep;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        const char* baudRate;  // set under the older hold (19200 before)
        const char* comPort;   // set under the newer hold (COM3 before)
    };
    const Row rows[] = {
        {"newest first, both kept", {{'n', true}, {'o', true}}, "9600", "COM9"},
        {"newest first, both dropped", {{'n', false}, {'o', false}}, "19200", "COM3"},
        {"newest dropped, then the oldest kept", {{'n', false}, {'o', true}}, "9600", "COM3"},
        // Former bug: releasing the older hold first left the store
        // deferred for good (the setup dialog given one store as both).
        {"oldest first, both kept", {{'o', true}, {'n', true}}, "9600", "COM9"},
        {"oldest first, both dropped", {{'o', false}, {'n', false}}, "19200", "COM3"},
        {"oldest kept, then the newest dropped", {{'o', true}, {'n', false}}, "9600", "COM3"},
        // Former bug: a second release of one hold dropped what the first
        // had kept.
        {"newest released twice: kept, then dropped", {{'n', true}, {'n', false}, {'o', true}}, "9600", "COM9"},
        {"newest released twice: dropped, then kept", {{'n', false}, {'n', true}, {'o', true}}, "9600", "COM3"},
        {"oldest released twice before the newest", {{'o', true}, {'o', false}, {'n', true}}, "9600", "COM9"},
        {"a default Held is no hold", {{'-', false}, {'n', true}, {'o', true}}, "9600", "COM9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteRaw(path, kHostSettings);
        GIniFile ini(path.c_str());
        ini.SetSection("OUTSIDE");
        const GIniFile::Held older = ini.Hold();
        ini.SetSection("PAGE");
        ini.SetValue("STANDARDSERIAL", "BAUDRATE", "9600");
        const GIniFile::Held newer = ini.Hold();
        ini.SetValue("STANDARDSERIAL", "COMPORT", "COM9");
        for (const Step& step : row.steps) {
            EXPECT_EQ(ReadRaw(path), kHostSettings) << "written while a hold is on";
            ini.Release(step.hold == 'o' ? older : step.hold == 'n' ? newer : GIniFile::Held{}, step.keep);
        }
        EXPECT_STREQ(ini.GetCurrentSection(), "OUTSIDE");
        EXPECT_FALSE(ini.IsDirty());
        {
            GIniFile reread(path.c_str());
            EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "BAUDRATE", "?"), row.baudRate);
            EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "COMPORT", "?"), row.comPort);
        }
        // Immediate again: a later change is in the file at once.
        ini.SetValue("STANDARDSERIAL", "LATER", "1");
        EXPECT_NE(ReadRaw(path).find("LATER           = 1"), std::string::npos);
        EXPECT_FALSE(ini.SetDeferred(false));
    }
}

// A store that changed no value never rewrites a file that another writer
// made, whatever it was asked to do.
TEST_F(IniStore, NothingChangedNothingWritten) {
    const std::string other = "[S]\nk=v\n";  // another writer's layout
    struct Row {
        const char* name;
        std::function<void(GIniFile&)> before;  // while the file is missing
        std::function<void(GIniFile&)> after;   // once the other writer wrote it
    };
    auto none = [](GIniFile&) {};
    auto markDirty = [](GIniFile& ini) { ini.MarkDirty(); };
    const Row rows[] = {
        // Former bug: MarkDirty with nothing to write left the store dirty,
        // so the next save rewrote the file in the store's layout.
        {"MarkDirty, then the destructor", markDirty, none},
        {"MarkDirty, then a cancelled hold", markDirty,
         [](GIniFile& ini) { ini.Release(ini.Hold(), false); }},
        {"MarkDirty, then a kept hold that changed nothing", markDirty,
         [](GIniFile& ini) { ini.Release(ini.Hold(), true); }},
        {"MarkDirty in deferred mode, then leaving it",
         [](GIniFile& ini) {
             ini.SetDeferred(true);
             ini.MarkDirty();
         },
         [](GIniFile& ini) { ini.SetDeferred(false); }},
        {"MarkDirty with the file there", none, markDirty},
        {"a value set to what it holds", none, [](GIniFile& ini) { ini.SetValue("S", "k", "v"); }},
        {"a section set to what it holds", none, [](GIniFile& ini) { ini.SetSectionMap("S", {{"k", "v"}}); }},
        {"Save and save-first", none,
         [](GIniFile& ini) {
             ini.Save();
             ini.GetPath(true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeleteFileA(path.c_str());
        {
            GIniFile ini(path.c_str());
            row.before(ini);
            EXPECT_FALSE(ini.IsDirty());
            WriteRaw(path, other);
            row.after(ini);
            EXPECT_FALSE(ini.IsDirty());
        }
        EXPECT_EQ(ReadRaw(path), other);
    }
}

TEST_F(IniStore, TwoStoresOnOneFileSeeEachOthersSaves) {
    GIniFile a(path.c_str());
    GIniFile b(path.c_str());
    a.SetValue("s", "one", "1");
    ShiftWriteTime(path, 10);
    b.SetValue("s", "two", "2");
    ShiftWriteTime(path, 20);
    EXPECT_EQ(Dump(a), "[s]{one=<1>,two=<2>}");
    EXPECT_EQ(Dump(b), "[s]{one=<1>,two=<2>}");
}

TEST_F(IniStore, SaveAndGetPathWithSaveFirstWritePendingChanges) {
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("s", "k", "1");
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(ini.GetPath(), path);
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ini.GetPath(true), path);
    EXPECT_TRUE(Exists(path));
    EXPECT_FALSE(ini.IsDirty());
    ini.SetValue("s", "k", "2");
    ini.Save();
    EXPECT_NE(ReadRaw(path).find("k               = 2"), std::string::npos);
    EXPECT_EQ(ini.GetValue("s", "k", ""), "2");  // the map is kept
}

TEST_F(IniStore, OpenSavesTheOldFileAndReadsTheNewOne) {
    std::string second = dir.File("second.ini");
    WriteRaw(second, "[t]\r\nx = 9\r\n");
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("s", "k", "1");
    EXPECT_TRUE(ini.Open(second.c_str()));
    EXPECT_NE(ReadRaw(path).find("k               = 1"), std::string::npos);
    EXPECT_EQ(Dump(ini), "[t]{x=<9>}");
    ini.SetValue("t", "y", "2");  // Open returned to immediate mode
    EXPECT_NE(ReadRaw(second).find("y               = 2"), std::string::npos);
}

TEST_F(IniStore, SetPathWithoutSaveAsOnlyMovesOn) {
    std::string second = dir.File("second.ini");
    WriteRaw(path, kGoldenExample);
    WriteRaw(second, "[t]\r\nx = 9\r\n");
    GIniFile ini(path.c_str());
    EXPECT_EQ(ini.GetValue("Window", "Height", ""), "480");
    EXPECT_TRUE(ini.SetPath(second.c_str(), false));
    EXPECT_EQ(Dump(ini), "[t]{x=<9>}");
    EXPECT_EQ(ReadRaw(path), kGoldenExample);
}

TEST_F(IniStore, AssignmentSavesThisStoreAndCopiesTheOther) {
    std::string second = dir.File("second.ini");
    WriteRaw(second, kGoldenExample);
    GIniFile source(second.c_str());
    source.SetSection("Window");
    GIniFile target(path.c_str());
    target.SetDeferred(true);
    target.SetValue("mine", "k", "1");
    target = source;
    EXPECT_NE(ReadRaw(path).find("[mine]"), std::string::npos);
    EXPECT_EQ(target.GetPath(), second);
    EXPECT_STREQ(target.GetCurrentSection(), "Window");
    EXPECT_EQ(Dump(target), kGoldenDump);
}

TEST_F(IniStore, ReplaceFromFileDropsPendingChangesAndReadsTheCopy) {
    std::string source = dir.File("source.ini");
    WriteRaw(source, kGoldenExample);
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("s", "k", "pending");
    EXPECT_TRUE(ini.ReplaceFromFile(source.c_str()));
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_EQ(Dump(ini), kGoldenDump);
    EXPECT_FALSE(ini.ReplaceFromFile(dir.File("missing.ini").c_str()));
    EXPECT_EQ(Dump(ini), kGoldenDump);
}

TEST_F(IniStore, MapOperations) {
    WriteRaw(path, kGoldenExample);
    GIniFile ini(path.c_str());
    EXPECT_TRUE(ini.HasSection("Window"));
    EXPECT_FALSE(ini.HasSection("window"));
    EXPECT_TRUE(ini.HasKey("paths", "Empty"));
    EXPECT_FALSE(ini.HasKey("paths", "empty"));
    EXPECT_FALSE(ini.HasKey("nope", "Empty"));
    EXPECT_TRUE(ini.GetSection("nope").empty());
    EXPECT_FALSE(ini.HasSection("nope"));  // asking created nothing
    EXPECT_EQ(ini.GetSectionNames(), (std::vector<std::string>{"Window", "paths"}));
    EXPECT_TRUE(ini.DeleteKey("nope", "k"));
    EXPECT_TRUE(ini.DeleteKey("Window", "nope"));
    EXPECT_FALSE(ini.DeleteSection("nope"));
    EXPECT_EQ(ReadRaw(path), kGoldenExample);  // nothing changed, nothing written
    EXPECT_TRUE(ini.DeleteKey("Window", "Title"));
    EXPECT_TRUE(ini.DeleteSection("paths"));
    ini.SetSectionMap("new", {{"b", "2"}, {"a", "1"}});
    GIniFile reread(path.c_str());
    EXPECT_EQ(Dump(reread), "[Window]{Height=<480>}[new]{a=<1>,b=<2>}");
    ShiftWriteTime(path, -100);
    int64_t before = WriteTime(path);
    ini.SetSectionMap("new", {{"a", "1"}, {"b", "2"}});  // equal: nothing changed, nothing written
    EXPECT_EQ(WriteTime(path), before);
    ini.SetSectionMap("new", {{"a", "1"}});
    EXPECT_EQ(Dump(reread), "[Window]{Height=<480>}[new]{a=<1>}");
}

TEST_F(IniStore, LockIsSharedSafelyByThreads) {
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    auto work = [&ini](const char* section) {
        for (int i = 0; i < 200; ++i) {
            std::string key = "k" + std::to_string(i);
            ini.SetValue(section, key.c_str(), std::to_string(i).c_str());
            ini.GetValue(section, key.c_str(), "");
        }
    };
    std::thread a(work, "A"), b(work, "B");
    a.join();
    b.join();
    ini.Save();
    GIniFile reread(path.c_str());
    EXPECT_EQ(reread.GetSection("A").size(), 200u);
    EXPECT_EQ(reread.GetSection("B").size(), 200u);
    EXPECT_EQ(reread.GetValue("B", "k199", ""), "199");
}

// ---- Rulings: no whole-file loss ---------------------------------------------

TEST_F(IniStore, AFileThatCannotBeOpenedIsNeverRewritten) {
    WriteRaw(path, kHostSettings);
    {
        HeldFile lock(path, GENERIC_READ, 0);  // another program holds it, sharing nothing
        ASSERT_TRUE(lock.ok());
        {
            GIniFile ini(path.c_str());
            // Readers still get their defaults...
            EXPECT_EQ(ini.GetValue("STANDARDSERIAL", "BAUDRATE", "9600"), "9600");
            EXPECT_EQ(ini.GetValue("STANDARDSERIAL", "DATABITS", "8"), "8");
            EXPECT_TRUE(ini.IsDirty());
        }  // ...and the destructor's save is held back.
    }
    EXPECT_EQ(ReadRaw(path), kHostSettings);
    EXPECT_FALSE(Exists(path + ".new"));
}

TEST_F(IniStore, ChangesMadeWhileTheFileWasLockedAreSavedOntoItLater) {
    WriteRaw(path, kHostSettings);
    GIniFile ini(path.c_str());
    {
        HeldFile lock(path, GENERIC_READ, 0);
        ASSERT_TRUE(lock.ok());
        ini.SetValue("STANDARDSERIAL", "COMPORT", "COM7");
        EXPECT_EQ(ini.GetValue("STANDARDSERIAL", "DATABITS", "8"), "8");
        EXPECT_EQ(ini.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM7");
    }
    ini.Save();
    EXPECT_FALSE(ini.IsDirty());
    GIniFile reread(path.c_str());
    EXPECT_EQ(Dump(reread), "[STANDARDSERIAL]{BAUDRATE=<19200>,COMPORT=<COM7>,DATABITS=<8>}");
}

TEST_F(IniStore, AFileTooLargeForOneBufferIsRefusedNotWrapped) {
    // 4 GiB + 10 bytes: its low 32 bits say 10. Sparse, so it costs no disk.
    {
        HeldFile big(path, GENERIC_WRITE, 0, CREATE_NEW);
        ASSERT_TRUE(big.ok());
        LARGE_INTEGER size;
        size.QuadPart = (int64_t{1} << 32) + 10;
        ASSERT_TRUE(SetFilePointerEx(big.get(), size, nullptr, FILE_BEGIN));
        if (!SetEndOfFile(big.get())) GTEST_SKIP() << "no room for a sparse 4 GiB file here";
    }
    FileContents contents = ReadWholeFile(path.c_str(), true);
    EXPECT_EQ(contents.status, FileContents::kFailed);
    EXPECT_EQ(contents.buffer, nullptr);
    {
        GIniFile ini(path.c_str());
        EXPECT_EQ(ini.GetValue("s", "k", "d"), "d");
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeHigh, 1u);
    EXPECT_EQ(data.nFileSizeLow, 10u);
    EXPECT_FALSE(Exists(path + ".new"));
}

TEST_F(IniStore, ReadWholeFileTellsMissingFromUnreadable) {
    EXPECT_EQ(ReadWholeFile(path.c_str(), true).status, FileContents::kMissing);
    EXPECT_EQ(ReadWholeFile(dir.File("no\\such\\folder.ini").c_str(), true).status,
              FileContents::kMissing);
    WriteRaw(path, "[s]\r\nk\t= v\r\n");
    FileContents contents = ReadWholeFile(path.c_str(), true);
    ASSERT_EQ(contents.status, FileContents::kRead);
    EXPECT_EQ(std::string(contents.buffer, contents.length), "[s]\r\nk = v\r\n");
    EXPECT_EQ(contents.buffer[contents.length], '\0');
    EXPECT_EQ(contents.writeTime, WriteTime(path));
    HeldFile lock(path, GENERIC_READ, 0);
    EXPECT_EQ(ReadWholeFile(path.c_str(), true).status, FileContents::kFailed);
}

// ---- What a file named as settings holds ------------------------------------------

TEST_F(IniStore, CheckSettingsFileTellsWhatAFileHolds) {
    using Kind = SettingsFileKind;
    struct Row {
        const char* name;
        std::string bytes;
        Kind kind;
    };
    const Row rows[] = {
        // A store may complete these.
        {"empty file", "", Kind::kEmpty},
        {"one line break", "\n", Kind::kEmpty},
        {"blanks and line breaks only", "\r\n  \r\n\t\r\n", Kind::kEmpty},
        {"settings", kHostSettings, Kind::kSettings},
        {"settings after a UTF-8 mark", "\xEF\xBB\xBF[STANDARDSERIAL]\r\nCOMPORT=COM3\r\n", Kind::kSettings},
        {"a section without keys", "[STANDARDSERIAL]", Kind::kSettings},
        // Never to be rewritten: none of them is a settings file.
        {"UTF-16 with its mark", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12), Kind::kUtf16},
        {"UTF-16 big-endian with its mark", std::string("\xFE\xFF\0[\0S\0]", 8), Kind::kUtf16},
        {"UTF-16 without a mark", std::string("[\0S\0]\0\r\0\n\0", 10), Kind::kHasNul},
        {"a NUL in a settings file", std::string("[S]\r\nk=\0v\r\n", 11), Kind::kHasNul},
        {"an NC program", "%\r\nO1234 (PART)\r\nN10 G01 X1.5 F100\r\nM30\r\n%\r\n", Kind::kNoSection},
        {"keys without a section", "COMPORT = COM3\r\n", Kind::kNoSection},
        {"one byte that is no white space", "x", Kind::kNoSection},
        {"a UTF-8 mark alone before text", "\xEF\xBB\xBFnotes\r\n", Kind::kNoSection},
        // CR alone ends lines too, so a settings file with CR line ends is
        // one, and a program with CR line ends still is none.
        {"settings with CR line ends", "[STANDARDSERIAL]\rCOMPORT = COM7\r", Kind::kSettings},
        {"an NC program with CR line ends", "%\rO1234 (A=1 [B])\rN10 G01 X1.5\rM30\r%\r", Kind::kNoSection},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteRaw(path, row.bytes);
        EXPECT_EQ(CheckSettingsFile(path.c_str()), row.kind);
        EXPECT_EQ(ReadRaw(path), row.bytes);
    }
    DeleteFileA(path.c_str());
    EXPECT_EQ(CheckSettingsFile(path.c_str()), Kind::kEmpty);
    WriteRaw(path, kHostSettings);
    HeldFile lock(path, GENERIC_READ, 0);
    EXPECT_EQ(CheckSettingsFile(path.c_str()), Kind::kUnreadable);
}

TEST_F(IniStore, Utf8MarkIsSkippedWhenReadingAndKeptWhenWriting) {
    const std::string mark = "\xEF\xBB\xBF";
    WriteRaw(path, mark + "[S]\r\nA = 1\r\n");
    {
        GIniFile ini(path.c_str());
        EXPECT_EQ(ini.GetValue("S", "A", "x"), "1");
        EXPECT_EQ(ini.GetValue("S", "B", "2"), "2");
    }
    EXPECT_EQ(ReadRaw(path), mark + "\r\n" + Comment("S") + "\r\n\r\n[S]\r\nA               = 1\r\n" +
                                 "B               = 2\r\n\r\n");
    // A file without the mark is written without one.
    WriteRaw(path, "[S]\r\nA = 1\r\n");
    {
        GIniFile ini(path.c_str());
        ini.SetValue("S", "A", "3");
    }
    EXPECT_EQ(ReadRaw(path), "\r\n" + Comment("S") + "\r\n\r\n[S]\r\nA               = 3\r\n\r\n");
}

// ---- Rulings: no lost changes ---------------------------------------------------

TEST_F(IniStore, AFailedSaveKeepsTheChangeForTheNextSave) {
    WriteRaw(path, kHostSettings);
    GIniFile ini(path.c_str());
    {
        // The ".new" file cannot be made while someone holds it.
        HeldFile blocker(path + ".new", GENERIC_WRITE, 0, CREATE_ALWAYS);
        ASSERT_TRUE(blocker.ok());
        ini.SetValue("STANDARDSERIAL", "COMPORT", "COM9");
        EXPECT_TRUE(ini.IsDirty());
        EXPECT_EQ(ReadRaw(path), kHostSettings);
        EXPECT_EQ(ini.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM9");
    }
    ini.SetValue("STANDARDSERIAL", "BAUDRATE", "38400");
    EXPECT_FALSE(ini.IsDirty());
    GIniFile reread(path.c_str());
    EXPECT_EQ(Dump(reread), "[STANDARDSERIAL]{BAUDRATE=<38400>,COMPORT=<COM9>}");
}

TEST_F(IniStore, AFailedSaveIsRetriedByTheDestructor) {
    WriteRaw(path, kHostSettings);
    {
        HeldFile blocker(path + ".new", GENERIC_WRITE, 0, CREATE_ALWAYS);
        GIniFile* ini = new GIniFile(path.c_str());
        ini->SetValue("STANDARDSERIAL", "COMPORT", "COM9");
        blocker.Close();
        delete ini;
    }
    GIniFile reread(path.c_str());
    EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM9");
    EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "BAUDRATE", ""), "19200");
}

TEST_F(IniStore, SaveAsRightAfterAChangeWritesTheChange) {
    std::string copy = dir.File("copy.ini");
    WriteRaw(path, kHostSettings);
    GIniFile ini(path.c_str());
    ini.SetValue("STANDARDSERIAL", "COMPORT", "COM4");
    EXPECT_TRUE(ini.SetPath(copy.c_str(), true));
    EXPECT_EQ(ini.GetPath(), copy);
    GIniFile reread(copy.c_str());
    EXPECT_EQ(Dump(reread), "[STANDARDSERIAL]{BAUDRATE=<19200>,COMPORT=<COM4>}");
    GIniFile old(path.c_str());
    EXPECT_EQ(old.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM4");
}

TEST_F(IniStore, SaveAsInDeferredModeWritesAtTheNextSave) {
    std::string copy = dir.File("copy.ini");
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("s", "k", "1");
    ini.SetPath(copy.c_str(), true);
    EXPECT_TRUE(Exists(path));  // the pending change went to the old file first
    EXPECT_FALSE(Exists(copy));
    ini.Save();
    EXPECT_EQ(ReadRaw(copy), ReadRaw(path));
}

TEST_F(IniStore, DeletingTheLastSectionIsSaved) {
    WriteRaw(path, kGoldenExample);
    {
        GIniFile ini(path.c_str());
        EXPECT_TRUE(ini.DeleteSection("Window"));
        EXPECT_TRUE(ini.DeleteSection("paths"));
        EXPECT_FALSE(ini.HasSection("paths"));
    }
    EXPECT_EQ(ReadRaw(path), "\r\n");
    GIniFile reread(path.c_str());
    EXPECT_EQ(Dump(reread), "");
}

// ---- Rulings: no injected lines ---------------------------------------------------

TEST_F(IniStore, NamesAndValuesThatWouldBreakTheFormatAreRefused) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* why;
    } cases[] = {
        {"s", "a\r\nb", "1", "a line break in a key starts a new line"},
        {"s", "a\nb", "1", "a LF alone too"},
        {"s", "a\rb", "1", "a CR that an editor may take as a line end"},
        {"s", "a=b", "1", "the key would end at '=' and '=b' join the value"},
        {"s", "[x]", "1", "the key line would read as a section header"},
        {"s", "[x", "a]", "with a ']' in the value, a header again"},
        {"a]b", "k", "1", "the name would read back cut at ']'"},
        {"a\r\n[b", "k", "1", "a line break in a section name"},
        {"s", "k", "x\r\n[evil]\r\nk = v", "a value with line breaks injects lines"},
        {"s", "k", "x\n", "a LF at the end of a value"},
        {"s", "k", "x\r", "a CR at the end of a value"},
        // Former bug: these were stored, but read back as another name, and
        // every read of them stored the default again under that name.
        {"S", "a b", "X", "the key reads back as 'a': a key ends at its first blank"},
        {"S", "k ", "X", "a blank at the end of a key"},
        {"S", " k", "X", "a blank at the start of a key"},
        {"S", "a\tb", "X", "a TAB reads back as a blank"},
        {"S", "a\vb", "X", "a VT reads back as a blank"},
        {"S", "a\fb", "X", "an FF reads back as a blank"},
        {"S", "", "X", "an empty key: its line begins with '=' and is ignored"},
        {"a\tb", "k", "X", "a TAB in a section name reads back as a blank"},
    };
    WriteRaw(path, kHostSettings);
    for (const auto& c : cases) {
        GIniFile ini(path.c_str());
        ini.SetValue(c.section, c.key, c.value);
        EXPECT_EQ(ini.GetValue(c.section, c.key, c.value), c.value) << c.why;  // default, not stored
        ini.SetSectionMap(c.section, {{"COMPORT", "COM1"}, {c.key, c.value}});
        EXPECT_FALSE(ini.IsDirty()) << c.why;
        EXPECT_EQ(ReadRaw(path), kHostSettings) << c.why;
    }
}

TEST_F(IniStore, OrdinaryPunctuationInNamesIsStored) {
    {
        GIniFile ini(path.c_str());
        ini.SetValue("DEFAULT STANDARDSERIAL", "a]b", "1");  // ']' is harmless in a key
        ini.SetValue("[x", "k", "[y]");                      // and '[' in a section name
        ini.SetValue("s", "k", "a=b]");
    }
    GIniFile ini(path.c_str());
    EXPECT_EQ(Dump(ini), "[DEFAULT STANDARDSERIAL]{a]b=<1>}[[x]{k=<[y]>}[s]{k=<a=b]>}");
}

TEST_F(IniStore, AStoreWithoutAPathWritesNothing) {
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    SetCurrentDirectoryA(dir.path().c_str());
    {
        GIniFile ini;
        EXPECT_EQ(ini.GetValue("s", "k", "d"), "d");
        ini.SetValue("s", "k", "v");
        EXPECT_EQ(ini.GetValue("s", "k", ""), "v");
    }
    EXPECT_FALSE(Exists(dir.File(".new")));
    SetCurrentDirectoryA(cwd);
}

// ---- Rulings: the move works while others read ----------------------------------

TEST_F(IniStore, SavesWhileAReaderHoldsTheFileWithDeleteSharing) {
    WriteRaw(path, kHostSettings);
    HeldFile reader(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_TRUE(reader.ok());
    GIniFile ini(path.c_str());
    ini.SetValue("STANDARDSERIAL", "COMPORT", "COM2");
    EXPECT_FALSE(ini.IsDirty());
    EXPECT_FALSE(Exists(path + ".new"));
    reader.Close();
    GIniFile reread(path.c_str());
    EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM2");
}

TEST_F(IniStore, RetriesTheMoveWhileAReaderWithoutDeleteSharingLetsGo) {
    WriteRaw(path, kHostSettings);
    HeldFile reader(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.ok());
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("STANDARDSERIAL", "COMPORT", "COM5");
    std::thread release([&reader] {
        Sleep(30);
        reader.Close();
    });
    ini.Save();
    release.join();
    EXPECT_FALSE(ini.IsDirty());
    GIniFile reread(path.c_str());
    EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM5");
}

TEST_F(IniStore, AMoveThatKeepsFailingLeavesTheOldFileAndTheChange) {
    WriteRaw(path, kHostSettings);
    GIniFile ini(path.c_str());
    ini.SetDeferred(true);
    ini.SetValue("STANDARDSERIAL", "COMPORT", "COM6");
    {
        HeldFile reader(path, GENERIC_READ, FILE_SHARE_READ);
        ini.Save();
        EXPECT_TRUE(ini.IsDirty());
        EXPECT_EQ(ReadRaw(path), kHostSettings);
        EXPECT_TRUE(Exists(path + ".new"));  // a failed move leaves it
    }
    ini.Save();
    EXPECT_FALSE(ini.IsDirty());
    GIniFile reread(path.c_str());
    EXPECT_EQ(reread.GetValue("STANDARDSERIAL", "COMPORT", ""), "COM6");
}

}  // namespace
