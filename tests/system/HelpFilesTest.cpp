#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/FolderProbe.h"
#include "system/HelpFiles.h"
#include "system/Languages.h"
#include "system/TempFolder.h"

namespace {

TEST(HelpBaseForKey, Table) {
    struct Case {
        const char* key;
        const char* exe;
        const char* base;
    };
    const Case cases[] = {
        // Known keys, any case, whatever the program
        {"revere", "x.exe", "revere"},
        {"QUARNEL", "x.exe", "quar-nel"},
        {"Edit", "Revere.exe", "edit"},
        {"vorpane", "x.exe", "vor-pane"},
        // Other keys go by the program's name
        {"other", "RevereServer.exe", "revere"},
        {"", "KorbAdm.exe", "revere"},
        {nullptr, "ZUVUZEdit.exe", "edit"},
        {"other", "QuarnelView.exe", "quarnel"},
        {"other", "EditRevere.exe", "revere"},
        {"other", "system_tests.exe", ""},
        {"revere2", "x.exe", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(HelpBaseForKey(c.key, c.exe), c.base) << (c.key ? c.key : "<null>") << " " << c.exe;
}

TEST(GetHelpBaseName, ProgramNamedEditFindsTheEditHelpFile) {
    TempFolder temp;
    const std::string probe = temp.Sub("ZUVUZEdit.exe");
    EXPECT_EQ(RunFolderProbe(probe, {"helpbase=nokey"})["helpbase=nokey"], "");
    const std::string us = temp.Write("Help\\edit_us.chm", "chm");
    EXPECT_EQ(RunFolderProbe(probe, {"helpbase=nokey"})["helpbase=nokey"], us);
    char locale[16];
    GetUserLocaleName(locale, nullptr);
    const std::string own = temp.Write(std::string("Help\\edit_") + locale + ".chm", "chm");
    EXPECT_EQ(RunFolderProbe(probe, {"helpbase=nokey"})["helpbase=nokey"], own);
    // A known key wins over the program's name.
    EXPECT_EQ(RunFolderProbe(probe, {"helpbase=revere"})["helpbase=revere"], "");
    const std::string revere = temp.Write("Help\\revere_us.chm", "chm");
    EXPECT_EQ(RunFolderProbe(probe, {"helpbase=REVERE"})["helpbase=REVERE"], revere);
}

TEST(FindHelpStartPage, FirstExistingFileAndThePageOfItsBase) {
    struct Case {
        const char* note;
        const char* files;  // '|'-separated, under Help
        const char* base;
        const char* locale;
        const char* expected;  // file under Help, "::/" and page; "" for none
    };
    const Case cases[] = {
        {"no file", "", "revere", "de-DE", ""},
        {"the locale as given", "revere_de-DE.chm|revere_US.chm", "revere", "de-DE",
         "revere_de-DE.chm::/frontpage.html"},
        {"a code expanded to its locale", "revere_zh-CHT.chm|revere_US.chm", "revere", "tc",
         "revere_zh-CHT.chm::/frontpage.html"},
        {"a locale normalised to its code", "revere_tc.chm|revere_US.chm", "revere", "zh-CHT",
         "revere_tc.chm::/frontpage.html"},
        {"then US", "revere_US.chm|revere.chm", "revere", "fr-FR", "revere_US.chm::/frontpage.html"},
        {"then the bare base", "revere.chm", "revere", "fr-FR", "revere.chm::/frontpage.html"},
        {"the editor's start page", "edit_US.chm", "edit", "fr-FR", "edit_US.chm::/index.htm"},
        {"the other editor's start page", "edit_Zolvak.chm", "edit_Zolvak", "xx", "edit_Zolvak.chm::/index.htm"},
        {"a folder is not a help file", "revere_US.chm\\", "revere", "fr-FR", ""},
    };
    for (const Case& c : cases) {
        TempFolder temp;
        std::string files = c.files;
        for (size_t start = 0; start < files.size();) {
            size_t end = files.find('|', start);
            if (end == std::string::npos) end = files.size();
            const std::string name = files.substr(start, end - start);
            if (name.back() == '\\')
                temp.MakeFolder("Help\\" + name.substr(0, name.size() - 1));
            else
                temp.Write("Help\\" + name, "chm");
            start = end + 1;
        }
        const std::string expected = *c.expected ? temp.path() + "\\Help\\" + c.expected : "";
        EXPECT_STREQ(FindHelpStartPage(c.base, temp.c_str(), c.locale), expected.c_str()) << c.note;
    }
    EXPECT_STREQ(FindHelpStartPage(nullptr, "C:\\", "de-DE"), "");
}

TEST(OpenHelpFile, NothingHappensWithoutAFile) {
    TempFolder temp;
    EXPECT_FALSE(OpenHelpFile("revere", 0, 0, temp.c_str(), "de-DE"));
}

}  // namespace
