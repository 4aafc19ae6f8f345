#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "system/FileAttributes.h"
#include "system/ErrorNumbers.h"
#include "system/FilesFolders.h"
#include "system/Owned.h"
#include "system/TempFolder.h"

namespace {

// Files in the folder whose names begin with "~CC".
int OwnTempFilesIn(const std::string& folder) {
    WIN32_FIND_DATAA data;
    OwnedFind find(FindFirstFileA((folder + "\\~CC*").c_str(), &data));
    if (!find.valid()) return 0;
    int n = 0;
    do ++n;
    while (FindNextFileA(find.get(), &data));
    find.reset();
    return n;
}

// Points TMP and TEMP at a folder for the life of the object.
class ScopedEnvTemp {
public:
    explicit ScopedEnvTemp(const std::string& folder) {
        oldTmp_ = Get("TMP");
        oldTemp_ = Get("TEMP");
        SetEnvironmentVariableA("TMP", folder.c_str());
        SetEnvironmentVariableA("TEMP", folder.c_str());
    }
    ~ScopedEnvTemp() {
        SetEnvironmentVariableA("TMP", oldTmp_.empty() ? nullptr : oldTmp_.c_str());
        SetEnvironmentVariableA("TEMP", oldTemp_.empty() ? nullptr : oldTemp_.c_str());
    }

private:
    static std::string Get(const char* name) {
        char value[4096];
        DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
        return n < sizeof value ? std::string(value, n) : std::string();
    }
    std::string oldTmp_, oldTemp_;
};

// ---- MakeDirTree ---------------------------------------------------------------

TEST(MakeDirTree, MakesEveryMissingLevel) {
    TempFolder dir;
    std::string deep = dir.Sub("a\\b\\c");
    EXPECT_EQ(MakeDirTree(deep.c_str()), 0);
    EXPECT_TRUE(IsDirectory(deep.c_str()));
    EXPECT_EQ(MakeDirTree(deep.c_str()), 0) << "an existing folder";
    EXPECT_EQ(MakeDirs(dir.Sub("x\\y").c_str()), 0);
    EXPECT_TRUE(IsDirectory(dir.Sub("x\\y").c_str()));
    EXPECT_EQ(MakeDirTree("C:\\"), 0) << "a root is only tested";
    EXPECT_EQ(MakeDirTree("C:"), 0);
}

TEST(MakeDirTree, RefusedForms) {
    TempFolder dir;
    std::string file = dir.Write("f.txt", "x");
    std::string underFile = file + "\\sub";
    std::string drive = UnusedDrive();
    std::string onMissingDrive = drive + "\\a\\b";
    struct Case {
        const char* name;
        const char* path;
        int expected;
    } cases[] = {
        {"an existing file", file.c_str(), kCannotMake},
        {"no root", "abc", kCannotMake},
        {"relative with folders", "abc\\def", kCannotMake},
        {"empty", "", kCannotMake},
        {"NULL", nullptr, kCannotMake},
        {"server without a share", "\\\\srv", kCannotMake},
        {"server with an empty share", "\\\\srv\\", kCannotMake},
        {"drive-relative name", "C:abc", kInvalidName},
        {"a folder under a file", underFile.c_str(), kCannotMake},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeDirTree(c.path), c.expected) << c.name;
    // The system's own number: 16 on Windows, 13 under wine.
    int missingDrive = MakeDirTree(onMissingDrive.c_str());
    EXPECT_TRUE(missingDrive == kPathNotFound || missingDrive == kFileNotFound) << missingDrive;
}

TEST(MakeDirTree, TrailingBackslashMakesTheFolderThenFails) {
    TempFolder dir;
    std::string path = dir.Sub("t\\");
    EXPECT_EQ(MakeDirTree(path.c_str()), kAlreadyExists);
    EXPECT_TRUE(IsDirectory(dir.Sub("t").c_str()));
}

// ---- DeleteTree ------------------------------------------------------------------

TEST(DeleteTree, FilesStayWithoutDeleteFiles) {
    TempFolder dir;
    std::string file = dir.Write("tree\\a.txt", "keep");
    EXPECT_EQ(DeleteTree(dir.Sub("tree").c_str(), false, true, false), kFolderNotEmpty);
    EXPECT_EQ(TempFolder::Read(file), "keep");
}

TEST(DeleteTree, ReadOnlyFilesNeedForce) {
    TempFolder dir;
    std::string file = dir.Write("tree\\ro.txt", "x");
    ASSERT_EQ(SetReadOnlyAttribute(file.c_str(), true), 0);
    EXPECT_EQ(DeleteTree(dir.Sub("tree").c_str(), true, true, false), kAccessDenied);
    EXPECT_TRUE(TempFolder::Exists(file));
    EXPECT_EQ(DeleteTree(dir.Sub("tree").c_str(), true, true, true), 0);
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("tree")));
}

TEST(DeleteTree, WholeTree) {
    TempFolder dir;
    dir.Write("tree\\a.txt", "1");
    dir.Write("tree\\s1\\b.txt", "2");
    dir.Write("tree\\s1\\s2\\c.txt", "3");
    dir.MakeFolder("tree\\empty");
    EXPECT_EQ(DeleteTree((dir.Sub("tree") + "\\").c_str(), true, true, false), 0) << "path is tidied";
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("tree")));
}

TEST(DeleteTree, SubFoldersStayWithoutRecurse) {
    TempFolder dir;
    dir.Write("tree\\a.txt", "1");
    std::string inner = dir.Write("tree\\sub\\b.txt", "2");
    EXPECT_EQ(DeleteTree(dir.Sub("tree").c_str(), true, false, false), kFolderNotEmpty);
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("tree\\a.txt")));
    EXPECT_EQ(TempFolder::Read(inner), "2");
}

TEST(DeleteTree, RefusedAndMissing) {
    TempFolder dir;
    std::string file = dir.Write("f.txt", "x");
    std::string longPath = dir.path() + "\\" + std::string(260, 'a');
    EXPECT_EQ(DeleteTree(dir.Sub("none").c_str(), true, true, true), 0);
    EXPECT_EQ(DeleteTree(file.c_str(), true, true, true), kNotAFolder);
    EXPECT_EQ(DeleteTree(longPath.c_str(), true, true, true), kNotAFolder);
    EXPECT_TRUE(TempFolder::Exists(file));
}

TEST(DeleteTree, NamesOutsideTheCodePage) {
    TempFolder dir;
    std::wstring folder;
    {
        int n = MultiByteToWideChar(CP_ACP, 0, dir.c_str(), -1, nullptr, 0);
        folder.resize(static_cast<size_t>(n));
        MultiByteToWideChar(CP_ACP, 0, dir.c_str(), -1, folder.data(), n);
        folder.resize(static_cast<size_t>(n - 1));
    }
    std::wstring tree = folder + L"\\tree";
    ASSERT_TRUE(CreateDirectoryW(tree.c_str(), nullptr));
    std::wstring odd = tree + L"\\\x0416\x4E2D.txt";  // Cyrillic and CJK
    OwnedFile h(CreateFileW(odd.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    ASSERT_TRUE(h.valid());
    h.reset();
    EXPECT_EQ(DeleteTree(dir.Sub("tree").c_str(), true, true, false), 0);
    EXPECT_EQ(GetFileAttributesW(tree.c_str()), INVALID_FILE_ATTRIBUTES);
}

// ---- Single files ----------------------------------------------------------------

TEST(DeleteFileForce, Cases) {
    TempFolder dir;
    std::string ro = dir.Write("ro.txt", "x");
    ASSERT_EQ(SetReadOnlyAttribute(ro.c_str(), true), 0);
    EXPECT_EQ(DeleteFileForce(ro.c_str()), 0);
    EXPECT_FALSE(TempFolder::Exists(ro));
    EXPECT_EQ(DeleteFileForce(""), 0);
    EXPECT_EQ(DeleteFileForce(dir.Sub("none").c_str()), kFileNotFound);
    EXPECT_EQ(DeleteFileForce(dir.Sub("no\\none").c_str()), kPathNotFound);
}

TEST(CopyFileForce, OverReadOnlyAndIntoMissingFolders) {
    TempFolder dir;
    std::string source = dir.Write("s.txt", "new");
    std::string target = dir.Write("t.txt", "old");
    ASSERT_EQ(SetReadOnlyAttribute(target.c_str(), true), 0);
    EXPECT_EQ(CopyFileForce(source.c_str(), target.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(target), "new");

    std::string deep = dir.Sub("x\\y\\t.txt");
    EXPECT_EQ(CopyFileForce(source.c_str(), deep.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(deep), "new");
    EXPECT_EQ(TempFolder::Read(source), "new");

    EXPECT_EQ(CopyFileForce(dir.Sub("none").c_str(), dir.Sub("t2.txt").c_str()), kFileNotFound);
    EXPECT_EQ(CopyFileForce(source.c_str(), source.c_str()), 0) << "the same file";
    EXPECT_EQ(TempFolder::Read(source), "new");
}

// ---- MoveFileReplace -------------------------------------------------------------

TEST(MoveFileReplace, MovesOverAnExistingFile) {
    TempFolder dir;
    std::string source = dir.Write("s.txt", "new");
    std::string target = dir.Write("t.txt", "old");
    ASSERT_EQ(SetReadOnlyAttribute(target.c_str(), true), 0);
    EXPECT_EQ(MoveFileReplace(source.c_str(), target.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(target), "new");
    EXPECT_FALSE(TempFolder::Exists(source));
    EXPECT_EQ(OwnTempFilesIn(dir.path()), 0);
}

TEST(MoveFileReplace, MakesTheTargetFolder) {
    TempFolder dir;
    std::string source = dir.Write("s.txt", "data");
    std::string target = dir.Sub("new\\folder\\t.txt");
    EXPECT_EQ(MoveFileReplace(source.c_str(), target.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(target), "data");
    EXPECT_FALSE(TempFolder::Exists(source));
}

TEST(MoveFileReplace, SourceMustBeAFile) {
    TempFolder dir;
    std::string target = dir.Write("t.txt", "old");
    std::string folder = dir.MakeFolder("f");
    EXPECT_EQ(MoveFileReplace(dir.Sub("none").c_str(), target.c_str()), kFileNotFound);
    EXPECT_EQ(MoveFileReplace(folder.c_str(), target.c_str()), kFileNotFound);
    EXPECT_EQ(MoveFileReplace("", target.c_str()), kFileNotFound);
    EXPECT_EQ(MoveFileReplace(nullptr, target.c_str()), kFileNotFound);
    EXPECT_EQ(TempFolder::Read(target), "old");
}

TEST(MoveFileReplace, SameFileWrittenDifferently) {
    TempFolder dir;
    std::string file = dir.Write("x.txt", "data");
    std::string upper = dir.path();
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    upper += "\\X.TXT";
    EXPECT_EQ(MoveFileReplace(file.c_str(), upper.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(file), "data");

    std::string dotted = dir.path() + "\\.\\x.txt";
    EXPECT_EQ(MoveFileReplace(file.c_str(), dotted.c_str()), 0);
    EXPECT_EQ(TempFolder::Read(file), "data");
    EXPECT_EQ(OwnTempFilesIn(dir.path()), 0);
}

// Ruling: a failed move never loses the old target; both files stay as they
// were, attributes included.
TEST(MoveFileReplace, FailureLeavesBothFilesAsTheyWere) {
    TempFolder dir;
    std::string source = dir.Write("s.txt", "new");
    std::string target = dir.Write("t.txt", "old");
    ASSERT_EQ(SetReadOnlyAttribute(target.c_str(), true), 0);
    ASSERT_EQ(SetReadOnlyAttribute(source.c_str(), true), 0);
    // Held open without any sharing, the target can be neither replaced nor
    // deleted.
    OwnedFile held(CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    int result = MoveFileReplace(source.c_str(), target.c_str());
    held.reset();
    EXPECT_NE(result, 0);
    EXPECT_EQ(TempFolder::Read(target), "old");
    EXPECT_EQ(TempFolder::Read(source), "new");
    EXPECT_TRUE(IsReadOnlyFile(target.c_str()));
    EXPECT_TRUE(IsReadOnlyFile(source.c_str()));
    EXPECT_EQ(OwnTempFilesIn(dir.path()), 0) << "no temporary copy left behind";
    SetReadOnlyAttribute(target.c_str(), false);
    SetReadOnlyAttribute(source.c_str(), false);
}

// Ruling: a source that can be neither renamed nor read must not cost the
// target, which could itself be deleted.
TEST(MoveFileReplace, UnreadableSourceKeepsTheTarget) {
    TempFolder dir;
    std::string source = dir.Write("s.txt", "new");
    std::string target = dir.Write("t.txt", "old");
    OwnedFile held(CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    int result = MoveFileReplace(source.c_str(), target.c_str());
    held.reset();
    EXPECT_EQ(result, 31) << "the own number of a sharing violation";
    EXPECT_EQ(TempFolder::Read(target), "old");
    EXPECT_EQ(TempFolder::Read(source), "new");
    EXPECT_EQ(OwnTempFilesIn(dir.path()), 0);
}

TEST(MoveFileReplace, SourceThatCannotBeRenamedIsCopied) {
    TempFolder dir;
    std::string source = dir.Write("s.txt", "new");
    std::string target = dir.Write("t.txt", "old");
    // Readers may share it, but it may not be renamed or deleted.
    OwnedFile held(CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    int result = MoveFileReplace(source.c_str(), target.c_str());
    held.reset();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(TempFolder::Read(target), "new");
    EXPECT_EQ(TempFolder::Read(source), "new") << "a copy leaves the source in place";
    EXPECT_EQ(OwnTempFilesIn(dir.path()), 0);
}

// ---- JoinFiles -------------------------------------------------------------------

TEST(JoinFiles, AppendAndPrepend) {
    TempFolder dir;
    std::string a = dir.Write("a.txt", "AAA");
    std::string b = dir.Write("b.txt", "BB");
    EXPECT_EQ(JoinFiles(a.c_str(), b.c_str(), false), 0);
    EXPECT_EQ(TempFolder::Read(a), "AAABB");
    EXPECT_EQ(TempFolder::Read(b), "BB");

    EXPECT_EQ(JoinFiles(a.c_str(), b.c_str(), true), 0);
    EXPECT_EQ(TempFolder::Read(b), "AAABBBB");
    EXPECT_EQ(TempFolder::Read(a), "AAABB");
}

TEST(JoinFiles, LargeFilesKeepEveryByte) {
    TempFolder dir;
    std::string bigA, bigB;
    for (int i = 0; i < 50000; ++i) bigA += static_cast<char>(i * 7);
    for (int i = 0; i < 40000; ++i) bigB += static_cast<char>(i * 13 + 1);
    std::string a = dir.Write("a.bin", bigA);
    std::string b = dir.Write("b.bin", bigB);
    EXPECT_EQ(JoinFiles(a.c_str(), b.c_str(), true), 0);
    EXPECT_EQ(TempFolder::Read(b), bigA + bigB);
    EXPECT_EQ(JoinFiles(a.c_str(), b.c_str(), false), 0);
    EXPECT_EQ(TempFolder::Read(a), bigA + bigA + bigB);
}

TEST(JoinFiles, MissingFiles) {
    TempFolder dir;
    // The temporary file of a prepend goes to a folder of our own.
    ScopedEnvTemp temp(dir.MakeFolder("temp"));
    std::string a = dir.Write("a.txt", "AAA");
    std::string missing = dir.Sub("none.txt");
    EXPECT_EQ(JoinFiles(a.c_str(), missing.c_str(), false), 3);
    EXPECT_EQ(TempFolder::Read(a), "AAA");
    EXPECT_EQ(JoinFiles(missing.c_str(), a.c_str(), true), 3);
    EXPECT_EQ(TempFolder::Read(a), "AAA");
    EXPECT_EQ(JoinFiles(a.c_str(), missing.c_str(), true), 3);
    EXPECT_EQ(TempFolder::Read(a), "AAA");
    EXPECT_EQ(JoinFiles(dir.Sub("no\\x.txt").c_str(), a.c_str(), false), 3) << "a cannot be made";
    EXPECT_EQ(TempFolder::Read(a), "AAA");
    EXPECT_EQ(TempFolder::CountEntries(dir.Sub("temp")), 0) << "no partial join left behind";
}

// Former bugs: a file appended to itself used to chase its own end.
TEST(JoinFiles, AppendedToItselfDoublesOnce) {
    TempFolder dir;
    std::string a = dir.Write("a.txt", std::string(10000, 'q'));
    EXPECT_EQ(JoinFiles(a.c_str(), a.c_str(), false), 0);
    EXPECT_EQ(TempFolder::Read(a), std::string(20000, 'q'));
}

// ---- CopyFolderTree ----------------------------------------------------------------

TEST(CopyFolderTree, CountsTheFilesCopied) {
    TempFolder dir;
    dir.Write("src\\a.txt", "1");
    dir.Write("src\\b.txt", "2");
    std::string ro = dir.Write("src\\c.txt", "3");
    ASSERT_EQ(SetReadOnlyAttribute(ro.c_str(), true), 0);
    dir.Write("src\\sub\\d.txt", "4");
    std::string src = dir.Sub("src"), dst = dir.Sub("dst");

    EXPECT_EQ(CopyFolderTree(dst.c_str(), src.c_str(), false, true, true, false), -3);
    EXPECT_EQ(TempFolder::Read(dir.Sub("dst\\c.txt")), "3");
    EXPECT_FALSE(IsReadOnlyFile(dir.Sub("dst\\c.txt").c_str())) << "clearReadOnly";
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("dst\\sub"))) << "no recurse";

    // Every file already there: kept, nothing counted.
    TempFolder::WriteFile(dir.Sub("dst\\a.txt"), "changed");
    EXPECT_EQ(CopyFolderTree(dst.c_str(), src.c_str(), true, true, false, false), 0);
    EXPECT_EQ(TempFolder::Read(dir.Sub("dst\\a.txt")), "changed");

    // Without keepExisting the copies replace them.
    EXPECT_EQ(CopyFolderFiles(dst.c_str(), src.c_str(), false, true, false, false), -3);
    EXPECT_EQ(TempFolder::Read(dir.Sub("dst\\a.txt")), "1");
    SetReadOnlyAttribute(ro.c_str(), false);
}

TEST(CopyFolderTree, RecursesWithoutCountingSubFolders) {
    TempFolder dir;
    dir.Write("src\\a.txt", "1");
    dir.Write("src\\s1\\b.txt", "2");
    dir.Write("src\\s1\\s2\\c.txt", "3");
    std::string src = dir.Sub("src"), dst = dir.Sub("dst");
    EXPECT_EQ(CopyFolderTree(dst.c_str(), src.c_str(), false, true, false, true), -1);
    EXPECT_EQ(TempFolder::Read(dir.Sub("dst\\s1\\b.txt")), "2");
    EXPECT_EQ(TempFolder::Read(dir.Sub("dst\\s1\\s2\\c.txt")), "3");
}

TEST(CopyFolderTree, Failures) {
    TempFolder dir;
    dir.Write("src\\a.txt", "1");
    std::string src = dir.Sub("src");
    std::string file = dir.Write("file.txt", "x");
    // The target folder cannot be made: under a file.
    EXPECT_EQ(CopyFolderTree((file + "\\dst").c_str(), src.c_str(), false, true, false, false),
              kCannotMake);
    // Former bugs: a missing source used to count as "nothing to copy".
    EXPECT_EQ(CopyFolderTree(dir.Sub("dst").c_str(), dir.Sub("none").c_str(), false, true, false, false),
              kPathNotFound);
    // Former bugs: a sub-folder that could not be copied used to be passed
    // over in silence. Here its target file is held without sharing.
    dir.Write("src2\\sub\\b.txt", "new");
    std::string held = dir.Write("dst2\\sub\\b.txt", "old");
    OwnedFile h(CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(h.valid());
    int result = CopyFolderTree(dir.Sub("dst2").c_str(), dir.Sub("src2").c_str(), false, true, false, true);
    h.reset();
    EXPECT_GT(result, 0);
    EXPECT_EQ(TempFolder::Read(held), "old");
}

// ---- MoveFolderFiles ---------------------------------------------------------------

TEST(MoveFolderFiles, WithinOneDriveRenamesTheFolder) {
    TempFolder dir;
    dir.Write("src\\a.txt", "1");
    dir.Write("src\\s\\b.txt", "2");
    EXPECT_EQ(MoveFolderFiles(dir.Sub("moved").c_str(), dir.Sub("src").c_str(), true), 0);
    EXPECT_EQ(TempFolder::Read(dir.Sub("moved\\s\\b.txt")), "2");
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("src")));
}

TEST(MoveFolderFiles, CopyKeepsTheSource) {
    TempFolder dir;
    dir.Write("src\\a.txt", "1");
    dir.Write("src\\s\\b.txt", "2");
    dir.Write("dst\\a.txt", "old");
    EXPECT_EQ(MoveFolderFiles(dir.Sub("dst").c_str(), dir.Sub("src").c_str(), false), 0);
    EXPECT_EQ(TempFolder::Read(dir.Sub("dst\\a.txt")), "1") << "copies overwrite";
    EXPECT_EQ(TempFolder::Read(dir.Sub("dst\\s\\b.txt")), "2");
    EXPECT_EQ(TempFolder::Read(dir.Sub("src\\s\\b.txt")), "2");
}

// The entry-by-entry move, as between drives: the source is spelt with the
// "\\?\" prefix, so it does not begin with the target's drive letter.
std::string Prefixed(const std::string& path) { return "\\\\?\\" + path; }

TEST(MoveFolderByEntries, MovesEveryEntry) {
    TempFolder dir;
    dir.Write("src\\a.txt", "1");
    dir.Write("src\\s\\b.txt", "2");
    EXPECT_EQ(MoveFolderFiles(dir.Sub("moved").c_str(), Prefixed(dir.Sub("src")).c_str(), true), 0);
    EXPECT_EQ(TempFolder::Read(dir.Sub("moved\\a.txt")), "1");
    EXPECT_EQ(TempFolder::Read(dir.Sub("moved\\s\\b.txt")), "2");
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("src")));
}

// Ruling: a source file that was neither moved nor copied is never deleted.
TEST(MoveFolderByEntries, FileThatWasNotMovedStays) {
    TempFolder dir;
    dir.Write("src\\a.txt", "1");
    dir.Write("src\\clash.txt", "source copy");
    dir.Write("src\\s\\clash2.txt", "deep source copy");
    dir.Write("moved\\clash.txt", "target copy");
    dir.Write("moved\\s\\clash2.txt", "deep target copy");
    EXPECT_EQ(MoveFolderFiles(dir.Sub("moved").c_str(), Prefixed(dir.Sub("src")).c_str(), true),
              kAlreadyExists);
    EXPECT_EQ(TempFolder::Read(dir.Sub("src\\clash.txt")), "source copy");
    EXPECT_EQ(TempFolder::Read(dir.Sub("src\\s\\clash2.txt")), "deep source copy");
    EXPECT_EQ(TempFolder::Read(dir.Sub("moved\\clash.txt")), "target copy");
    EXPECT_EQ(TempFolder::Read(dir.Sub("moved\\s\\clash2.txt")), "deep target copy");
    EXPECT_EQ(TempFolder::Read(dir.Sub("moved\\a.txt")), "1");
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("src\\a.txt")));
}

TEST(MoveFolderByEntries, MissingSource) {
    TempFolder dir;
    EXPECT_EQ(MoveFolderFiles(dir.Sub("moved").c_str(), Prefixed(dir.Sub("none")).c_str(), true),
              kPathNotFound);
}

// ---- Finding ---------------------------------------------------------------------

TEST(FindFolderInTree, Cases) {
    TempFolder dir;
    dir.MakeFolder("Data\\Sub");
    dir.MakeFolder("Data\\x\\y\\Deep");
    dir.Write("Data\\File", "x");
    dir.MakeFolder("Data\\x\\File");  // deeper, but a plain file of that name comes first
    std::string data = dir.Sub("Data");
    char out[1024];

    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "Sub", false, 0), 0);
    EXPECT_EQ(std::string(out), data + "\\Sub");
    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "", false, 0), 0) << "the folder itself";
    EXPECT_EQ(std::string(out), data);
    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "File", true, 5), kPathNotFound) << "a file stops it";
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "Deep", false, 5), kPathNotFound);
    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "Deep", true, 1), kPathNotFound) << "too deep";
    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "Deep", true, 2), 0);
    EXPECT_EQ(std::string(out), data + "\\x\\y\\Deep");
    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "None", true, 9), kPathNotFound);
    EXPECT_EQ(FindFolderInTree(out, dir.Sub("none").c_str(), "Sub", true, 9), kPathNotFound);
    EXPECT_EQ(FindFolderInTree(out, data.c_str(), "Sub", false, -1), kPathNotFound);
    EXPECT_EQ(FindFolderInTree(out, "", "Sub", false, 0), kPathNotFound);
    EXPECT_EQ(FindFolderInTree(nullptr, data.c_str(), "Sub", false, 0), kPathNotFound);
}

TEST(SearchFolderForFile, Cases) {
    TempFolder dir;
    dir.Write("top\\a.txt", "x");
    dir.Write("top\\one\\prog.nc", "x");
    dir.Write("top\\one\\two\\deep.nc", "x");
    dir.Write("top\\cnc_out\\job.nc", "x");
    dir.MakeFolder("top\\one\\nc_folder");
    std::string top = dir.Sub("top");
    char out[1024];
    struct Case {
        const char* name;
        const char* pattern;
        bool recurse;
        const char* suffix;
        int depth;
        const char* wildcards;
        bool wantFolders;
        int expected;
        const char* found;  // relative to top
    } cases[] = {
        {"top level", "*.txt", false, nullptr, 0, nullptr, false, 0, "a.txt"},
        {"not at the top", "*.nc", false, nullptr, 0, nullptr, false, kFileNotFound, ""},
        {"recursive", "prog.nc", true, nullptr, 5, nullptr, false, 0, "one\\prog.nc"},
        {"depth limit", "deep.nc", true, nullptr, 1, nullptr, false, kFileNotFound, ""},
        {"deep enough", "deep.nc", true, nullptr, 2, nullptr, false, 0, "one\\two\\deep.nc"},
        {"wildcard list", "*.nc", true, nullptr, 5, "*two*", false, 0, "one\\two\\deep.nc"},
        {"wildcard with ?", "*.nc", true, nullptr, 5, "*\\one\\prog.n?", false, 0, "one\\prog.nc"},
        {"wildcard list with blanks", "*.nc", true, nullptr, 5, " x* , *job.NC ", false, 0, "cnc_out\\job.nc"},
        {"folders", "nc_*", true, nullptr, 5, nullptr, true, 0, "one\\nc_folder"},
        {"files only", "nc_*", true, nullptr, 5, nullptr, false, kFileNotFound, ""},
        {"suffix", "*.nc", true, "_out", 5, nullptr, false, 0, "cnc_out\\job.nc"},
        {"negative depth", "*.txt", false, nullptr, -1, nullptr, false, kFileNotFound, ""},
        {"empty name", "", true, nullptr, 5, nullptr, false, kPathNotFound, ""},
    };
    for (const Case& c : cases) {
        int result = SearchFolderForFile(out, c.pattern, top.c_str(), c.recurse, c.suffix, c.depth,
                                         c.wildcards, nullptr, c.wantFolders);
        EXPECT_EQ(result, c.expected) << c.name;
        std::string expected = *c.found ? top + "\\" + c.found : "";
        EXPECT_EQ(std::string(out), expected) << c.name;
    }
    std::atomic<int> abort{1};
    EXPECT_EQ(SearchFolderForFile(out, "*.txt", top.c_str(), true, nullptr, 5, nullptr, &abort, false),
              kFileNotFound);
    abort = 0;
    EXPECT_EQ(SearchFolderForFile(out, "*.txt", top.c_str(), true, nullptr, 5, nullptr, &abort, false), 0);
    EXPECT_EQ(SearchFolderForFile(nullptr, "*.txt", top.c_str(), true, nullptr, 5, nullptr, nullptr, false),
              kPathNotFound);
    EXPECT_EQ(SearchFolderForFile(out, "*.txt", "", true, nullptr, 5, nullptr, nullptr, false), kPathNotFound);
}

// ---- Measuring -------------------------------------------------------------------

TEST(FolderMeasures, SizeAndEmptiness) {
    TempFolder dir;
    dir.Write("t\\a.bin", std::string(1000, 'a'));
    dir.Write("t\\s\\b.bin", std::string(234, 'b'));
    dir.Write("t\\s\\u\\c.bin", "");
    EXPECT_EQ(GetFolderSize(dir.Sub("t").c_str()), 1234u);
    EXPECT_EQ(GetFolderSize(dir.Sub("none").c_str()), 0u);

    dir.MakeFolder("e\\x\\y");
    dir.MakeFolder("e\\z");
    EXPECT_TRUE(IsFolderTreeEmpty(dir.Sub("e").c_str(), false));
    dir.Write("e\\x\\y\\f.txt", "");
    EXPECT_FALSE(IsFolderTreeEmpty(dir.Sub("e").c_str(), true)) << "an empty file is an entry";
    EXPECT_FALSE(IsFolderTreeEmpty(dir.Sub("t").c_str(), false));
    EXPECT_TRUE(IsFolderTreeEmpty(dir.Sub("none").c_str(), false));
}

TEST(FolderMeasures, DiskFreeSpace) {
    uint64_t free = 0;
    EXPECT_TRUE(GetDiskFreeSpace64("C:\\", &free));
    EXPECT_GT(free, 0u);
    EXPECT_FALSE(GetDiskFreeSpace64("C:\\", nullptr));
    std::string drive = UnusedDrive() + "\\";
    EXPECT_FALSE(GetDiskFreeSpace64(drive.c_str(), &free));
}

// ---- Testing files -----------------------------------------------------------------

TEST(TestFileCreatable, LeavesNothingBehind) {
    TempFolder dir;
    std::string path = dir.Sub("new\\x.txt");
    EXPECT_EQ(TestFileCreatable(path.c_str(), true), 0);
    EXPECT_FALSE(TempFolder::Exists(path));
    EXPECT_FALSE(TempFolder::Exists(dir.Sub("new"))) << "the folder it made goes again";

    std::string existing = dir.Write("e.txt", "keep");
    EXPECT_EQ(TestFileCreatable(existing.c_str(), false), 0);
    EXPECT_EQ(TempFolder::Read(existing), "keep");

    std::string fresh = dir.Sub("f.txt");
    EXPECT_EQ(TestFileCreatable(fresh.c_str(), false), 0);
    EXPECT_FALSE(TempFolder::Exists(fresh));

    EXPECT_EQ(TestFileCreatable(path.c_str(), false), kCannotMake) << "folder missing, not made";
    std::string underFile = existing + "\\x.txt";
    EXPECT_EQ(TestFileCreatable(underFile.c_str(), true), kCannotMake) << "the folder is a file";
}

TEST(TestFileWritable, Cases) {
    TempFolder dir;
    std::string path = dir.Sub("newdir\\x.txt");
    EXPECT_TRUE(TestFileWritable(path.c_str()));
    EXPECT_FALSE(TempFolder::Exists(path));
    EXPECT_TRUE(IsDirectory(dir.Sub("newdir").c_str())) << "the new folder stays";

    std::string existing = dir.Write("e.txt", "keep");
    EXPECT_TRUE(TestFileWritable(existing.c_str()));
    EXPECT_EQ(TempFolder::Read(existing), "keep");

    std::string empty = dir.Write("empty.txt", "");
    EXPECT_TRUE(TestFileWritable(empty.c_str()));
    EXPECT_TRUE(TempFolder::Exists(empty)) << "an existing empty file is not taken away";

    OwnedFile held(CreateFileA(existing.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    EXPECT_FALSE(TestFileWritable(existing.c_str()));
    held.reset();
    EXPECT_FALSE(TestFileWritable((existing + "\\x.txt").c_str()));
}

// ---- Comparing and searching ---------------------------------------------------------

TEST(FilesIdentical, Cases) {
    TempFolder dir;
    std::string block(16384, 'b');
    struct Case {
        const char* name;
        std::string a, b;
        bool identical;
    } cases[] = {
        {"equal", "abc", "abc", true},
        {"both empty", "", "", true},
        {"one byte differs", "abc", "abd", false},
        {"different sizes", "abc", "abcd", false},
        {"exactly one block", block, block, true},
        {"differs in the second block", block + "x", block + "y", false},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string a = dir.Write("a" + std::to_string(i) + ".bin", c.a);
        std::string b = dir.Write("b" + std::to_string(i) + ".bin", c.b);
        ++i;
        EXPECT_EQ(FilesIdentical(a.c_str(), b.c_str()), c.identical) << c.name;
    }
    std::string a = dir.Write("self.bin", "abc");
    EXPECT_FALSE(FilesIdentical(a.c_str(), a.c_str())) << "the same path";
    EXPECT_FALSE(FilesIdentical(dir.Sub("none1").c_str(), dir.Sub("none2").c_str()));
}

TEST(CompareFileRanges, Cases) {
    TempFolder dir;
    std::string longLine(4095, 'x');
    struct Case {
        const char* name;
        std::string a, b;
        bool trimEnd, ignoreLineEnds, ignoreBlanks;
        bool equal;
    } cases[] = {
        {"equal", "abc", "abc", false, false, false, true},
        {"differ", "abc", "abd", false, false, false, false},
        {"one is longer", "abc", "abcd", false, false, false, false},
        {"blanks and line ends ignored", "A B\r\n", "AB", false, true, true, true},
        {"blanks kept", "A B\r\n", "AB", false, true, false, false},
        {"line ends kept", "A B\r\n", "AB", false, false, true, false},
        {"tabs are blanks", "A\tB\f", "AB", false, false, true, true},
        {"final line ends trimmed", "AB\r\n\r\n", "AB", true, false, false, true},
        {"inner line ends stay with trimEnd", "A\r\nB", "AB", true, false, false, false},
        {"equal line ends", "A\r\nB\r\n", "A\r\nB", true, false, false, true},
        {"both empty", "", "", false, false, false, true},
        {"only white space", " \r\n\t", "", false, true, true, true},
        {"long files equal", std::string(20000, 'z'), std::string(20000, 'z'), false, false, false, true},
        // A line end that spans two read blocks still ends the file.
        {"line end across blocks", longLine + "\r\n", longLine, true, false, false, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string a = dir.Write("a" + std::to_string(i) + ".txt", c.a);
        std::string b = dir.Write("b" + std::to_string(i) + ".txt", c.b);
        ++i;
        EXPECT_EQ(CompareFileRanges(a.c_str(), b.c_str(), c.trimEnd, c.ignoreLineEnds, c.ignoreBlanks,
                                    nullptr, nullptr, nullptr, nullptr),
                  c.equal)
            << c.name;
    }
    EXPECT_FALSE(CompareFileRanges(dir.Sub("none").c_str(), dir.Sub("a0.txt").c_str(), false, false,
                                   false, nullptr, nullptr, nullptr, nullptr));
}

TEST(CompareFileRanges, Ranges) {
    TempFolder dir;
    std::string a = dir.Write("a.txt", "header:PAYLOAD:trailer");
    std::string b = dir.Write("b.txt", "PAYLOAD");
    int startA = 7, endA = 14, zero = 0, three = 3, endTooFar = 100;
    EXPECT_TRUE(CompareFileRanges(a.c_str(), b.c_str(), false, false, false, &startA, &endA, nullptr, nullptr));
    EXPECT_TRUE(CompareFileRanges(a.c_str(), b.c_str(), false, false, false, &startA, &endA, &zero, &zero));
    EXPECT_FALSE(CompareFileRanges(a.c_str(), b.c_str(), false, false, false, &startA, nullptr, nullptr, nullptr));
    EXPECT_FALSE(CompareFileRanges(a.c_str(), b.c_str(), false, false, false, &startA, &endA, nullptr, &three));
    int startB = 3, endB = 7, startA2 = 10;
    EXPECT_TRUE(CompareFileRanges(a.c_str(), b.c_str(), false, false, false, &startA2, &endA, &startB, &endB));
    EXPECT_TRUE(CompareFileRanges(b.c_str(), b.c_str(), false, false, false, nullptr, &endTooFar, nullptr, nullptr));
}

TEST(FileContainsText, Cases) {
    TempFolder dir;
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(100, 'a') + "needle";
    std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(100, 'a') + "needle";
    std::string binary;
    for (int i = 0; i < 400; ++i) binary += static_cast<char>(i % 16);
    binary += "needle";
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
        bool ignoreCase, textOnly;
        bool found;
    } cases[] = {
        {"found", "O1000\r\nG01 X10\r\n", "G01", false, false, true},
        {"at the end", "abc needle", "needle", false, false, true},
        {"at the start", "needle abc", "needle", false, false, true},
        {"case differs", "abc NEEDLE", "needle", false, false, false},
        {"case ignored", "abc NEEDLE", "needle", true, false, true},
        {"missing", "abc", "needle", false, false, false},
        {"file shorter than the text", "nee", "needle", false, false, false},
        {"text with line ends", "ab\r\ncd", "ab\r\ncd", false, true, true},
        {"JPEG with textOnly", jpeg, "needle", false, true, false},
        {"JPEG without textOnly", jpeg, "needle", false, false, true},
        {"PNG with textOnly", png, "needle", false, true, false},
        {"control bytes with textOnly", binary, "needle", false, true, false},
        {"control bytes without textOnly", binary, "needle", false, false, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        std::string file = dir.Write("f" + std::to_string(i++) + ".txt", c.bytes);
        EXPECT_EQ(FileContainsText(file.c_str(), c.text, c.ignoreCase, c.textOnly), c.found) << c.name;
    }
    std::string file = dir.Write("any.txt", "abc");
    EXPECT_FALSE(FileContainsText(file.c_str(), "", false, false));
    EXPECT_FALSE(FileContainsText(file.c_str(), nullptr, false, false));
    EXPECT_FALSE(FileContainsText(dir.Sub("none").c_str(), "abc", false, false));
}

TEST(FileContainsText, TextAcrossTheMegabyteBlock) {
    TempFolder dir;
    std::string bytes(1048576 - 3, 'a');
    bytes += "needle";
    bytes += std::string(1000, 'b');
    std::string file = dir.Write("big.txt", bytes);
    EXPECT_TRUE(FileContainsText(file.c_str(), "needle", false, true));
    EXPECT_TRUE(FileContainsText(file.c_str(), "bbbb", false, false));
    EXPECT_FALSE(FileContainsText(file.c_str(), "needlf", false, false));
}

}  // namespace
