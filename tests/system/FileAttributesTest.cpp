#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "system/FileAttributes.h"
#include "system/Owned.h"
#include "system/SystemVersion.h"
#include "system/TempFolder.h"

namespace {

FILETIME FileTimeOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return ft;
}

// A drive letter that the prefix does not map.
// Makes a shortcut to target with arguments; false when the shell cannot.
bool MakeShortcut(const std::string& lnk, const std::string& target, const char* args) {
    HRESULT init = CoInitialize(nullptr);
    bool ok = false;
    IShellLinkA* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
        link->SetPath(target.c_str());
        link->SetArguments(args);
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t wide[MAX_PATH];
            MultiByteToWideChar(CP_ACP, 0, lnk.c_str(), -1, wide, MAX_PATH);
            ok = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        link->Release();
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return ok && TempFolder::Exists(lnk);
}

// ---- Existence and attributes ------------------------------------------------

TEST(FileAttributes, ExistenceTests) {
    TempFolder dir;
    std::string file = dir.Write("a.txt", "x");
    std::string missing = dir.Sub("none.txt");
    struct Case {
        const char* name;
        const char* path;
        bool directory, plainFile;
    } cases[] = {
        {"NULL", nullptr, false, false},
        {"empty", "", false, false},
        {"folder", dir.c_str(), true, false},
        {"file", file.c_str(), false, true},
        {"missing", missing.c_str(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDirectory(c.path), c.directory) << c.name;
        EXPECT_EQ(IsPlainFile(c.path), c.plainFile) << c.name;
        EXPECT_EQ(FileExists(c.path), c.plainFile) << c.name;
        if (c.path != nullptr) {
            EXPECT_EQ(IsDirectoryPath(c.path), c.directory) << c.name;
            EXPECT_EQ(IsExistingFile(c.path), c.plainFile) << c.name;
        }
    }
}

TEST(FileAttributes, ReadOnlySetAndCleared) {
    TempFolder dir;
    std::string file = dir.Write("ro.txt", "x");
    EXPECT_FALSE(IsReadOnlyFile(file.c_str()));
    EXPECT_EQ(SetReadOnlyAttribute(file.c_str(), true), 0);
    EXPECT_TRUE(IsReadOnlyFile(file.c_str()));
    EXPECT_EQ(SetReadOnlyAttribute(file.c_str(), false), 0);
    EXPECT_FALSE(IsReadOnlyFile(file.c_str()));
    EXPECT_EQ(SetFileAttributesChecked(file.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_TRUE(IsReadOnlyFile(file.c_str()));
    SetFileAttributesChecked(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileAttributes, SettersReportMissingFilesAndPaths) {
    TempFolder dir;
    std::string missingFile = dir.Sub("none.txt");
    std::string missingPath = dir.Sub("nofolder\\none.txt");
    // 13: the own number of a missing file, 16: of a missing path.
    EXPECT_EQ(SetReadOnlyAttribute(missingFile.c_str(), true), 13);
    EXPECT_EQ(SetSystemAttribute(missingFile.c_str(), true), 13);
    EXPECT_EQ(SetArchiveAttribute(missingFile.c_str(), false), 13);
    EXPECT_EQ(SetReadOnlyAttribute(missingPath.c_str(), true), 16);
    EXPECT_EQ(SetFileAttributesChecked(missingFile.c_str(), FILE_ATTRIBUTE_NORMAL), 13);
    EXPECT_EQ(SetFileAttributesChecked(missingPath.c_str(), FILE_ATTRIBUTE_NORMAL), 16);
    EXPECT_NE(SetReadOnlyAttribute(nullptr, true), 0);
}

TEST(FileAttributes, SystemAttribute) {
    TempFolder dir;
    std::string file = dir.Write("sys.txt", "x");
    ASSERT_EQ(SetSystemAttribute(file.c_str(), true), 0);
    if (!HasSystemAttribute(file.c_str()))
        GTEST_SKIP() << "wine keeps no system attribute on this file system";
    EXPECT_EQ(SetSystemAttribute(file.c_str(), false), 0);
    EXPECT_FALSE(HasSystemAttribute(file.c_str()));
}

TEST(FileAttributes, ArchiveAttribute) {
    TempFolder dir;
    std::string file = dir.Write("arc.txt", "x");
    ASSERT_EQ(SetArchiveAttribute(file.c_str(), true), 0);
    EXPECT_TRUE(HasArchiveAttribute(file.c_str()));
    ASSERT_EQ(SetArchiveAttribute(file.c_str(), false), 0);
    if (HasArchiveAttribute(file.c_str()))
        GTEST_SKIP() << "wine reports the archive attribute on every file; it cannot be cleared";
    EXPECT_EQ(SetArchiveAttribute(file.c_str(), true), 0);
    EXPECT_TRUE(HasArchiveAttribute(file.c_str()));
}

TEST(FileAttributes, FileInUse) {
    TempFolder dir;
    std::string file = dir.Write("busy.txt", "x");
    EXPECT_FALSE(IsFileInUse(file.c_str()));
    OwnedFile held(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    EXPECT_TRUE(IsFileInUse(file.c_str())) << "open for reading only";
    held.reset();
    EXPECT_FALSE(IsFileInUse(file.c_str()));
    EXPECT_TRUE(IsFileInUse(dir.Sub("none.txt").c_str())) << "a missing file counts as in use";
}

TEST(FileAttributes, UnreachablePaths) {
    TempFolder dir;
    std::string drive = UnusedDrive();
    ASSERT_FALSE(drive.empty());
    std::string file = dir.Write("a.txt", "x");
    std::string deepMissing = dir.Sub("no\\such\\folders\\x.txt");
    std::string onMissingDrive = drive + "\\data\\x.nc";
    std::string missingDriveRoot = drive + "\\x.nc";
    struct Case {
        const char* name;
        const char* path;
        bool unreachable;
    } cases[] = {
        {"NULL", nullptr, true},
        {"empty", "", true},
        {"existing folder", dir.c_str(), false},
        {"existing file", file.c_str(), false},
        {"missing folders on an existing drive", deepMissing.c_str(), false},
        {"drive that does not exist", onMissingDrive.c_str(), true},
        {"root of a drive that does not exist", missingDriveRoot.c_str(), true},
        {"relative name without a folder", "x.nc", false},
        {"relative path", "sub\\x.nc", false},
        {"share without a folder", "\\\\nosuchserver\\share", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUnreachablePath(c.path), c.unreachable) << c.name;
}

// ---- Times and sizes -----------------------------------------------------------

TEST(FileAttributes, FileTimeToTime64Cases) {
    // The tests run with TZ=UTC, so local time is UTC.
    struct Case {
        const char* name;
        FILETIME ft;
        time_t expected;
    } cases[] = {
        {"year 2000", FileTimeOf(2000, 1, 1), 946684800},
        {"with time of day", FileTimeOf(2024, 2, 29, 13, 14, 15), 1709212455},
        {"before 1900 is 0", FileTimeOf(1601, 1, 2), 0},
        {"1900 to 1969 cannot be converted", FileTimeOf(1950, 6, 1), -1},
        {"1969 cannot be converted", FileTimeOf(1969, 12, 31, 23, 59, 59), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FileTimeToTime64(c.ft), c.expected) << c.name;

    FILETIME beyond{0xFFFFFFFFu, 0xFFFFFFFFu};  // no SYSTEMTIME for it
    EXPECT_EQ(FileTimeToTime64(beyond), -1);
}

TEST(FileAttributes, FileTimeToLocalTime) {
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToLocalTime(&st, FileTimeOf(2021, 7, 4, 10, 20, 30)));
    EXPECT_EQ(st.wYear, 2021);
    EXPECT_EQ(st.wMonth, 7);
    EXPECT_EQ(st.wDay, 4);
    EXPECT_EQ(st.wHour, 10);  // TZ=UTC
    EXPECT_EQ(st.wMinute, 20);
    FILETIME beyond{0xFFFFFFFFu, 0xFFFFFFFFu};
    EXPECT_FALSE(FileTimeToLocalTime(&st, beyond));
    EXPECT_FALSE(FileTimeToLocalTime(nullptr, FileTimeOf(2021, 1, 1)));
}

TEST(FileAttributes, ModifyTimeRoundTrip) {
    TempFolder dir;
    std::string file = dir.Write("t.txt", "x");
    const time_t when = 1600000000;  // 2020-09-13
    ASSERT_EQ(SetFileModifyTime(file.c_str(), when), 0);
    EXPECT_EQ(GetFileModifyTime(file.c_str()), when);

    // The raw value is the FILETIME of the same moment.
    uint64_t raw = GetFileWriteTime64(file.c_str());
    EXPECT_EQ(raw, (static_cast<uint64_t>(when) + 11644473600ull) * 10000000ull);
    OwnedFile h(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h.valid());
    EXPECT_EQ(GetHandleFileTime64(h.get()), raw);
}

TEST(FileAttributes, TimesOfMissingFiles) {
    TempFolder dir;
    std::string missing = dir.Sub("none.txt");
    EXPECT_EQ(GetFileCreateTime(missing.c_str()), 0);
    EXPECT_EQ(GetFileModifyTime(missing.c_str()), 0);
    EXPECT_EQ(GetFileWriteTime64(missing.c_str()), 0u);
    EXPECT_EQ(GetFileTimeHash(missing.c_str()), 0u);
    EXPECT_EQ(GetHandleFileTime64(INVALID_HANDLE_VALUE), 0u);
    EXPECT_EQ(SetFileModifyTime(missing.c_str(), -1), 13);
    EXPECT_EQ(SetFileCreateTime(missing.c_str(), -1), 13);
    EXPECT_EQ(SetFileModifyTime(dir.Sub("no\\none.txt").c_str(), -1), 16);
}

TEST(FileAttributes, ModifyTimeNowOnAFolder) {
    TempFolder dir;
    std::string folder = dir.MakeFolder("sub");
    ASSERT_EQ(SetFileModifyTime(folder.c_str(), 1500000000), 0);
    OwnedFile h(CreateFileA(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(h.valid());
    FILETIME written;
    GetFileTime(h.get(), nullptr, nullptr, &written);
    h.reset();
    EXPECT_EQ(FileTimeToTime64(written), 1500000000);

    time_t before = time(nullptr);
    ASSERT_EQ(SetFileModifyTime(folder.c_str(), -1), 0);
    h.reset(CreateFileA(folder.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(h.valid());
    GetFileTime(h.get(), nullptr, nullptr, &written);
    h.reset();
    time_t now = FileTimeToTime64(written);
    EXPECT_GE(now, before - 2);
    EXPECT_LE(now, time(nullptr) + 2);
}

TEST(FileAttributes, CreateTimeAndTimeHash) {
    TempFolder dir;
    std::string file = dir.Write("c.txt", "x");
    const time_t when = 1400000000;
    ASSERT_EQ(SetFileCreateTime(file.c_str(), when), 0);
    ASSERT_EQ(SetFileModifyTime(file.c_str(), when + 3600), 0);
    EXPECT_EQ(GetFileModifyTime(file.c_str()), when + 3600);
    if (GetFileCreateTime(file.c_str()) != when)
        GTEST_SKIP() << "wine does not keep a creation time that was set (it reports the last-write time)";
    EXPECT_NE(GetFileTimeHash(file.c_str()), 0u);
    // Equal creation and last-write times cancel out.
    ASSERT_EQ(SetFileModifyTime(file.c_str(), when), 0);
    EXPECT_EQ(GetFileTimeHash(file.c_str()), 0u);
}

TEST(FileAttributes, TimeHashIsA31BitValue) {
    TempFolder dir;
    std::string file = dir.Write("h.txt", "x");
    ASSERT_EQ(SetFileModifyTime(file.c_str(), 1700000000), 0);
    OwnedFile h(CreateFileA(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h.valid());
    FILETIME c, w;
    GetFileTime(h.get(), &c, nullptr, &w);
    h.reset();
    uint32_t expected = (c.dwLowDateTime ^ c.dwHighDateTime ^ w.dwLowDateTime ^ w.dwHighDateTime) & 0x7FFFFFFFu;
    EXPECT_EQ(GetFileTimeHash(file.c_str()), expected);
}

TEST(FileAttributes, Sizes) {
    TempFolder dir;
    std::string file = dir.Write("s.bin", std::string(5000, 'z'));
    std::string empty = dir.Write("e.bin", "");
    DWORD high = 99;
    EXPECT_EQ(GetFileLength(file.c_str(), &high), 5000u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(GetFileLength(file.c_str(), nullptr), 5000u);
    EXPECT_EQ(GetFileSize64(file.c_str()), 5000u);
    EXPECT_EQ(GetFileSize64(empty.c_str()), 0u);

    high = 99;
    EXPECT_EQ(GetFileLength(dir.Sub("none").c_str(), &high), 0u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(GetFileSize64(dir.Sub("none").c_str()), 0u);
    SetLastError(0);
    EXPECT_EQ(GetFileSize64(nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_INVALIDARG));
    SetLastError(0);
    EXPECT_EQ(GetFileSize64(""), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(E_INVALIDARG));
}

TEST(FileAttributes, LargeFileSizeHasAHighPart) {
    TempFolder dir;
    std::string file = dir.Write("big.bin", "");
    OwnedFile h(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h.valid());
    LARGE_INTEGER size;
    size.QuadPart = 0x100000010LL;  // a sparse 4 GiB + 16 bytes
    bool grown = SetFilePointerEx(h.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(h.get());
    h.reset();
    if (!grown) GTEST_SKIP() << "the file system cannot hold a file of 4 GiB";
    DWORD high = 0;
    EXPECT_EQ(GetFileLength(file.c_str(), &high), 16u);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(GetFileSize64(file.c_str()), 0x100000010ull);
}

// ---- Shortcuts and path forms ----------------------------------------------------

TEST(FileAttributes, ShortcutsResolve) {
    TempFolder dir;
    std::string target = dir.Write("program.nc", "O1000");
    std::string lnk = dir.Sub("program.lnk");
    if (!MakeShortcut(lnk, target, "-x 1"))
        GTEST_SKIP() << "the shell link object cannot save a shortcut here";

    char out[1024], args[1024];
    EXPECT_STREQ(GetShortcutTarget(out, lnk.c_str(), args), target.c_str());
    EXPECT_STREQ(args, "-x 1");
    EXPECT_STREQ(GetShortcutTarget(out, lnk.c_str(), nullptr), target.c_str());

    EXPECT_STREQ(ResolveShortcutTo(out, lnk.c_str()), target.c_str());
    char inPlace[1024];
    strcpy(inPlace, lnk.c_str());
    EXPECT_STREQ(ResolveShortcut(inPlace), target.c_str());
    strcpy(inPlace, lnk.c_str());
    EXPECT_STREQ(ResolveShortcutInPlace(inPlace), target.c_str());

    // A plain file is no shortcut: its own path comes back.
    EXPECT_STREQ(GetShortcutTarget(out, target.c_str(), args), target.c_str());
    EXPECT_STREQ(args, "");
    EXPECT_STREQ(ResolveShortcutTo(out, (target + "\\").c_str()), target.c_str()) << "tidied";
}

TEST(FileAttributes, ShortcutByHeaderAndByName) {
    TempFolder dir;
    std::string target = dir.Write("t.txt", "x");
    std::string lnk = dir.Sub("link.lnk");
    if (!MakeShortcut(lnk, target, ""))
        GTEST_SKIP() << "the shell link object cannot save a shortcut here";
    std::string renamed = dir.Sub("link.dat");
    ASSERT_TRUE(CopyFileA(lnk.c_str(), renamed.c_str(), FALSE));

    EXPECT_TRUE(IsShortcutFile(lnk.c_str(), false));
    EXPECT_TRUE(IsShortcutFile(lnk.c_str(), true));
    EXPECT_TRUE(IsShortcutFile(renamed.c_str(), false)) << "by header";
    EXPECT_FALSE(IsShortcutFile(renamed.c_str(), true)) << "by name";
    EXPECT_FALSE(IsShortcutFile(target.c_str(), false));
    EXPECT_TRUE(IsShortcutFile("a.LNK", true));
    EXPECT_FALSE(IsShortcutFile(".lnk", true)) << "shorter than five characters";
    EXPECT_FALSE(IsShortcutFile("", true));
    EXPECT_FALSE(IsShortcutFile(nullptr, false));
}

// Ruling: a path longer than the 1024-byte buffer is cut, never overrun, and
// the cut text is tidied, so it cannot end in a backslash.
TEST(FileAttributes, ResolveShortcutToCutsLongPaths) {
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    } cases[] = {
        {"long name cut", "C:\\" + std::string(3000, 'a'), "C:\\" + std::string(1020, 'a')},
        {"cut behind a backslash", "C:\\" + std::string(1019, 'a') + "\\" + std::string(2000, 'b'),
         "C:\\" + std::string(1019, 'a')},
        {"cut inside a run of slashes", "C:\\" + std::string(1017, 'a') + "//////" + std::string(9, 'b'),
         "C:\\" + std::string(1017, 'a')},
    };
    for (const Case& c : cases) {
        std::string guarded(1024 + 16, '#');
        ResolveShortcutTo(guarded.data(), c.path.c_str());
        EXPECT_EQ(std::string(guarded.c_str()), c.expected) << c.name;
        EXPECT_EQ(guarded.substr(1024), std::string(16, '#')) << c.name;
    }
}

TEST(FileAttributes, ShortAndLongForms) {
    TempFolder dir;
    std::string file = dir.Write("a rather long file name.text", "x");
    char shortForm[1025];
    ASSERT_EQ(GetShortPath(shortForm, file.c_str()), shortForm);
    EXPECT_TRUE(TempFolder::Exists(shortForm));
    EXPECT_EQ(GetShortPath(shortForm, dir.Sub("none.txt").c_str()), nullptr);
    EXPECT_STREQ(shortForm, "");

    char longForm[1024];
    ASSERT_TRUE(ExpandShellPath(file.c_str(), longForm, sizeof longForm));
    EXPECT_EQ(_stricmp(longForm, file.c_str()), 0) << longForm;
    EXPECT_FALSE(ExpandShellPath(file.c_str(), longForm, 10)) << "does not fit";
    EXPECT_FALSE(ExpandShellPath("", longForm, sizeof longForm));

    ASSERT_EQ(GetShortPath(shortForm, file.c_str()), shortForm);
    if (strchr(shortForm, '~') == nullptr) GTEST_SKIP() << "wine gave no 8.3 name: " << shortForm;
    char resolved[1024];
    strcpy(resolved, shortForm);
    ResolveShortcut(resolved);
    EXPECT_EQ(_stricmp(resolved, file.c_str()), 0) << shortForm << " -> " << resolved;
}

TEST(FileAttributes, FileNameForOldOs) {
    // Every system this runs on is XP or later (SystemVersion tests say so),
    // where the whole path is kept.
    ASSERT_TRUE(IsXpOrLaterCached());
    const char* path = "C:\\dir\\file.nc";
    EXPECT_STREQ(FileNameForOldOs(path), path);
    EXPECT_STREQ(FileNameForOldOs("file.nc"), "file.nc");
}

// ---- File kinds ------------------------------------------------------------------

TEST(FileAttributes, UnicodeTextFiles) {
    TempFolder dir;
    const std::string bom = "\xFF\xFE";
    struct Case {
        const char* name;
        std::string bytes;
        bool unicode;
    } cases[] = {
        {"two characters", bom + std::string("A\0B\0", 4), true},
        {"characters up to 255", bom + std::string("\xE9\0\xFF\0", 4), true},
        {"odd trailing byte ignored", bom + std::string("A\0B", 3), true},
        {"character above 255", bom + std::string("A\0\x01\x01", 4), false},
        {"NUL character", bom + std::string("A\0\0\0", 4), false},
        {"no byte-order mark", std::string("A\0B\0", 4), false},
        {"big-endian mark", std::string("\xFE\xFF\0A", 4), false},
        {"three bytes only", bom + std::string("A"), false},
        {"plain text", "hello", false},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string file = dir.Write("u" + std::to_string(i++) + ".txt", c.bytes);
        EXPECT_EQ(IsUnicodeTextFile(file.c_str()), c.unicode) << c.name;
    }
    // Only the first 4 KB count.
    std::string late = bom;
    for (int k = 0; k < 2100; ++k) late += std::string("A\0", 2);
    late += std::string("\x01\x01", 2);
    EXPECT_TRUE(IsUnicodeTextFile(dir.Write("late.txt", late).c_str()));
    std::string early = bom + std::string("A\0", 2) + std::string("\x01\x01", 2);
    EXPECT_FALSE(IsUnicodeTextFile(dir.Write("early.txt", early).c_str()));
    EXPECT_FALSE(IsUnicodeTextFile(dir.Sub("none.txt").c_str()));
}

// A 128-byte program header: kind byte at 32, binary bytes up to 80, the
// name from 80.
std::string ProgramHeader(unsigned char kind, const std::string& name, bool binary = true) {
    std::string header(128, binary ? '\0' : 'a');
    header[32] = static_cast<char>(kind);
    header.replace(80, name.size(), name);
    return header;
}

TEST(FileAttributes, BinaryHeaderNames) {
    struct Case {
        const char* name;
        std::string header;
        bool found;
        const char* text;
    } cases[] = {
        {"kind 33", ProgramHeader(33, "MILL PROGRAM 7"), true, "MILL PROGRAM 7"},
        {"kind 23", ProgramHeader(23, "A"), true, "A"},
        {"kind 65", ProgramHeader(65, "  padded  "), true, "padded"},
        {"DEL becomes a blank", ProgramHeader(24, "AB\x7F" "CD"), true, "AB CD"},
        {"ends at a control byte", ProgramHeader(64, "AB\x01" "CD"), true, "AB"},
        {"ends at a high byte", ProgramHeader(38, "AB\x80" "CD"), true, "AB"},
        {"at most 48 characters", ProgramHeader(33, std::string(48, 'N')), true,
         "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"},
        {"other kind byte", ProgramHeader(39, "NAME"), false, ""},
        {"kind 22", ProgramHeader(22, "NAME"), false, ""},
        {"printable start is text", ProgramHeader(33, "NAME", false), false, ""},
        {"blank name", ProgramHeader(33, "    "), false, ""},
        {"too short", ProgramHeader(33, "NAME").substr(0, 127), false, ""},
    };
    for (const Case& c : cases) {
        char out[49] = "old";
        EXPECT_EQ(CheckBinaryHeaderName(out, reinterpret_cast<const unsigned char*>(c.header.data()),
                                        static_cast<int>(c.header.size())),
                  c.found)
            << c.name;
        EXPECT_STREQ(out, c.text) << c.name;
    }
    TempFolder dir;
    std::string file = dir.Write("prog.bin", ProgramHeader(35, "TURNING") + std::string(1000, '\0'));
    char out[49];
    EXPECT_TRUE(ReadBinaryHeaderName(out, file.c_str()));
    EXPECT_STREQ(out, "TURNING");
    EXPECT_FALSE(ReadBinaryHeaderName(out, dir.Sub("none").c_str()));
}

TEST(FileAttributes, ImageTypeFromExtension) {
    struct Case {
        const char* path;
        int type;
    } cases[] = {
        {"a.bmp", 1}, {"a.DIB", 1}, {"a.tif", 2}, {"a.Tiff", 2}, {"photo.JPG", 3},
        {"a.jpeg", 3}, {"a.jif", 3}, {"a.tga", 4}, {"a.targa", 4}, {"a.pcx", 5},
        {"a.gif", 6}, {"notes.txt", 0}, {"noext", 0}, {"", 0},
        // Numbered copies count by the extension before the number.
        {"photo.JPG.002", 3}, {"C:\\pics\\x.gif.1", 6}, {"report.002", 0},
        // A dot in a folder name is no extension.
        {"C:\\dir.gif\\file", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetImageTypeFromExtension(c.path), c.type) << c.path;
    EXPECT_EQ(GetImageTypeFromExtension(nullptr), 0);
}

}  // namespace
