#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/TestBytes.h"
#include "text/GString.h"

namespace {

// The invariants every operation keeps.
void ExpectSound(const GString& s) {
    if (s.GetBuffer() == nullptr) {
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_EQ(s.GetCapacity(), 0);
        return;
    }
    EXPECT_LE(s.GetLength(), s.GetCapacity());
    EXPECT_EQ(s.GetBuffer()[s.GetLength()], '\0');
}

TEST(GString, Construction) {
    GString empty;
    EXPECT_EQ(Bytes(empty), "");
    EXPECT_EQ(empty.GetCapacity(), 1);
    GString c('x');
    EXPECT_EQ(Bytes(c), "x");
    EXPECT_EQ(c.GetCapacity(), 1);
    GString text("abc");
    EXPECT_EQ(Bytes(text), "abc");
    EXPECT_EQ(text.GetCapacity(), 3);
    GString none(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.GetBuffer(), nullptr);
    EXPECT_EQ(none.GetLength(), 0);
    GString binary("a\0b\xff", 4);
    EXPECT_EQ(Bytes(binary), std::string("a\0b\xff", 4));
    EXPECT_EQ(binary.GetCapacity(), 4);
    GString bad(nullptr, 5), negative("abc", -1);
    EXPECT_EQ(Bytes(bad), "");
    EXPECT_EQ(bad.GetCapacity(), 0);
    EXPECT_EQ(Bytes(negative), "");
    GString fromPointer(&text), fromNull(static_cast<const GString*>(nullptr));
    EXPECT_EQ(Bytes(fromPointer), "abc");
    EXPECT_EQ(fromNull.GetBuffer(), nullptr);
    for (const GString* s : {&empty, &c, &text, &none, &binary, &bad, &fromPointer}) ExpectSound(*s);

    EXPECT_STREQ(text.GetRuntimeClass()->m_lpszClassName, "GString");
    EXPECT_EQ(text.GetRuntimeClass()->m_pBaseClass, &CObject::classCObject);
    // Null buffers can be built on.
    none.Append("xy");
    EXPECT_EQ(Bytes(none), "xy");
    EXPECT_EQ(none.GetCapacity(), 2);
}

TEST(GString, CopiesOwnTheirBuffer) {
    // Former bug: a copy shared the buffer, so both freed it.
    GString original("settings");
    {
        GString copy(original);
        GString assigned;
        assigned = original;
        EXPECT_NE(copy.GetBuffer(), original.GetBuffer());
        EXPECT_NE(assigned.GetBuffer(), original.GetBuffer());
        copy.ReplaceChar('s', 'S');
        assigned.Append("!");
        EXPECT_EQ(Bytes(copy), "SettingS");
        EXPECT_EQ(Bytes(assigned), "settings!");
    }
    EXPECT_EQ(Bytes(original), "settings");
    original = original;
    EXPECT_EQ(Bytes(original), "settings");
    GString none(static_cast<const char*>(nullptr));
    GString copyOfNone(none);
    EXPECT_EQ(copyOfNone.GetBuffer(), nullptr);
}

TEST(GString, GrowthRule) {
    GString s;
    s.AppendChar('a');
    EXPECT_EQ(s.GetCapacity(), 1);
    s.AppendChar('b');
    EXPECT_EQ(s.GetCapacity(), 130);
    s.Append(std::string(198, 'c').c_str());
    EXPECT_EQ(s.GetLength(), 200);
    EXPECT_EQ(s.GetCapacity(), 328);

    GString d("abc");
    d.Append("d");
    EXPECT_EQ(d.GetCapacity(), 132);

    GString big;
    ASSERT_TRUE(big.Realloc(1000));
    ASSERT_TRUE(big.SetLength(1000));
    EXPECT_EQ(big.GetCapacity(), 1000);
    big.Truncate(800);
    EXPECT_EQ(big.GetCapacity(), 1000);
    big.Truncate(700);
    EXPECT_EQ(big.GetCapacity(), 828);
    big.Truncate(900);  // only shortens
    EXPECT_EQ(big.GetLength(), 700);
    big.Truncate(-1);
    EXPECT_EQ(big.GetLength(), 700);
    ExpectSound(big);
}

TEST(GString, Sizing) {
    GString s("abcdef");
    EXPECT_TRUE(s.Reserve(2));  // raised to the length, already the capacity
    EXPECT_EQ(s.GetCapacity(), 6);
    EXPECT_TRUE(s.Reserve(100));
    EXPECT_EQ(s.GetCapacity(), 100);
    EXPECT_EQ(Bytes(s), "abcdef");
    EXPECT_FALSE(s.SetLength(-1));
    EXPECT_TRUE(s.Realloc(3));  // a block too small cuts the string
    EXPECT_EQ(Bytes(s), "abc");
    ExpectSound(s);
    s.Empty();
    EXPECT_EQ(Bytes(s), "");
    EXPECT_EQ(s.GetCapacity(), 1);
    EXPECT_FALSE(s.Realloc(-1));

    GString detached("abc");
    char* buffer = detached.Detach();
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(detached.GetBuffer(), nullptr);
    EXPECT_EQ(detached.GetLength(), 0);
    free(buffer);
}

TEST(GString, FailedGrowthLeavesNoBuffer) {
    GString s("abc");
    s.AppendChar('d');
    EXPECT_FALSE(s.Resize(INT_MAX - 10));
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetCapacity(), 0);
    // Later calls work again from nothing.
    s.Append("ok");
    EXPECT_EQ(Bytes(s), "ok");
}

TEST(GString, Assigning) {
    GString s("old text");
    EXPECT_EQ(Bytes(s.Assign("new")), "new");
    EXPECT_EQ(Bytes(s.Assign(static_cast<const char*>(nullptr))), "new");
    EXPECT_EQ(Bytes(s.Assign("x\0y", 3)), std::string("x\0y", 3));
    EXPECT_EQ(Bytes(s.Assign(nullptr, 3)), "");
    GString other("other");
    EXPECT_EQ(Bytes(s.Assign(other)), "other");
    EXPECT_EQ(Bytes(s.Assign(static_cast<const GString*>(nullptr))), "other");
    EXPECT_EQ(Bytes(s.AssignChar('q')), "q");
    // A source inside the string itself.
    GString self("abcdef");
    self.Assign(self.GetBuffer() + 2, 3);
    EXPECT_EQ(Bytes(self), "cde");
}

TEST(GString, SetFromCodeList) {
    struct {
        const char* list;
        std::string expected;
    } cases[] = {
        {"65, 66,67;68", "ABC"},
        {"x", std::string(1, '\0')},
        {"", std::string(1, '\0')},
        {"321,-1", "A\xff"},
        {"65,x", std::string("A\0", 2)},
        {"  72 ,73", "H"},  // " ," is not ','
    };
    for (const auto& c : cases) {
        GString s("previous");
        EXPECT_EQ(Bytes(s.SetFromCodeList(c.list)), c.expected) << c.list;
    }
}

TEST(GString, AppendAndInsert) {
    GString s("ab");
    s.Append("cd").Append(static_cast<const char*>(nullptr)).Append("", 0).Append("ef", -1);
    EXPECT_EQ(Bytes(s), "abcd");
    s.Append(s);  // from its own bytes
    EXPECT_EQ(Bytes(s), "abcdabcd");
    GString tail("!");
    s.Append(&tail).Append(static_cast<const GString*>(nullptr));
    EXPECT_EQ(Bytes(s), "abcdabcd!");

    struct {
        const char* start;
        const char* text;
        int pos;
        const char* expected;
    } inserts[] = {
        {"ab", "XY", 99, "abXY"}, {"ab", "XY", 2, "abXY"}, {"ab", "XY", 0, "XYab"},
        {"ab", "XY", 1, "aXYb"},  {"ab", "XY", -1, "ab"},  {"ab", "", 1, "ab"},
    };
    for (const auto& c : inserts) {
        GString t(c.start);
        EXPECT_EQ(Bytes(t.Insert(c.text, static_cast<int>(strlen(c.text)), c.pos)), c.expected);
        GString u(c.start);
        EXPECT_EQ(Bytes(u.Insert(c.text, c.pos)), c.expected);
    }
    GString v("ac");
    EXPECT_EQ(Bytes(v.InsertChar('b', 1)), "abc");
    v.Insert(v.GetBuffer(), 2, 1);  // from its own bytes
    EXPECT_EQ(Bytes(v), "aabbc");

    struct {
        const char* start;
        int pos, count;
        const char* expected;
    } deletes[] = {
        {"abcd", 1, 99, "a"}, {"abcd", 1, 2, "ad"}, {"abcd", 0, 4, ""}, {"abcd", 4, 1, "abcd"},
        {"abcd", -1, 1, "abcd"}, {"abcd", 1, 0, "abcd"},
    };
    for (const auto& c : deletes) {
        GString t(c.start);
        EXPECT_EQ(Bytes(t.Delete(c.pos, c.count)), c.expected) << c.pos << "," << c.count;
        ExpectSound(t);
    }
}

TEST(GString, Access) {
    GString s("abcdef");
    EXPECT_EQ(s.GetAtSafe(0), 'a');
    EXPECT_EQ(s.GetAtSafe(5), 'f');
    EXPECT_EQ(s.GetAtSafe(6), '\0');
    EXPECT_EQ(s.GetAtSafe(-1), '\0');
    EXPECT_EQ(*s.GetAt(2), 'c');
    EXPECT_EQ(s.Length(), 6);
    EXPECT_FALSE(s.IsEmpty());
    EXPECT_TRUE(GString().IsEmpty());
    EXPECT_EQ(s.GetString(), s.GetBuffer());

    struct {
        int size;
        const char* text;
        int count;
    } copies[] = {{3, "ab", 2}, {6, "abcde", 5}, {7, "abcdef", 6}, {100, "abcdef", 6}, {1, "", 0}};
    for (const auto& c : copies) {
        char dst[128];
        memset(dst, 'x', sizeof dst);
        EXPECT_EQ(s.CopyOut(dst, c.size), c.count) << c.size;
        EXPECT_STREQ(dst, c.text) << c.size;
        EXPECT_EQ(dst[c.count + 1], 'x') << c.size;
    }
    // Former bug: a size of 0 or less copied the whole string.
    char small[2] = {'q', 'q'};
    EXPECT_EQ(s.CopyOut(small, 0), 0);
    EXPECT_EQ(s.CopyOut(small, -1), 0);
    EXPECT_EQ(s.CopyBytesOut(small, 0), 0);
    EXPECT_EQ(small[0], 'q');

    char bytes[8];
    memset(bytes, 'x', sizeof bytes);
    EXPECT_EQ(s.CopyBytesOut(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 5), "abcdx");
    EXPECT_EQ(s.CopyBytesOut(bytes, 8), 6);

    EXPECT_TRUE(s.StartsWith("abc"));
    EXPECT_TRUE(s.StartsWith("abcdef"));
    EXPECT_FALSE(s.StartsWith("abcdefg"));
    EXPECT_FALSE(s.StartsWith(""));
    EXPECT_FALSE(s.StartsWith(nullptr));
    EXPECT_TRUE(s.EndsWith("def"));
    EXPECT_FALSE(s.EndsWith("de"));
    EXPECT_FALSE(s.EndsWith(""));
}

TEST(GString, Comparing) {
    struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "abc", 0},
        {"ab", "abc", -1},
        // Former bug: a string that began with the other's bytes compared equal.
        {"abc", "ab", 1},
        {"abc", "", 1},
        {"", "", 0},
        {"abd", "abc", 1},
        {"\xe4", "z", 1},  // unsigned bytes
    };
    for (const auto& c : cases) {
        GString a(c.a), b(c.b);
        EXPECT_EQ(a.Compare(c.b), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(a.Compare(b), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(a.Compare(&b), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(a.Compare(c.b, static_cast<int>(strlen(c.b))), c.sign) << c.a << " / " << c.b;
        bool equal = c.sign == 0;
        EXPECT_EQ(a.Equals(c.b), equal) << c.a << " / " << c.b;
        EXPECT_EQ(a.Equals(b), equal) << c.a << " / " << c.b;
        EXPECT_EQ(a.Equals(&b), equal) << c.a << " / " << c.b;
        EXPECT_EQ(a.Equals(c.b, static_cast<int>(strlen(c.b))), equal) << c.a << " / " << c.b;
    }
    GString binary("a\0b", 3);
    EXPECT_EQ(binary.Compare("a\0c", 3), -1);
    EXPECT_TRUE(binary.Equals("a\0b", 3));
    EXPECT_FALSE(binary.Equals("a"));

    GString s("x"), none(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.Compare(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(s.Compare(static_cast<const GString*>(nullptr)), -1);
    EXPECT_EQ(s.Compare(none), -1);
    EXPECT_FALSE(s.Equals(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(s.Equals(none));
    EXPECT_FALSE(s.Equals(static_cast<const GString*>(nullptr)));
}

TEST(GString, Searching) {
    GString s("abcabc");
    EXPECT_EQ(s.Find("ca"), 2);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find(""), -1);
    EXPECT_EQ(s.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(GString().Find("a"), -1);
    EXPECT_EQ(s.Find("bc", 2, 2), 4);
    EXPECT_EQ(s.Find("bc", 2, 5), -1);
    EXPECT_EQ(s.Find("abc", 3, -4), 0);
    GString pattern("cab");
    EXPECT_EQ(s.Find(&pattern, 0), 2);
    EXPECT_EQ(s.Find(static_cast<const GString*>(nullptr), 0), -1);

    EXPECT_EQ(s.FindChar('c', 1), 1);  // position 2, one after start
    EXPECT_EQ(s.FindChar('a', 1), 2);
    EXPECT_EQ(s.FindChar('a', 4), -1);
    EXPECT_EQ(s.FindChar('a', 6), -1);
    EXPECT_TRUE(s.ContainsChar('c', 5));
    EXPECT_FALSE(s.ContainsChar('a', 4));

    EXPECT_TRUE(s.ContainsAnyOf("xyc"));
    EXPECT_FALSE(s.ContainsAnyOf("xyz"));
    EXPECT_FALSE(s.ContainsAnyOf(""));
    EXPECT_FALSE(s.ContainsAnyOf(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(s.ContainsAnyOf("\0b", 2));
    GString set("zb");
    EXPECT_TRUE(s.ContainsAnyOf(&set));
    EXPECT_FALSE(s.ContainsAnyOf(static_cast<const GString*>(nullptr)));
    GString withNul("a\0b", 3);
    EXPECT_TRUE(withNul.ContainsAnyOf("\0", 1));
}

TEST(GString, Filtering) {
    GString s("a1b2 c3");
    EXPECT_EQ(s.RemoveChar(' '), 6);
    EXPECT_EQ(Bytes(s), "a1b2c3");
    EXPECT_EQ(s.RemoveChars("ab"), 4);
    EXPECT_EQ(Bytes(s), "12c3");
    EXPECT_EQ(s.RemoveChars(static_cast<const char*>(nullptr)), 4);
    EXPECT_EQ(s.RemoveChars(static_cast<const GString*>(nullptr)), 0);
    EXPECT_EQ(Bytes(s), "12c3");
    GString set("3");
    EXPECT_EQ(s.RemoveChars(&set), 3);
    EXPECT_EQ(s.RemoveChars(s.GetBuffer(), 1), 2);  // its own bytes as the set
    EXPECT_EQ(Bytes(s), "2c");

    GString k("a1b2");
    EXPECT_EQ(k.KeepRange('0', '9'), 2);
    EXPECT_EQ(Bytes(k), "12");
    GString high("a\xe4z");
    EXPECT_EQ(high.KeepRange('\x80', 'a'), 2);  // signed: 0xE4 lies below 'a'
    EXPECT_EQ(Bytes(high), "a\xe4");

    GString spaces(" a \t b\r\n");
    EXPECT_EQ(Bytes(spaces.RemoveSpaces()), "ab");
    GString trim("  in side \t\n");
    EXPECT_EQ(Bytes(trim.Trim()), "in side");
    GString blank("   ");
    EXPECT_EQ(Bytes(blank.Trim()), "");
    GString r("a.b.c");
    EXPECT_EQ(Bytes(r.ReplaceChar('.', '\\')), "a\\b\\c");

    int table[256];
    for (int i = 0; i < 256; ++i) table[i] = i;
    table['a'] = 'A';
    table['-'] = -1;
    table[0xFF] = 0x141;  // low 8 bits
    GString m("a-b\xff-a");
    EXPECT_EQ(Bytes(m.MapBytes(table)), "AbAA");
    GString from("a-a-a");
    EXPECT_EQ(Bytes(from.MapBytesFrom(table, 2)), "a-AA");
    ExpectSound(from);
}

TEST(GString, Tabs) {
    struct {
        const char* text;
        int width;
        const char* expected;
    } expand[] = {
        {"\tA", 4, "    A"}, {"ab\tA", 4, "ab  A"}, {"abcd\tA", 4, "abcd    A"},
        {"no tab", 4, "no tab"}, {"a\t\tb", 2, "a   b"}, {"\t", 0, " "},
    };
    for (const auto& c : expand) {
        GString s(c.text);
        s.ExpandTabs(c.width);
        EXPECT_EQ(Bytes(s), c.expected) << c.text;
        ExpectSound(s);
    }
    GString exact("ab\tA");
    exact.ExpandTabs(4);
    EXPECT_EQ(exact.GetCapacity(), 5);

    struct {
        const char* text;
        int width;
        const char* expected;
    } blanks[] = {
        {"a   b", 4, "a\tb"}, {"ab  c", 4, "ab\tc"}, {"ab c", 4, "ab c"},  {"a  ", 4, "a"},
        {"   x", 4, "   x"}, {"    x", 4, "\tx"}, {"a       b", 4, "a\t\tb"}, {"a b", 0, "a b"},
    };
    for (const auto& c : blanks) {
        GString s(c.text);
        s.BlanksToTabs(c.width);
        EXPECT_EQ(Bytes(s), c.expected) << c.text;
        ExpectSound(s);
    }
}

}  // namespace
