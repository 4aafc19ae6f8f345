// The code-and-trigger edit in a window: code lists and prefixed texts
// loaded and saved, the validity picture while typing, the modes chosen
// through the menu's commands, the context menu's inserted codes and the
// pictures found through the resource chain.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "config/GIniFile.h"
#include "controls/WEditAscii.h"
#include "platform/Afx.h"
#include "platform/AfxCtrls.h"
#include "support/TestCatalog.h"
#include "system/MessageCatalog.h"
#include "../platform/LayerTestHelpers.h"

namespace {

// With 0 as its number, GetTempFileNameA also creates the empty file, so the name is taken at once
// and the fixture has to delete it.
std::string TempIniPath() {
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "wea", 0, path);
    return path;
}

class EditAscii : public testing::Test {
protected:
    void SetUp() override {
        path = TempIniPath();
        ini = std::make_unique<GIniFile>(path.c_str());
        ini->SetSection("STANDARDSERIAL");
        ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "ascii", WS_POPUP, 0, 0, 300, 120, nullptr, nullptr));
        ShowQuietly(parent.m_hWnd);
        // Nothing tells the edit about this label. It has to find it by position, so the label is
        // created directly before the edit.
        ASSERT_TRUE(label.Create("label", WS_VISIBLE, CRect(5, 5, 60, 25), &parent, 10));
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                  CRect(70, 5, 250, 29), &parent, 11));
        PumpMessages();
    }
    void TearDown() override {
        // The store is destroyed first, so it cannot touch the path again after the deletion.
        ini.reset();
        DeleteFileA(path.c_str());
    }
    std::string Text() {
        CString text;
        edit.GetWindowText(text);
        return text.GetString();
    }
    std::string Stored(const char* key) {
        // GetStringOrKeep leaves the buffer alone when the key is absent, so the marker comes back
        // unchanged; an empty value gives an empty string.
        char value[1024] = "<missing>";
        ini->GetStringOrKeep(key, value, sizeof value);
        return value;
    }
    // Typing: the edit's text replaced as the user would (EN_CHANGE follows).
    void Type(const char* text) {
        edit.SetSel(0, -1);
        edit.ReplaceSel(text, TRUE);
    }
    std::string path;
    std::unique_ptr<GIniFile> ini;
    CWnd parent;
    CStatic label;
    WEditAscii edit;
};

TEST_F(EditAscii, CodeListsRoundTrip) {
    // A stored list has three-digit decimal codes with commas. Printable characters are shown as
    // themselves, so 065 becomes A, and others as a backslash, the number and a closing blank. The
    // backslash itself, 092, is shown as a code because it would otherwise start one.
    struct Row {
        const char* stored;
        const char* shown;
    } rows[] = {
        {"013,010", "\\13 \\10 "},
        {"065,066,013", "AB\\13 "},
        {"092,013", "\\92 \\13 "},  // a backslash reads back as itself
        {"", ""},
    };
    for (const Row& row : rows) {
        ini->SetString("FEED", row.stored);
        edit.LoadCodes(ini.get(), "FEED", false, nullptr, 255);
        EXPECT_EQ(Text(), row.shown) << row.stored;
        EXPECT_EQ(edit.GetMode(), kAsciiModeSequence);
        // Overwritten so that the next check can only pass if Save really writes the key.
        ini->SetString("FEED", "changed");
        edit.Save();
        EXPECT_EQ(Stored("FEED"), row.stored);
    }
    // Typed in the edit's notation, saved as codes.
    Type("\\CR\\LF A B");
    edit.Save();
    // The blank after \LF only closes that code and is not stored, while the one between A and B
    // is a character of its own and becomes 032.
    EXPECT_EQ(Stored("FEED"), "013,010,065,032,066");
}

TEST_F(EditAscii, CodeListDefaultIsStoredForAMissingKey) {
    edit.LoadCodes(ini.get(), "ENDFEED", false, "013", 255);
    EXPECT_EQ(Text(), "\\13 ");
    // The default goes into the store during loading, before any Save.
    EXPECT_EQ(Stored("ENDFEED"), "013");
    edit.LoadCodes(nullptr, "OTHER", false, "010", 255);  // nothing without a store
    EXPECT_EQ(Text(), "\\13 ");
}

TEST_F(EditAscii, PrefixedTextsByModeSet) {
    // The digit before the colon is the mode: 0 for a set, 1 for a sequence, 2 for a regular
    // expression. Mode set 1 offers no choice, so there 2:abc is read whole as the text.
    struct Row {
        const char* stored;
        int modeSet;
        // Takes the set mode out of the offer: 0:abc then loads as a sequence and is saved as
        // 1:abc, so this row does not come back as stored.
        bool withoutSet;
        const char* shown;
        int mode;
        int bitmap;
        const char* saved = nullptr;  // null: as stored
    } rows[] = {
        {"2:[0-9]+", 4, false, "[0-9]+", kAsciiModeRegex, kBitmapRegexValid},
        {"2:abc", 1, false, "2:abc", kAsciiModeSequence, kNoBitmap},
        {"0:abc", 4, false, "abc", kAsciiModeSet, kBitmapCharSet},
        {"0:abc", 4, true, "abc", kAsciiModeSequence, kBitmapSequence, "1:abc"},
        {"1:x", 2, false, "x", kAsciiModeSequence, kBitmapSequence},
        {"2:", 3, false, "", kAsciiModeRegex, kBitmapRegexValid},  // empty counts as valid
        {"2:[0-9", 4, false, "[0-9", kAsciiModeRegex, kBitmapRegexInvalid},
    };
    for (const Row& row : rows) {
        ini->SetString("TRIGGER", row.stored);
        edit.Load(ini.get(), "TRIGGER", row.modeSet, nullptr, 255, row.withoutSet);
        EXPECT_EQ(Text(), row.shown) << row.stored;
        EXPECT_EQ(edit.GetMode(), row.mode) << row.stored;
        EXPECT_EQ(edit.GetShownBitmap(), row.bitmap) << row.stored;
        // A picture handle must exist exactly when a picture is meant to be shown.
        EXPECT_EQ(edit.GetBitmap() != nullptr, row.bitmap != kNoBitmap) << row.stored;
        // Saved back as it was read.
        ini->SetString("TRIGGER", "changed");
        edit.Save();
        EXPECT_EQ(Stored("TRIGGER"), row.saved ? row.saved : row.stored) << row.stored;
    }
}

TEST_F(EditAscii, TypingSwitchesTheValidityPicture) {
    ini->SetString("TRIGGER", "2:[0-9]+");
    edit.Load(ini.get(), "TRIGGER", 4, nullptr, 255, false);
    EXPECT_TRUE(edit.IsRegexValid());
    // The picture has to follow each change of the text, with no Save or reload between.
    Type("[0-9");
    EXPECT_FALSE(edit.IsRegexValid());
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapRegexInvalid);
    Type("");
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapRegexValid);
    // Former bug: after an empty text the same invalid expression again
    // kept the valid picture.
    Type("[0-9");
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapRegexInvalid);
    Type("[0-9]");
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapRegexValid);
}

TEST_F(EditAscii, ModeChosenThroughTheMenuCommands) {
    ini->SetString("TRIGGER", "1:a b");
    edit.Load(ini.get(), "TRIGGER", 4, nullptr, 255, false);
    // Selects the blank in the middle, so the checks below can tell whether changing the mode
    // keeps the selection.
    edit.SetSel(1, 2);
    edit.OnModeCommand(kModeCommandRegex);
    EXPECT_EQ(edit.GetMode(), kAsciiModeRegex);
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapRegexValid);
    int start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(GetFocus(), edit.m_hWnd);
    edit.Save();
    // In regex mode the blank is saved as the code \SPC with its own closing blank.
    EXPECT_EQ(Stored("TRIGGER"), "2:a\\SPC b");

    edit.OnModeCommand(kModeCommandSet);
    EXPECT_EQ(edit.GetMode(), kAsciiModeSet);
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapCharSet);
    edit.Save();
    // After the change to a set only the letters are left; the blank is no longer part of the
    // value.
    EXPECT_EQ(Stored("TRIGGER"), "0:ab");

    // Without the set mode its command does nothing.
    edit.Load(ini.get(), "TRIGGER", 4, nullptr, 255, true);
    EXPECT_EQ(edit.GetMode(), kAsciiModeSequence);
    edit.OnModeCommand(kModeCommandSet);
    EXPECT_EQ(edit.GetMode(), kAsciiModeSequence);

    // Set 2 offers set and sequence; set 1 nothing to choose.
    edit.SetValue("0:xy", 2, "", 255, false);
    edit.OnModeCommand(kModeCommandSequence);
    EXPECT_EQ(edit.GetMode(), kAsciiModeSequence);
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapSequence);
    edit.SetValue("xy", 1, "", 255, false);
    edit.OnModeCommand(kModeCommandRegex);
    EXPECT_EQ(edit.GetMode(), kAsciiModeSequence);
}

TEST_F(EditAscii, ContextCommandsInsertCodesAndEdit) {
    edit.SetValue("", 1, "", 255, false);
    // The command number is the base plus the character code, so 0 inserts \NUL and 9 inserts \HT.
    // One blank closes the pair, since the second backslash already ends the first code.
    edit.OnContextCommand(kContextCodeBase + 0);
    edit.OnContextCommand(kContextCodeBase + 9);
    EXPECT_EQ(Text(), "\\NUL\\HT ");
    edit.OnContextCommand(kContextSelectAll);
    edit.OnContextCommand(kContextDelete);
    EXPECT_EQ(Text(), "");
    // One undo brings back the whole deleted text, so the deletion is a single step.
    edit.OnContextCommand(kContextUndo);
    EXPECT_EQ(Text(), "\\NUL\\HT ");
    EXPECT_EQ(GetFocus(), edit.m_hWnd);
}

TEST_F(EditAscii, PlainTextReadsBackAsItself) {
    // Under mode set 5 the text is taken literally: \CR stays three characters and is not turned
    // into code 13.
    edit.SetValue("plain text \\CR", 5, "", 255, false);
    EXPECT_EQ(edit.GetMode(), kAsciiModePlain);
    EXPECT_EQ(edit.GetShownBitmap(), kNoBitmap);
    EXPECT_EQ(std::string(edit.GetValueText()), "plain text \\CR");
    // Chosen without a stored text, plain text edits as a sequence, and the
    // value is still stored whole, without a mode prefix.
    edit.SetModeSet(5, false);
    EXPECT_EQ(edit.GetMode(), kAsciiModeSequence);
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapSequence);
    EXPECT_EQ(std::string(edit.GetValueText()), "plain text \\CR");
    // An empty value gives way to the default passed with it.
    edit.SetValue("", 5, "fallback", 255, false);
    EXPECT_EQ(Text(), "fallback");
}

TEST_F(EditAscii, GetBytesKeepsToTheBufferGiven) {
    edit.SetValue("abcdef", 1, "", 255, false);
    // The limit of 3 does not count the closing zero: a, b and c fill the first three bytes and
    // the zero goes to buffer[3]. A caller therefore needs one byte more than the limit. The 0xEE
    // left in buffer[4] shows that writing stops there.
    unsigned char buffer[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(edit.GetBytes(buffer, 3, false), 3);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], 0xEE);
}

TEST_F(EditAscii, PicturesComeThroughTheResourceChain) {
    // This program plays the host and carries the pictures: found in it.
    HINSTANCE found = AfxFindResourceHandle(MAKEINTRESOURCEA(kBitmapRegexInvalid), reinterpret_cast<LPCSTR>(RT_BITMAP));
    EXPECT_EQ(found, GetModuleHandleA(nullptr));
    // A lone opening parenthesis is no valid expression, so this selects the picture looked up
    // above.
    edit.SetValue("2:(", 4, "", 255, false);
    ASSERT_NE(edit.GetBitmap(), nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectA(edit.GetBitmap(), sizeof info, &info));
    EXPECT_GT(info.bmWidth, 0);
    // The button is sized from the picture, so its width follows when the bitmap has another one.
    EXPECT_EQ(edit.GetButtonRect().Width(), SECDropEdit::ButtonWidth(info.bmWidth));
    // The same id asked again changes nothing.
    HBITMAP shown = edit.GetBitmap();
    edit.SetButtonBitmap(kBitmapRegexInvalid);
    EXPECT_EQ(edit.GetBitmap(), shown);
    edit.SetButtonBitmap(kNoBitmap);
    EXPECT_EQ(edit.GetBitmap(), nullptr);
}

TEST_F(EditAscii, SwitchingPicturesLeavesNothingBehind) {
    edit.SetButtonBitmap(kBitmapCharSet);  // the first round loads what stays
    edit.SetButtonBitmap(kBitmapSequence);
    const int before = CountGdiObjects();
    // Each round ends on the picture shown when the count was taken, so both counts include the
    // same one and any difference is a leak.
    for (int round = 0; round < 100; ++round) {
        edit.SetButtonBitmap(kBitmapRegexValid);
        edit.SetButtonBitmap(kBitmapRegexInvalid);
        edit.SetButtonBitmap(kNoBitmap);
        edit.SetButtonBitmap(kBitmapSequence);
    }
    EXPECT_EQ(CountGdiObjects(), before);
}

TEST_F(EditAscii, ModeFromAPrefixCharacter) {
    edit.SetValue("abc", 4, "", 255, false);
    edit.SetModeFromPrefix("2:x");
    EXPECT_EQ(edit.GetMode(), kAsciiModeRegex);
    // Only the first character matters; the colon and the text may be missing.
    edit.SetModeFromPrefix("0");
    EXPECT_EQ(edit.GetMode(), kAsciiModeSet);
    edit.SetModeFromPrefix("3:x");  // not a mode one can choose
    EXPECT_EQ(edit.GetMode(), kAsciiModeSet);
    // Mode set 3 moves the edit from the set to the regular expression, and abc, being a valid
    // one, gets the valid picture.
    edit.SetModeSet(3, false);
    EXPECT_EQ(edit.GetMode(), kAsciiModeRegex);
    EXPECT_EQ(edit.GetShownBitmap(), kBitmapRegexValid);
}

TEST_F(EditAscii, LabelTextAndEnabledState) {
    // Supplies the message texts for this test, among them the word Error expected below.
    TestCatalog catalog;
    edit.SetLabelText(kMsgErrorCaption);
    CString text;
    label.GetWindowText(text);
    EXPECT_STREQ(text, "Error");
    edit.EnableWindow(FALSE);
    // The label goes grey along with the edit, although only the edit was disabled.
    EXPECT_FALSE(label.IsWindowEnabled());
}

TEST_F(EditAscii, ResetBindingForgetsTheKey) {
    ini->SetString("TRIGGER", "2:x");
    edit.Load(ini.get(), "TRIGGER", 4, nullptr, 255, false);
    edit.ResetBinding();
    EXPECT_EQ(edit.GetMode(), kAsciiModeSequence);
    EXPECT_EQ(edit.GetModeSet(), kModeSetSequence);
    // Written after the reset: if the edit still knew its key, Save would replace this text.
    ini->SetString("TRIGGER", "kept");
    edit.Save();
    EXPECT_EQ(Stored("TRIGGER"), "kept");
}

}  // namespace
