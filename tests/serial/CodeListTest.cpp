#include <gtest/gtest.h>

#include "support/CodeListText.h"

#include <cstring>
#include <string>
#include <vector>

#include "controls/EditAsciiRules.h"
#include "serial/CodeList.h"
#include "text/CharCodes.h"

namespace {


TEST(CodeList, ParseCodeList) {
    struct Row {
        std::string text;
        std::vector<int> codes;
    } rows[] = {
        {"13,10", {13, 10}},
        {"013,010", {13, 10}},
        {" 13 , 10 ", {13, 10}},
        {"13,,10", {13, 10}},
        {",13,10,", {13, 10}},
        {"66x,x", {66, 0}},  // a piece that is no number gives 0
        {" ,13", {0, 13}},   // a blank piece is not empty
        {"", {}},
        // Former bug: a code that does not fit a byte kept its low 8 bits
        // (of the saturated number): they are held to 0..255.
        {"300", {255}},
        {"256,511", {255, 255}},
        {"-1,+65", {0, 65}},
        {"4294967296,256,1000", {255, 255, 255}},
        {"99999999999999999999", {255}},
        {",,,", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("\"" + row.text + "\"");
        CodeList list = ParseCodeList(row.text.c_str());
        EXPECT_EQ(Codes(list), row.codes);
        EXPECT_EQ(list.IsSet(), !row.codes.empty());
        if (list.IsSet())
            EXPECT_EQ(list.bytes()[list.count()], 0) << "a trailing 0, not counted";
        else
            EXPECT_EQ(list.bytes(), nullptr);
    }
}

// What the setup shows of a code list (the pages' texts and the code edit)
// is what the transfer sends: one table feeds all three readers.
TEST(CodeList, ShownAsItIsSent) {
    const char* const rows[] = {
        "13,10", "013,010,065", " 13 , 10 ", "0,255", "+65", "092,049",
        // Former bug: shown as \429 \496 \729 \6 \256 d\0, sent as 255, 0, 232.
        "4294967296,256,1000",
        "99999999999999999999", "300", "-1", "-4294967296,7",
    };
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        const std::vector<int> sent = Codes(ParseCodeList(row));
        EXPECT_EQ(CodeListCodes(row), sent);

        char list[1024], text[1024], back[1024];
        strcpy(list, row);
        CodesToText(list, text);
        TextToCodeList(back, text);
        EXPECT_EQ(Codes(ParseCodeList(back)), sent) << "a page shows " << text;

        const std::string edit = CodeListToEditText(row);
        unsigned char bytes[256];
        const int n = EditTextToBytes(edit.c_str(), kAsciiModeSequence, false, bytes, 255);
        EXPECT_EQ(std::vector<int>(bytes, bytes + n), sent) << "the code edit shows " << edit;
    }
}

TEST(CodeList, AtMost1022Codes) {
    CodeList list = ParseCodeList(Repeat("065", 1100).c_str());
    EXPECT_EQ(list.count(), CodeList::kMaxCodes);
    EXPECT_EQ(list.bytes()[1021], 65);
    EXPECT_EQ(list.bytes()[1022], 0);
    EXPECT_FALSE(ParseCodeList(nullptr).IsSet());
}

TEST(CodeList, ContainsAndMove) {
    CodeList list = ParseCodeList("9,32");
    EXPECT_TRUE(list.Contains(32));
    EXPECT_FALSE(list.Contains(0)) << "the trailing 0 is not part of the list";
    CodeList moved = std::move(list);
    EXPECT_EQ(Codes(moved), (std::vector<int>{9, 32}));
    EXPECT_FALSE(CodeList().Contains(0));
}

}  // namespace
