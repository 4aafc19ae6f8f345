// The string stand-in: formatting without a size limit, parts, searching,
// trimming and editing, with clamped positions.
#include <gtest/gtest.h>

#include <string>

#include "platform/CString.h"

namespace {

TEST(CStringFormat, MeasuresFirstSoLongResultsAreWhole) {
    std::string big(5000, 'x');
    CString s;
    s.Format("%s-%d-%05.1f", big.c_str(), 42, 3.25);
    // The tail is 9 characters: "-42-" is 4 and %05.1f pads to 5. 3.25 is exact in binary, so
    // 003.2 comes from a tie rounded to the even digit; rounding halves up would give 003.3.
    EXPECT_EQ(s.GetLength(), 5000 + 9);
    EXPECT_EQ(s.Right(9), "-42-003.2");
    s.AppendFormat("[%c%lld]", 'q', 1234567890123LL);
    EXPECT_EQ(s.Right(16), "[q1234567890123]");
    s.Format("%s", "");
    EXPECT_TRUE(s.IsEmpty());
}

TEST(CStringParts, PositionsAndCountsAreClamped) {
    const CString s("abcdef");
    // The calls run while the array is built, and the label names the row that fails. A negative
    // start becomes 0 without shortening the count, so Mid(-3, 2) gives "ab".
    struct Row {
        const char* what;
        CString got;
        const char* expected;
    } rows[] = {
        {"Mid(2)", s.Mid(2), "cdef"},
        {"Mid(2, 2)", s.Mid(2, 2), "cd"},
        {"Mid(-3, 2)", s.Mid(-3, 2), "ab"},
        {"Mid(4, 100)", s.Mid(4, 100), "ef"},
        {"Mid(9)", s.Mid(9), ""},
        {"Mid(1, -1)", s.Mid(1, -1), ""},
        {"Left(3)", s.Left(3), "abc"},
        {"Left(99)", s.Left(99), "abcdef"},
        {"Left(-1)", s.Left(-1), ""},
        {"Right(2)", s.Right(2), "ef"},
        {"Right(99)", s.Right(99), "abcdef"},
        {"SpanIncluding", CString("aabxa").SpanIncluding("ab"), "aab"},
        {"SpanExcluding", CString("key=value").SpanExcluding("=:"), "key"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;
    EXPECT_EQ(s[0], 'a');
    // Index 6 equals the length. It reads as a terminator, and so does an index before the start.
    EXPECT_EQ(s.GetAt(6), '\0');
    EXPECT_EQ(s.GetAt(-1), '\0');
}

TEST(CStringSearch, FirstMatchOrMinusOne) {
    const CString s("a,b,,c");
    // The commas sit at 1, 3 and 4. FindOneOf("cb") gives 2 because b at 2 comes before c at 5:
    // the position in the string decides, not the order of the set.
    struct Row {
        const char* what;
        int got;
        int expected;
    } rows[] = {
        {"Find(',')", s.Find(','), 1},
        {"Find(',', 2)", s.Find(',', 2), 3},
        {"Find(',', 6)", s.Find(',', 6), -1},
        {"Find(',', -1)", s.Find(',', -1), -1},
        {"Find(\",,\")", s.Find(",,"), 3},
        {"Find(\"\")", s.Find(""), 0},
        {"Find(null)", s.Find(static_cast<const char*>(nullptr)), -1},
        {"Find(\"x\")", s.Find("x"), -1},
        {"ReverseFind", s.ReverseFind(','), 4},
        {"FindOneOf", s.FindOneOf("cb"), 2},
        {"FindOneOf(\"\")", s.FindOneOf(""), -1},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;
}

TEST(CStringEdit, TrimReplaceInsertDelete) {
    struct Row {
        const char* what;
        CString got;
        const char* expected;
    } rows[] = {
        {"Trim", CString(" \t a b \r\n").Trim(), "a b"},
        {"Trim all blanks", CString(" \t ").Trim(), ""},
        {"TrimLeft", CString("  a ").TrimLeft(), "a "},
        {"TrimRight", CString("  a ").TrimRight(), "  a"},
        {"Trim(char)", CString("xxaxx").Trim('x'), "a"},
        {"Trim(set)", CString("<[a]>").Trim("<>[]"), "a"},
        {"MakeUpper", CString("aBc-z").MakeUpper(), "ABC-Z"},
        {"MakeLower", CString("AbC-Z").MakeLower(), "abc-z"},
        {"MakeReverse", CString("abc").MakeReverse(), "cba"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;

    CString s("aaa");
    EXPECT_EQ(s.Replace("a", "aa"), 3);  // the new text is not searched again
    EXPECT_EQ(s, "aaaaaa");
    // An empty search text matches nowhere, so the six characters stay for the next line to count.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace('a', 'b'), 6);
    EXPECT_EQ(s.Remove('b'), 6);
    EXPECT_TRUE(s.IsEmpty());

    CString t("ace");
    // The text grows from abce to abcef to >abcef, as 99 is clamped to the end and -5 to the
    // start.
    EXPECT_EQ(t.Insert(1, "b"), 4);
    EXPECT_EQ(t.Insert(99, 'f'), 5);
    EXPECT_EQ(t.Insert(-5, '>'), 6);
    EXPECT_EQ(t, ">abcef");
    EXPECT_EQ(t.Delete(0), 5);
    // Only two characters remain from position 3, so abcef becomes abc; the next start, 7, is past
    // the end and deletes nothing.
    EXPECT_EQ(t.Delete(3, 99), 3);
    EXPECT_EQ(t.Delete(7, 1), 3);
    EXPECT_EQ(t, "abc");
}

TEST(CStringCompare, CaseFoldingIsByteWise) {
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // The first three bytes fold to equal ones, so the longer text is the greater.
    EXPECT_GT(CString("abcd").CompareNoCase("ABC"), 0);
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    EXPECT_NE(CString("abc").Compare("ABC"), 0);
    EXPECT_EQ(CString("x") + "y" + CString("z") + '!', "xyz!");
}

TEST(CStringBuffer, WritesThroughTheBufferAndReleases) {
    CString s("keep");
    char* buffer = s.GetBuffer(16);
    EXPECT_STREQ(buffer, "keep");
    strcpy(buffer, "written here");
    // Without an argument the length is taken from the terminator that strcpy wrote: 12 here,
    // within the 16 asked for.
    s.ReleaseBuffer();
    EXPECT_EQ(s, "written here");
    s.GetBuffer(0);
    // An explicit length cuts the text there, keeping 7 of the 12 characters.
    s.ReleaseBuffer(7);
    EXPECT_EQ(s, "written");
    char* set = s.GetBufferSetLength(3);
    set[0] = 'W';
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, "Wri");
}

}  // namespace
