// Text triggers: the four kinds, definitions as the settings hold them,
// comment skipping, the cutting and removing operations, and triggers read
// back from a settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IniTestFiles.h"
#include "config/GIniFile.h"
#include "config/GTrigger.h"
#include "support/TestBytes.h"
#include "text/GString.h"
#include "text/regex/Regex.h"

using namespace initest;

namespace {

// What one call of Find gave back. A length of 0 stands for no match, so the offset means
// something only when the length is above 0.
struct FindResult {
    int length;
    int offset;
};

// Runs Find over the whole string, counted by size() and not up to a NUL, so texts with NUL bytes
// are searched to their end. The offset starts at -1, a value Find does not give for these texts:
// a row that expects offset 0 after no match therefore also proves that Find wrote it.
FindResult FindIn(GTrigger& t, const std::string& text) {
    FindResult r{0, -1};
    r.length = t.Find(text.data(), static_cast<int>(text.size()), &r.offset);
    return r;
}

// ---- Definition texts -----------------------------------------------------------

struct DefinitionCase {
    const char* definition;
    // Passed on as the second argument of SetFromDefinition. It matters for the expression
    // prefixes: "5:x+" gives TRIGGER_REGEX with false and TRIGGER_REGEX_MARKED with true, while
    // "0:\\CR\\LF" stays a set although the flag is true.
    bool marked;
    bool usable;
    int kind;
    // A std::string because some expected patterns hold a NUL; those rows give the length, since
    // building from a plain literal would stop at that byte.
    std::string pattern;  // the pattern text after a successful Set
};

TEST(TriggerDefinition, PrefixKindsBlanksAndEscapes) {
    const std::vector<DefinitionCase> cases = {
        // Sets: blanks dropped
        {"0:abc", false, true, TRIGGER_CHARSET, "abc"},
        {"0:a b c", false, true, TRIGGER_CHARSET, "abc"},
        {"0:\\CR\\LF", true, true, TRIGGER_CHARSET, "\r\n"},
        // Sequences: "1:" keeps blanks, no prefix drops them
        {"1:a b", false, true, TRIGGER_SEQUENCE, "a b"},
        {"1:M30 ", false, true, TRIGGER_SEQUENCE, "M30 "},
        {"a b", false, true, TRIGGER_SEQUENCE, "ab"},
        {"\\CR\\LF", false, true, TRIGGER_SEQUENCE, "\r\n"},
        {"x:abc", false, true, TRIGGER_SEQUENCE, "x:abc"},  // not a digit: no prefix
        {"0", false, true, TRIGGER_SEQUENCE, "0"},          // no ':' after the digit
        {"00:a", false, true, TRIGGER_SEQUENCE, "00:a"},
        // Expressions: "2:" to "9:", marked only when asked
        {"5:x+", false, true, TRIGGER_REGEX, "x+"},
        {"5:x+", true, true, TRIGGER_REGEX_MARKED, "x+"},
        {"2:N<[0-9]+>", true, true, TRIGGER_REGEX_MARKED, "N<[0-9]+>"},
        {"9:a b", false, true, TRIGGER_REGEX, "ab"},
        {"9:a\\SPC b", false, true, TRIGGER_REGEX, "a b"},
        // A NUL written as an escape keeps the bytes after it; the blank after
        // a name escape only separates it (the writers put it there)
        {"1:a\\NUL b", false, true, TRIGGER_SEQUENCE, std::string("a\0b", 3)},
        {"3:a\\NUL b+", false, true, TRIGGER_REGEX, std::string("a\0b+", 4)},
    };
    for (const auto& c : cases) {
        GTrigger t;
        std::string row = std::string(c.definition) + (c.marked ? " marked" : "");
        EXPECT_EQ(t.SetFromDefinition(c.definition, c.marked), c.usable) << row;
        EXPECT_EQ(t.GetKind(), c.kind) << row;
        EXPECT_EQ(Shown(Bytes(t.GetPatternConst())), Shown(c.pattern)) << row;
        EXPECT_EQ(t.IsRegex(), c.kind == TRIGGER_REGEX || c.kind == TRIGGER_REGEX_MARKED) << row;
    }
}

// The pattern is the three characters a, NUL, b with "+" on the last. "xa\0bb" holds that run,
// "xabb" lacks the NUL between a and b, and "xa\0" ends before the b that "+" needs at least once.
// The lengths 5 and 3 are passed by hand because strlen would stop at the NUL.
TEST(TriggerDefinition, ANulInAnExpressionIsPartOfIt) {
    GTrigger test;
    ASSERT_TRUE(test.SetFromDefinition("3:a\\NUL b+", false));
    EXPECT_TRUE(test.Contains(std::string("xa\0bb", 5).data(), 5));
    EXPECT_FALSE(test.Contains("xabb", 4));
    EXPECT_FALSE(test.Contains(std::string("xa\0", 3).data(), 3));

    GTrigger marked;
    ASSERT_TRUE(marked.SetFromDefinition("4:z<a\\NUL b>", true));
    // The z of the pattern must stand directly before the a, so the whole match starts at offset 2
    // of "zzza\0b". The marked group begins one byte later, at 3, and covers a, NUL and b, hence
    // length 3.
    FindResult r = FindIn(marked, std::string("zzza\0b", 6));
    EXPECT_EQ(r.length, 3);
    EXPECT_EQ(r.offset, 3);
}

struct BadDefinitionCase {
    const char* definition;
    // The code that GetLastResult must give afterwards: 0 when the definition is refused before
    // any compile, otherwise the error of the failed compile.
    int lastResult;
    const char* why;
};

TEST(TriggerDefinition, UnusableDefinitionsLeaveTheTriggerUnset) {
    const std::vector<BadDefinitionCase> cases = {
        {"", 0, "no bytes"},
        {"1:", 0, "only a prefix"},
        {"0:   ", 0, "blanks are dropped outside 1:"},
        {"3:a(", rx::REG_EPAREN, "the expression does not compile"},
        {"4:<a", rx::REG_EPAREN, "a marked group that never closes"},
        {"2:*a", rx::REG_BADRPT, "a repetition without an operand"},
    };
    for (const auto& c : cases) {
        // Starts from a usable trigger, so the checks below show that a refused definition also
        // removes the old pattern. If it stayed, Find would still return 3 for "abc".
        GTrigger t("abc", TRIGGER_SEQUENCE);
        EXPECT_FALSE(t.SetFromDefinition(c.definition, true)) << c.why;
        EXPECT_FALSE(t.IsSet()) << c.why;
        EXPECT_EQ(t.GetLastResult(), c.lastResult) << c.why;
        // The null offset pointer is allowed: the position is an optional output of Find.
        EXPECT_EQ(t.Find("abc", 3, nullptr), 0) << c.why;
    }
    GTrigger t("abc", TRIGGER_SEQUENCE);
    EXPECT_FALSE(t.SetFromDefinition(nullptr, false));
    EXPECT_FALSE(t.IsSet());
}

TEST(TriggerDefinition, LongDefinitionsAreCutTo1024Characters) {
    // The definition has 1102 characters. The cut is made on the whole text with its prefix, so
    // 1024 - 2 = 1022 pattern characters are left.
    std::string text = "1:" + std::string(1100, 'x');
    GTrigger t;
    ASSERT_TRUE(t.SetFromDefinition(text.c_str(), false));
    EXPECT_EQ(t.GetPatternConst().GetLength(), 1022);  // 1024 less the prefix

    // Without a prefix every one of the 1024 characters counts.
    std::string plain(2000, 'y');
    ASSERT_TRUE(t.SetFromDefinition(plain.c_str(), false));
    EXPECT_EQ(t.GetPatternConst().GetLength(), 1024);
}

// ---- Setting directly -----------------------------------------------------------

TEST(TriggerSet, EveryFormOfPatternTakesItsBytes) {
    // The explicit length keeps all three bytes; the same literal given as a C string would be
    // just "a", which is what fromText below shows.
    const std::string bytes("a\0b", 3);
    GString g(bytes.data(), 3);
    GTrigger fromBytes(bytes.data(), 3, TRIGGER_SEQUENCE);
    GTrigger fromStd(bytes, TRIGGER_SEQUENCE);
    GTrigger fromGString(g, TRIGGER_SEQUENCE);
    GTrigger fromText("a", TRIGGER_SEQUENCE);  // a C string ends at its NUL
    for (GTrigger* t : {&fromBytes, &fromStd, &fromGString}) {
        EXPECT_EQ(t->GetKind(), TRIGGER_SEQUENCE);
        EXPECT_EQ(Bytes(t->GetPatternConst()), bytes);
        // The text has a lone x before the pattern, so the match is at offset 1 and its length 3
        // proves that the comparison went on past the NUL.
        FindResult r = FindIn(*t, std::string("xa\0b", 4));
        EXPECT_EQ(r.length, 3);
        EXPECT_EQ(r.offset, 1);
    }
    EXPECT_EQ(Bytes(fromText.GetPatternConst()), "a");
}

TEST(TriggerSet, NoBytesOrAnUnknownKindGiveAnUnsetTrigger) {
    GTrigger t;
    EXPECT_FALSE(t.IsSet());
    EXPECT_EQ(t.GetKind(), 0);
    // The cast picks the C string form of Set. A bare nullptr would not say which of the pattern
    // forms is meant.
    EXPECT_FALSE(t.Set(static_cast<const char*>(nullptr), TRIGGER_SEQUENCE));
    EXPECT_FALSE(t.Set("abc", 0, TRIGGER_SEQUENCE));
    EXPECT_FALSE(t.Set("abc", -3, TRIGGER_SEQUENCE));
    EXPECT_FALSE(t.Set("", TRIGGER_CHARSET));
    // Values that are not one of the four kinds. The pattern itself would be fine, and no compile
    // takes place, so the last result stays 0.
    for (int kind : {0, 5, -1}) {
        EXPECT_FALSE(t.Set("abc", kind)) << kind;
        EXPECT_FALSE(t.IsSet()) << kind;
        EXPECT_EQ(t.GetLastResult(), 0) << kind;
    }
    // A trigger that was set before is cleared by a failing Set.
    ASSERT_TRUE(t.Set("abc", TRIGGER_SEQUENCE));
    // An opened group without its end fails to compile. The error code outlives the clearing, so a
    // caller can still ask why the trigger is unset.
    EXPECT_FALSE(t.Set("(", TRIGGER_REGEX));
    EXPECT_FALSE(t.IsSet());
    EXPECT_EQ(t.GetLastResult(), rx::REG_EPAREN);
    EXPECT_TRUE(t.GetPatternConst().IsEmpty());
}

// The argument comes from the trigger that is being set, so Set must not lose those bytes when it
// drops its old state. The second Set changes the kind as well: as a sequence, "<", "[" and "+"
// are ordinary characters, and the text "x N<[0-9]+>" matches literally at offset 2.
TEST(TriggerSet, ItsOwnPatternTextCanBeSetAgain) {
    GTrigger t("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    ASSERT_TRUE(t.Set(t.GetPatternConst(), TRIGGER_REGEX_MARKED));
    FindResult r = FindIn(t, "G1 N42");
    EXPECT_EQ(r.length, 2);
    EXPECT_EQ(r.offset, 4);
    ASSERT_TRUE(t.Set(t.GetPatternConst(), TRIGGER_SEQUENCE));
    EXPECT_EQ(FindIn(t, "x N<[0-9]+>").offset, 2);
}

// ---- Finding, without comment skipping --------------------------------------------

struct FindCase {
    int kind;
    std::string pattern;
    std::string text;
    int length;  // 0: no match
    int offset;
};

// Checks Find and Contains against the same row and expects them to agree. That holds for sets,
// sequences and marked expressions whose group matched some bytes. Cases where Contains is true
// while Find returns 0 need a test of their own and would fail here.
void RunFindCases(const std::vector<FindCase>& cases, bool skip) {
    for (const auto& c : cases) {
        GTrigger t;
        // The characters are set before the pattern, so these rows also rely on Set leaving them
        // alone. With skip false nothing is called, which makes the unskipped rows depend on a new
        // trigger having skipping off.
        if (skip) t.SetCommentChars('(', ')', '/');
        // A failing ASSERT returns from this helper, so the rows after it are not run.
        ASSERT_TRUE(t.Set(c.pattern, c.kind)) << c.pattern;
        FindResult r = FindIn(t, c.text);
        std::string row = "kind " + std::to_string(c.kind) + " " + Shown(c.pattern) + " in " + Shown(c.text);
        EXPECT_EQ(r.length, c.length) << row;
        EXPECT_EQ(r.offset, c.offset) << row;
        EXPECT_EQ(t.Contains(c.text.data(), static_cast<int>(c.text.size())), c.length > 0) << row;
    }
}

// For a set without skipping, the first member of the set that occurs anywhere wins: "ab" in "ba"
// looks for a first and finds it at offset 1, although b stands at 0. In "N10 M3 M30" the sequence
// M30 gets past the near match "M3 " at 4 and is found at 7. For a marked expression both results
// describe the group: "N<[0-9]+>" in "G01 N123 X5" matches from 4, but gives offset 5 and length
// 3.
TEST(TriggerFind, EachKindWithoutSkipping) {
    RunFindCases(
        {
            // Sets: the set's order decides
            {TRIGGER_CHARSET, "ab", "ba", 1, 1},
            {TRIGGER_CHARSET, "ba", "ba", 1, 0},
            {TRIGGER_CHARSET, "xyz", "abc", 0, 0},
            {TRIGGER_CHARSET, "%", "(%)", 1, 1},
            {TRIGGER_CHARSET, std::string("\0", 1), std::string("ab\0", 3), 1, 2},
            // Sequences
            {TRIGGER_SEQUENCE, "ab", "xxabab", 2, 2},
            {TRIGGER_SEQUENCE, "ab", "ab", 2, 0},
            {TRIGGER_SEQUENCE, "ab", "xa", 0, 0},
            {TRIGGER_SEQUENCE, "abc", "ab", 0, 0},
            {TRIGGER_SEQUENCE, "M30", "N10 M3 M30", 3, 7},
            {TRIGGER_SEQUENCE, std::string("\r\0", 2), std::string("a\r\r\0b", 5), 2, 2},
            // Marked expressions: the position of the group, not of the whole match
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "G01 N123 X5", 3, 5},
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "G01 X5", 0, 0},
            {TRIGGER_REGEX_MARKED, "<<a>b>", "xab", 2, 1},     // equal starts: the first "<" wins
            {TRIGGER_REGEX_MARKED, "<x>?<y>", "y", 1, 0},      // the first group took no part
            {TRIGGER_REGEX_MARKED, "(<a>|b)<c>", "bc", 1, 1},
            {TRIGGER_REGEX_MARKED, "a(b)<c>", "abc", 1, 2},    // a plain group before the mark
            // Newline-sensitive: "^" after a newline, "." stops at one
            {TRIGGER_REGEX_MARKED, "^<G[0-9]+>", "X G1\nG02", 3, 5},
            {TRIGGER_REGEX_MARKED, "<a.b>", "a\nb acb", 3, 4},
            // The range holds NUL bytes: nothing stops at them
            {TRIGGER_REGEX_MARKED, "<b+>", std::string("a\0bb", 4), 2, 2},
        },
        false);
}

// A length of 0 from Find does not prove that the expression failed. In these rows the expression
// does match, as Contains confirms, but there is no non-empty marked group to give a position for.
// Code that only wants a yes or no has to use Contains.
TEST(TriggerFind, MarkedMatchesWithoutAUsableGroupAreNoFind) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"<x>|y", "y", "no marked group took part"},
        {"N<[0-9]*>", "NX", "the marked group is empty"},
        {"x+", "axx", "the expression has no marked group"},
    };
    for (const auto& c : cases) {
        GTrigger t(c.pattern, TRIGGER_REGEX_MARKED);
        FindResult r = FindIn(t, c.text);
        EXPECT_EQ(r.length, 0) << c.why;
        EXPECT_EQ(r.offset, 0) << c.why;
        EXPECT_TRUE(t.Contains(c.text, static_cast<int>(strlen(c.text)))) << c.why;
    }
}

// An unmarked expression gives no position, so Find returns 0 even for a text that matches.
// GetLastResult tells about the latest search, which is why each check of it directly follows its
// own Contains call: 0 after the match in "axxb", REG_NOMATCH after "ab".
TEST(TriggerFind, ExpressionsWithoutPositionsOnlyTest) {
    GTrigger t("x+", TRIGGER_REGEX);
    ASSERT_TRUE(t.IsSet());
    FindResult r = FindIn(t, "axxb");
    EXPECT_EQ(r.length, 0);
    EXPECT_EQ(r.offset, 0);
    EXPECT_TRUE(t.Contains("axxb", 4));
    EXPECT_EQ(t.GetLastResult(), 0);
    EXPECT_FALSE(t.Contains("ab", 2));
    EXPECT_EQ(t.GetLastResult(), rx::REG_NOMATCH);
    EXPECT_TRUE(t.RegexMatches("xx", 2));
    EXPECT_EQ(t.GetFirstMark(&r.offset), 0);
    // Comments do not apply: the match has no position.
    t.SetCommentChars('(', ')', '/');
    // The stop character comes first and the x is inside an open comment, yet the answer is true.
    EXPECT_TRUE(t.Contains("/(x", 3));
}

TEST(TriggerFind, UnsetTriggersAndEmptyInputsFindNothing) {
    GTrigger unset;
    char text[] = "abc";
    // A value that Find has to overwrite: an unset trigger still stores 0 as the offset.
    int out = 7;
    EXPECT_EQ(unset.Find(text, 3, &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_FALSE(unset.Contains(text, 3));
    EXPECT_FALSE(unset.RegexMatches(text, 3));
    // Without a pattern there is nowhere to cut, so these three calls give back the full length of
    // 3, and the text is checked to be unchanged below.
    EXPECT_EQ(unset.SplitOffset(text, 3, true, nullptr), 3);
    EXPECT_EQ(unset.RemoveUpTo(text, 3, false, nullptr), 3);
    EXPECT_EQ(unset.RemoveAll(text, 3), 3);
    EXPECT_FALSE(unset.CompareMatches("a", "a"));
    EXPECT_STREQ(text, "abc");

    for (int kind : {TRIGGER_CHARSET, TRIGGER_SEQUENCE, TRIGGER_REGEX, TRIGGER_REGEX_MARKED}) {
        // This pattern can be set under all four kinds. As a marked expression it can match an
        // empty run, so the refusal of length 0 below must come from the check of the input and
        // not from a failed search.
        GTrigger t("<a*>", kind);
        ASSERT_TRUE(t.IsSet()) << kind;
        EXPECT_EQ(t.Find(nullptr, 3, &out), 0) << kind;
        EXPECT_EQ(t.Find(text, 0, &out), 0) << kind;
        EXPECT_FALSE(t.Contains(nullptr, 3)) << kind;
        EXPECT_FALSE(t.Contains(text, 0)) << kind;
        EXPECT_EQ(t.RemoveAll(nullptr, 3), 0) << kind;
        EXPECT_EQ(t.RemoveAll(text, 0), 0) << kind;
    }
}

// ---- Comment skipping ---------------------------------------------------------------

TEST(TriggerComments, DefaultCharactersWithSkippingOn) {
    // With skipping on, a set takes the first member in text order, so "ab" in "ba" is now at 0
    // instead of 1. A marked expression is searched first and its position tested afterwards: in
    // "(N1)N2" the group at 2 lies in a comment, the search goes on after the ")" at 3 and gives
    // 5. Comments do not nest: in "(a(N1)N2" the ")" at 5 closes the comment opened at 0, so the 2
    // at offset 7 is found.
    RunFindCases(
        {
            // Sequences
            {TRIGGER_SEQUENCE, "X", "(X)X", 1, 3},
            {TRIGGER_SEQUENCE, "X", "/X", 0, 0},
            {TRIGGER_SEQUENCE, "X", "(X", 0, 0},        // the comment is never closed
            {TRIGGER_SEQUENCE, "X", "X/X", 1, 0},
            {TRIGGER_SEQUENCE, "X", "(a)(b)X", 1, 6},
            {TRIGGER_SEQUENCE, "X", ")X", 1, 1},        // a lone close character is ordinary
            {TRIGGER_SEQUENCE, "(X", "(X)", 0, 0},      // begins with the open character
            {TRIGGER_SEQUENCE, "/X", "/X", 0, 0},       // begins with the stop character
            {TRIGGER_SEQUENCE, "a)", "(a)a)", 2, 3},
            // Sets: the text's order decides
            {TRIGGER_CHARSET, "ab", "ba", 1, 0},
            {TRIGGER_CHARSET, "ab", "(a)b", 1, 3},
            {TRIGGER_CHARSET, "ab", "(ab", 0, 0},
            {TRIGGER_CHARSET, "ab", "x/a", 0, 0},
            {TRIGGER_CHARSET, "()x", "()x", 1, 2},     // comment characters are never members
            {TRIGGER_CHARSET, ")x", ")x", 1, 1},
            // Marked expressions
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "(N1)N2", 1, 5},   // searched again after the comment
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "(C)N1", 1, 4},
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "(N1 N2", 0, 0},
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "/N1", 0, 0},
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "N1/N2", 1, 1},
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "(N1)(N2)", 0, 0},
            {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "(a(N1)N2", 1, 7},  // the first close ends the comment
            // A match at offset 0 or at a comment character stands untested
            {TRIGGER_REGEX_MARKED, "<\\(>", "/(", 1, 1},
            {TRIGGER_REGEX_MARKED, "<\\)>", "/a)", 1, 2},
            {TRIGGER_REGEX_MARKED, "<a>", "a/", 1, 0},
        },
        true);
}

TEST(TriggerComments, OwnCharactersAndTurningSkippingOff) {
    GTrigger t("X", TRIGGER_SEQUENCE);
    t.SetCommentChars('[', ']', '%');
    // The X at 1 lies inside the comment that ends at 2, so the one at 3 is the match.
    EXPECT_EQ(FindIn(t, "[X]X").offset, 3);
    EXPECT_EQ(FindIn(t, "%X").length, 0);
    EXPECT_EQ(FindIn(t, "(X)").offset, 1);  // the defaults no longer count

    // Set and Clear keep the characters and the flag.
    t.Clear();
    ASSERT_TRUE(t.Set("X", TRIGGER_SEQUENCE));
    EXPECT_EQ(FindIn(t, "[X]X").offset, 3);

    // Zero for all three characters turns skipping off again, so "[" and "%" are ordinary text and
    // the X at offset 1 is found.
    t.SetCommentChars(0, 0, 0);
    EXPECT_EQ(FindIn(t, "[X]X").offset, 1);
    EXPECT_EQ(FindIn(t, "%X").offset, 1);
}

TEST(TriggerComments, ACharacterOfZeroStandsForNone) {
    // A stop character of 0 means no stop character: NUL feed bytes before a
    // program do not end the search.
    GTrigger seq("X", TRIGGER_SEQUENCE);
    seq.SetCommentChars('(', ')', 0);
    // The NULs are at 0 and 1 and the comment runs from 2 to 4, which leaves the X at 5. If the
    // stop character 0 were compared with the text, the search would end at the first byte.
    EXPECT_EQ(FindIn(seq, std::string("\0\0(X)X", 6)).offset, 5);
    EXPECT_EQ(FindIn(seq, "/X").offset, 1);

    // Only a stop character: no comments.
    GTrigger set("X", TRIGGER_CHARSET);
    set.SetCommentChars(0, 0, ';');
    // Without an open character "(" is ordinary, and the ";" at 2 comes after the match, so it
    // does not hide it.
    EXPECT_EQ(FindIn(set, "(X;").offset, 1);
    EXPECT_EQ(FindIn(set, ";X").length, 0);
    EXPECT_EQ(FindIn(set, std::string("\0X", 2)).offset, 1);

    GTrigger marked("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    // A close character alone makes no comment. The NUL at offset 0 must not be taken for an open
    // character of 0; otherwise the ")" at 4 would close a comment around the N1 and nothing would
    // be found.
    marked.SetCommentChars(0, ')', 0);
    EXPECT_EQ(FindIn(marked, std::string("\0(N1)", 5)).offset, 3);
}

// Contains respects comments for marked expressions but does not ask for a usable group. In
// "(N1)M" the first match is dropped with its comment, and the M after it counts although no
// marked group took part. An empty group still has a position to test: "/NX" is false because the
// stop character comes before it.
TEST(TriggerComments, ContainsOfMarkedExpressions) {
    struct Case {
        std::string pattern;
        std::string text;
        bool contains;
    };
    const std::vector<Case> cases = {
        {"N<[0-9]+>", "(N1)N2", true},
        {"N<[0-9]+>", "(N1)", false},
        {"N<[0-9]+>", "/N1", false},
        {"N<[0-9]+>", "(N1", false},
        {"N<[0-9]+>|M", "(N1)M", true},   // after the comment a match without a marked group
        {"N<[0-9]*>", "NX", true},        // an empty marked group still is a match here
        {"N<[0-9]*>", "/NX", false},
        {"<x>|y", "y", true},
    };
    for (const auto& c : cases) {
        GTrigger t(c.pattern, TRIGGER_REGEX_MARKED);
        t.SetCommentChars('(', ')', '/');
        EXPECT_EQ(t.Contains(c.text.data(), static_cast<int>(c.text.size())), c.contains)
            << c.pattern << " in " << c.text;
    }
}

// Former bug: an empty group at the very end made the comment test read the
// byte after the text; here that byte is an open character, which would let
// the match stand although a stop character comes before it.
TEST(TriggerComments, AnEmptyGroupAtTheEndReadsNothingPastTheText) {
    GTrigger t("N<[0-9]*>", TRIGGER_REGEX_MARKED);
    t.SetCommentChars('(', ')', '/');
    EXPECT_FALSE(t.Contains("/N(", 2));
    // The comment closes at offset 2, so the N at 3 is outside it. The empty group starts at 4,
    // which is the given length, and the match stands.
    EXPECT_TRUE(t.Contains("(x)N(", 4));
}

TEST(TriggerComments, ManyCommentsBeforeTheMatch) {
    // Every comment holds a match, so the search starts again after each.
    std::string text;
    // The comments fill 20000 * 4 = 80000 bytes, so the digit of "N7" is at offset 80001. A search
    // that called itself after each comment would be 20000 calls deep here.
    for (int i = 0; i < 20000; ++i) text += "(N1)";
    text += "N7";
    GTrigger t("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    t.SetCommentChars('(', ')', '/');
    FindResult r = FindIn(t, text);
    EXPECT_EQ(r.length, 1);
    EXPECT_EQ(r.offset, static_cast<int>(text.size()) - 1);
    // Two bytes less cut off "N7", so just the commented matches remain and the answer must be
    // false after the last restart.
    EXPECT_FALSE(t.Contains(text.data(), static_cast<int>(text.size()) - 2));
}

// ---- Marks and error texts ---------------------------------------------------------

TEST(TriggerMarks, CountAndFirstMark) {
    // Plain groups are not counted, so the marks are y and w, the second and fourth group of the
    // expression. The first mark is therefore y, at offset 2 of "axyzw".
    GTrigger t("(x)<y>(z)<w>", TRIGGER_REGEX_MARKED);
    EXPECT_EQ(t.GetMarkCount(), 2);
    // GetFirstMark reads what the last search stored, so RegexMatches has to run before it.
    ASSERT_TRUE(t.RegexMatches("axyzw", 5));
    int offset = -1;
    EXPECT_EQ(t.GetFirstMark(&offset), 1);
    EXPECT_EQ(offset, 2);

    GTrigger nine("<a><b><c><d><e><f><g><h><i>", TRIGGER_REGEX_MARKED);
    // The ninth marked group still compiles but gets no slot, so it is not counted.
    EXPECT_EQ(nine.GetMarkCount(), 8);  // eight slots are free

    GTrigger plain("(x)<y>", TRIGGER_REGEX);
    EXPECT_EQ(plain.GetMarkCount(), 0);
    GTrigger none("(x)y", TRIGGER_REGEX_MARKED);
    EXPECT_EQ(none.GetMarkCount(), 0);
    ASSERT_TRUE(none.RegexMatches("xy", 2));
    offset = -1;
    // The expression matched, but with no mark there is no position: the length is 0 and the
    // offset is reset from -1 to 0.
    EXPECT_EQ(none.GetFirstMark(&offset), 0);
    EXPECT_EQ(offset, 0);

    // A new compile starts with free slots again.
    ASSERT_TRUE(t.Set("<q>", TRIGGER_REGEX_MARKED));
    // The count is 1 and not 3: the marks of the earlier expression do not add up with the new
    // one.
    EXPECT_EQ(t.GetMarkCount(), 1);
}

TEST(TriggerMarks, ErrorTexts) {
    char text[64];
    GTrigger t("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    EXPECT_EQ(FindIn(t, "X").length, 0);
    EXPECT_EQ(t.GetLastResult(), rx::REG_NOMATCH);
    // The return value is the room the full text needs with its NUL, here 25 + 1 = 26, and not the
    // number of bytes written. With a size of 5 it is still 26, while the buffer gets "rege" and a
    // NUL; a result above the size tells the caller that the text was cut.
    EXPECT_EQ(t.GetErrorText(text, sizeof text), strlen("regexec() failed to match") + 1);
    EXPECT_STREQ(text, "regexec() failed to match");
    EXPECT_EQ(t.GetErrorText(text, 5), strlen("regexec() failed to match") + 1);
    EXPECT_STREQ(text, "rege");

    GTrigger seq("ab", TRIGGER_SEQUENCE);
    strcpy(text, "old");
    // A trigger that is set but is no expression has no error text: the buffer becomes an empty
    // string and the result is 0. With size 0 there is no room even for the NUL, so the buffer is
    // left alone.
    EXPECT_EQ(seq.GetErrorText(text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    strcpy(text, "old");
    EXPECT_EQ(seq.GetErrorText(text, 0), 0u);
    EXPECT_STREQ(text, "old");

    // A failed compile leaves the trigger unset: only the code is readable.
    GTrigger bad("a{2,1}", TRIGGER_REGEX);
    EXPECT_EQ(bad.GetLastResult(), rx::REG_BADBR);
    EXPECT_EQ(bad.GetErrorText(text, sizeof text), 0u);
    // An unset trigger does not write to the buffer at all, even with room for 64 bytes. The "old"
    // comes from the strcpy above, so this check depends on that order.
    EXPECT_STREQ(text, "old");
}

// ---- Cutting, copying and removing --------------------------------------------------

TEST(TriggerCut, FindStringAndFindCopy) {
    GTrigger t("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    // Filled beforehand to show that a find replaces the content, and that a search without a
    // match empties it instead of leaving the last result.
    GString match("stale");
    int offset = -1;
    EXPECT_EQ(t.FindString(GString("G1 N250 X"), match, &offset), 3);
    EXPECT_EQ(Bytes(match), "250");
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(t.FindString(GString("G1"), match, nullptr), 0);
    EXPECT_TRUE(match.IsEmpty());

    struct Case {
        // The size of the target with its NUL. For the match "250", size 4 takes all of it, size 3
        // leaves room for "25", and size 1 just for the NUL. With 0 nothing limits the copy, so
        // the caller's buffer must hold the whole match and its NUL.
        int size;
        const char* copied;
        int result;
    };
    const std::vector<Case> cases = {
        {0, "250", 3},  // no limit
        {10, "250", 3},
        {4, "250", 3},
        {3, "25", 2},
        {1, "", 0},
    };
    for (const auto& c : cases) {
        // The x bytes make a missing NUL visible: without it EXPECT_STREQ would read on into them.
        char out[16] = "xxxxxxxx";
        offset = -1;
        // The result counts the copied characters, not the length of the match. A result of 0 can
        // therefore come with a match, as for size 1, where the offset is still 4.
        EXPECT_EQ(t.FindCopy("G1 N250 X", 9, out, c.size, &offset), c.result) << c.size;
        EXPECT_STREQ(out, c.copied) << c.size;
        EXPECT_EQ(offset, 4) << c.size;
    }
    char out[16] = "xxxxxxxx";
    EXPECT_EQ(t.FindCopy("G1", 2, out, 0, nullptr), 0);
    EXPECT_STREQ(out, "");
    // Without a target nothing is copied and the result is 0, but the search runs and stores the
    // offset 1.
    EXPECT_EQ(t.FindCopy("N1", 2, nullptr, 0, &offset), 0);
    EXPECT_EQ(offset, 1);
}

// The flag chooses the side of the match: "ab" is at 2 in "xxaby", so the cut is at 2 before it or
// at 2 + 2 = 4 after it. Without a match the whole length comes back and the output keeps its old
// value. Only that output tells a miss from a match that ends exactly at the end of the text.
TEST(TriggerCut, SplitOffset) {
    GTrigger t("ab", TRIGGER_SEQUENCE);
    int out = -7;
    EXPECT_EQ(t.SplitOffset("xxaby", 5, false, &out), 2);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(t.SplitOffset("xxaby", 5, true, &out), 4);
    EXPECT_EQ(out, 4);
    out = -7;
    EXPECT_EQ(t.SplitOffset("xxxyz", 5, true, &out), 5);
    EXPECT_EQ(out, -7);
    EXPECT_EQ(t.SplitOffset("xxaby", 5, true, nullptr), 4);

    GTrigger test("ab", TRIGGER_REGEX);  // no position: the whole length
    EXPECT_EQ(test.SplitOffset("xxaby", 5, false, nullptr), 5);
}

// Removes the start of the buffer in place and returns the new length. For "xxaby" the 2 bytes
// before the match go, and with keepMatch false the 2 bytes of the match as well, 4 in total. A
// count of 0, as for "abab" with keepMatch, means a match at the very start; no match leaves the
// count untouched.
TEST(TriggerCut, RemoveUpTo) {
    struct Case {
        bool keepMatch;
        const char* text;
        const char* left;
        int removed;  // -7: untouched
    };
    const std::vector<Case> cases = {
        {false, "xxaby", "y", 4},
        {true, "xxaby", "aby", 2},
        {false, "ab", "", 2},
        {true, "abab", "abab", 0},
        {false, "xxxyz", "xxxyz", -7},
    };
    GTrigger t("ab", TRIGGER_SEQUENCE);
    for (const auto& c : cases) {
        char buffer[16];
        strcpy(buffer, c.text);
        int removed = -7;
        int length = t.RemoveUpTo(buffer, static_cast<int>(strlen(c.text)), c.keepMatch, &removed);
        // The remaining text is taken by the returned length, so the check does not rely on a NUL
        // after it.
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), c.left) << c.text;
        EXPECT_EQ(removed, c.removed) << c.text;
    }
}

// Sequences go on at the offset of the removal: "aabb" loses the ab at 1, the search continues at
// 1 with "b", and the new "ab" from 0 stays. Marked expressions lose just the group and are
// searched again from before it: "<a>b" in "aaabbb" removes the a at 2, then 1, then 0. An empty
// group has to end the loop, since removing 0 bytes would find the same place for ever.
TEST(TriggerCut, RemoveAll) {
    struct Case {
        int kind;
        const char* pattern;
        std::string text;
        std::string left;
    };
    const std::vector<Case> cases = {
        {TRIGGER_SEQUENCE, "ab", "abab", ""},
        {TRIGGER_SEQUENCE, "ab", "aabb", "ab"},  // compared again at the same offset, never before
        {TRIGGER_SEQUENCE, "ab", "xabyab", "xy"},
        {TRIGGER_SEQUENCE, "ab", "a", "a"},
        {TRIGGER_SEQUENCE, "aa", "aaa", "a"},
        {TRIGGER_CHARSET, "ab", "xaybz", "xyz"},
        {TRIGGER_CHARSET, "ab", "abba", ""},
        {TRIGGER_REGEX_MARKED, "N<[0-9]+>", "N1 N22 N", "N N N"},
        {TRIGGER_REGEX_MARKED, "<a>b", "aaabbb", "bbb"},  // a removal brings the next match in
        {TRIGGER_REGEX_MARKED, "N<[0-9]*>", "N1 N", "N N"},  // stops at the empty group
        {TRIGGER_REGEX, "ab", "abab", "abab"},
    };
    for (const auto& c : cases) {
        GTrigger t(c.pattern, c.kind);
        t.SetCommentChars('(', ')', '/');  // never applies here
        std::string buffer = c.text;
        int length = t.RemoveAll(buffer.data(), static_cast<int>(buffer.size()));
        EXPECT_EQ(buffer.substr(0, static_cast<size_t>(length)), c.left) << c.pattern << " in " << c.text;
    }
    GTrigger t("X", TRIGGER_SEQUENCE);
    t.SetCommentChars('(', ')', '/');
    char text[] = "(X)/X";
    // Both X go, the one inside the comment and the one after the stop character, and the three
    // other bytes stay.
    EXPECT_EQ(std::string(text, static_cast<size_t>(t.RemoveAll(text, 5))), "()/");
}

// Compares the matched runs, not where they are: "N10 X" and "G1 N10" both give "10" at different
// offsets. If one string has no match the answer is false, so even two identical strings such as
// "X" and "X" are not equal.
TEST(TriggerCut, CompareMatches) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    GTrigger t("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    const std::vector<Case> cases = {
        {"N10 X", "G1 N10", true},
        {"N10", "N11", false},
        {"N10", "N100", false},
        {"N10", "X", false},
        {"X", "X", false},  // neither holds a match
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.CompareMatches(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
    EXPECT_FALSE(t.CompareMatches(nullptr, "N1"));

    // The search includes each string's NUL: a set of NUL finds it in both,
    // and the two matched runs are equal as C strings.
    GTrigger nul(std::string(1, '\0'), TRIGGER_CHARSET);
    EXPECT_TRUE(nul.CompareMatches("abc", "x"));

    GTrigger test("N", TRIGGER_REGEX);  // no positions: never a match to compare
    EXPECT_FALSE(test.CompareMatches("N", "N"));
}

// ---- Copying ------------------------------------------------------------------------

TEST(TriggerCopy, CopiesTheDefinitionButNotTheCommentCharacters) {
    GTrigger source("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    // The two triggers get opposite settings, so the searches below show whose characters count
    // after the copy. In "(N1)N22" the copy still skips the comment and finds offset 5, while the
    // source finds the 1 at 2.
    source.SetCommentChars(0, 0, 0);
    GTrigger copy;
    copy.SetCommentChars('(', ')', '/');
    ASSERT_TRUE(copy.CopyFrom(source));
    EXPECT_EQ(copy.GetKind(), TRIGGER_REGEX_MARKED);
    EXPECT_EQ(Bytes(copy.GetPatternConst()), "N<[0-9]+>");
    EXPECT_EQ(FindIn(copy, "(N1)N22").offset, 5);
    EXPECT_EQ(FindIn(source, "(N1)N22").offset, 2);

    GTrigger withNul(std::string("a\0b", 3), TRIGGER_SEQUENCE);
    ASSERT_TRUE(copy.CopyFrom(withNul));
    EXPECT_EQ(Bytes(copy.GetPatternConst()), std::string("a\0b", 3));

    GTrigger unset;
    // An unset source still clears the target, so a false result means that the old definition is
    // gone.
    EXPECT_FALSE(copy.CopyFrom(unset));
    EXPECT_FALSE(copy.IsSet());
    GTrigger failed("a(", TRIGGER_REGEX);
    // Set again first, because the copy before has already cleared the trigger and the last check
    // would otherwise prove nothing.
    ASSERT_TRUE(copy.Set("x", TRIGGER_SEQUENCE));
    EXPECT_FALSE(copy.CopyFrom(failed));
    EXPECT_FALSE(copy.IsSet());
}

// Ruling: copying a trigger from itself must not read what Clear has freed.
TEST(TriggerCopy, FromItselfIsHarmless) {
    for (int kind : {TRIGGER_CHARSET, TRIGGER_SEQUENCE, TRIGGER_REGEX, TRIGGER_REGEX_MARKED}) {
        GTrigger t("N<[0-9]+>", kind);
        ASSERT_TRUE(t.IsSet()) << kind;
        EXPECT_TRUE(t.CopyFrom(t)) << kind;
        EXPECT_EQ(t.GetKind(), kind);
        EXPECT_EQ(Bytes(t.GetPatternConst()), "N<[0-9]+>") << kind;
        // One text that fits the pattern under each kind: it holds members of the set, the literal
        // sequence from offset 2, and N12 for the two expressions. The length of 14 is needed to
        // include the N12 at its end.
        EXPECT_TRUE(t.Contains("x N<[0-9]+>N12", 14)) << kind;
    }
    GTrigger marked("N<[0-9]+>", TRIGGER_REGEX_MARKED);
    marked.CopyFrom(marked);
    // Contains needs no position, so this also checks that the marked group still works after the
    // copy.
    EXPECT_EQ(FindIn(marked, "G1 N42").offset, 4);

    GTrigger unset;
    EXPECT_FALSE(unset.CopyFrom(unset));
    EXPECT_FALSE(unset.IsSet());
}

// ---- Definitions from settings ------------------------------------------------------

const char kTriggerSettings[] =
    "\r\n[STANDARDSERIAL]\r\n"
    "BADTRIG         = 2:a(\r\n"
    "ENDTRIG         = \"1:M30 \"\r\n"
    "PROGTRIG        = 2:O<[0-9]+>\r\n"
    "STARTTRIG       = 0:%\\CR\r\n"
    "\r\n[OTHER]\r\n"
    "STARTTRIG       = \\DC2\r\n"
    "\r\n";

// Gives each test its own settings file. gtest builds a new fixture object for every test and
// calls SetUp before its body, so keys that one test adds do not come from another one's run.
class TriggerIni : public testing::Test {
protected:
    void SetUp() override { WriteRaw(path, kTriggerSettings); }
    TempFolder dir;
    // Uses dir in its initializer, so it must stay declared after it: members are initialized in
    // the order of their declaration.
    std::string path = dir.File("triggers.ini");
};

// PROGTRIG is read twice from the same value to show that the kind depends on the caller's flag
// and not on the file. The quotes around ENDTRIG keep the blank at the end of "M30 ", which the
// prefix "1:" then preserves.
TEST_F(TriggerIni, ReadsDefinitionsFromASection) {
    struct Case {
        const char* key;
        bool marked;
        bool usable;
        int kind;
        std::string pattern;
    };
    const std::vector<Case> cases = {
        {"STARTTRIG", false, true, TRIGGER_CHARSET, "%\r"},
        {"ENDTRIG", false, true, TRIGGER_SEQUENCE, "M30 "},
        {"PROGTRIG", true, true, TRIGGER_REGEX_MARKED, "O<[0-9]+>"},
        {"PROGTRIG", false, true, TRIGGER_REGEX, "O<[0-9]+>"},
        {"BADTRIG", true, false, 0, ""},
    };
    GIniFile ini(path.c_str());
    for (const auto& c : cases) {
        GTrigger t;
        EXPECT_EQ(t.SetFromIni(&ini, c.key, c.marked, "STANDARDSERIAL"), c.usable) << c.key;
        EXPECT_EQ(t.GetKind(), c.kind) << c.key;
        EXPECT_EQ(Shown(Bytes(t.GetPatternConst())), Shown(c.pattern)) << c.key;
    }
    GTrigger prog;
    ASSERT_TRUE(prog.SetFromIni(&ini, "PROGTRIG", true, "STANDARDSERIAL"));
    // The text has "%", CR and LF at 0 to 2 and the O at 3, so the group with the digits starts at
    // 4.
    EXPECT_EQ(FindIn(prog, "%\r\nO1234 (MAIN)").offset, 4);
    GTrigger bad;
    bad.SetFromIni(&ini, "BADTRIG", true, "STANDARDSERIAL");
    EXPECT_EQ(bad.GetLastResult(), rx::REG_EPAREN);
}

// Both sections hold STARTTRIG with different values, so the pattern shows which one was read:
// \DC2 is the byte 0x12 from OTHER, "%\r" is from STANDARDSERIAL. An omitted and an empty section
// name both fall back to the one chosen by SetSection, and a given name goes before it.
TEST_F(TriggerIni, NoSectionMeansTheCurrentSection) {
    GIniFile ini(path.c_str());
    ini.SetSection("OTHER");
    GTrigger t;
    ASSERT_TRUE(t.SetFromIni(&ini, "STARTTRIG", false));
    EXPECT_EQ(Bytes(t.GetPatternConst()), "\x12");
    ASSERT_TRUE(t.SetFromIni(&ini, "STARTTRIG", false, ""));
    EXPECT_EQ(Bytes(t.GetPatternConst()), "\x12");
    ASSERT_TRUE(t.SetFromIni(&ini, "STARTTRIG", false, "STANDARDSERIAL"));
    EXPECT_EQ(Bytes(t.GetPatternConst()), "%\r");

    GIniFile noSection(path.c_str());
    // Here no section was chosen and none is given, so nothing can be read. The trigger still
    // holds "%\r" from above, and the failure clears it.
    EXPECT_FALSE(t.SetFromIni(&noSection, "STARTTRIG", false));
    EXPECT_FALSE(t.IsSet());
}

TEST_F(TriggerIni, MissingKeysAndArguments) {
    {
        // The block ends this object before the same path is opened again below, so what the
        // second object knows about the key does not come from the first one's memory.
        GIniFile ini(path.c_str());
        GTrigger t("abc", TRIGGER_SEQUENCE);
        EXPECT_FALSE(t.SetFromIni(&ini, "NOSUCHTRIG", false, "STANDARDSERIAL"));
        EXPECT_FALSE(t.IsSet());
        EXPECT_FALSE(t.SetFromIni(nullptr, "STARTTRIG", false, "STANDARDSERIAL"));
        EXPECT_FALSE(t.SetFromIni(&ini, nullptr, false, "STANDARDSERIAL"));
    }
    // The reader stores a missing key empty.
    GIniFile again(path.c_str());
    EXPECT_TRUE(again.HasKey("STANDARDSERIAL", "NOSUCHTRIG"));
    // The default "x" is not returned, because the key now exists with an empty value.
    EXPECT_EQ(again.GetValue("STANDARDSERIAL", "NOSUCHTRIG", "x"), "");
}

TEST_F(TriggerIni, ValuesAreReadUpTo1023Characters) {
    {
        GIniFile ini(path.c_str());
        // The stored value has 1102 characters, more than is read back.
        ini.SetValue("STANDARDSERIAL", "LONGTRIG", ("1:" + std::string(1100, 'z')).c_str());
    }
    GIniFile ini(path.c_str());
    GTrigger t;
    ASSERT_TRUE(t.SetFromIni(&ini, "LONGTRIG", false, "STANDARDSERIAL"));
    // The limit counts the prefix too: 1023 - 2 = 1021. It is one less than what SetFromDefinition
    // keeps of a text handed to it directly.
    EXPECT_EQ(t.GetPatternConst().GetLength(), 1021);
}

}  // namespace
