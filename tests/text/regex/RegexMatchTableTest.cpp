// The match table: pattern, flags, subject and the expected match with its
// groups, or the expected compile error. Every row runs through both matchers
// (the one-word matcher only where the program has at most 64 operations)
// and through regexec's own choice, and all must agree with the row.
#include <gtest/gtest.h>

#include <string>

#include "text/regex/Regex.h"
#include "text/regex/RegexProgram.h"
#include "text/regex/RegexCases.h"

namespace {

using namespace rx;
using regex_test::ErrorName;
using regex_test::MatchOutcome;
using regex_test::ParseFlags;

struct Row {
    const char* pattern;
    const char* flags;     // see regex_test::ParseFlags
    const char* subject;
    const char* expected;  // "(so,eo)..." for groups 0..re_nsub, "NOMATCH", "match" or an error name
};

const Row kRows[] = {
    // ---- literals and "." ----
    {"abc", "E", "xabcy", "(1,4)"},
    {"abc", "", "xabcy", "(1,4)"},
    {"abc", "E", "xbc", "NOMATCH"},
    {"a.c", "E", "abc", "(0,3)"},
    {"a.c", "E", "a\nc", "(0,3)"},
    {"a.c", "En", "a\nc", "NOMATCH"},
    {"a\\.c", "E", "abc a.c", "(4,7)"},
    {"\\(", "E", "a(b", "(1,2)"},
    {"a\\1", "E", "a1", "(0,2)"},        // ERE: "\1" is the digit
    {"\\0", "", "x0", "(1,2)"},          // BRE: "\0" is the digit
    {"a\\<b\\>", "", "a<b>", "(0,4)"},   // BRE: "\<" and "\>" are the bytes
    {"a)", "", "a)", "(0,2)"},           // BRE: ")" is a byte
    {"a+", "", "aa+", "(1,3)"},          // BRE: "+", "?" and "{" are bytes
    {"a?", "", "a?", "(0,2)"},
    {"a{2}", "", "a{2}", "(0,4)"},

    // ---- anchors ----
    {"^abc", "E", "abc", "(0,3)"},
    {"^abc", "E", "xabc", "NOMATCH"},
    {"abc$", "E", "xabc", "(1,4)"},
    {"abc$", "E", "abcx", "NOMATCH"},
    {"^abc", "E^", "abc", "NOMATCH"},
    {"abc$", "E$", "abc", "NOMATCH"},
    {"^$", "E", "", "(0,0)"},
    {"^", "E", "abc", "(0,0)"},
    {"^^a$$", "E", "a", "(0,1)"},
    {"a^b", "E", "a^b", "NOMATCH"},      // ERE: "^" is an anchor anywhere
    {"x$y", "E", "x$y", "NOMATCH"},
    {"a|^b", "E", "b", "(0,1)"},
    {"(^a)", "E", "a", "(0,1)(0,1)"},
    {"^b", "E", "a\nb", "NOMATCH"},
    {"^b", "En", "a\nb", "(2,3)"},
    {"^b", "En^", "a\nb", "(2,3)"},      // a newline still starts a line
    {"a$", "En", "a\nb", "(0,1)"},
    {"a$", "En$", "b\na", "NOMATCH"},
    {"$", "En", "ab\ncd", "(2,2)"},
    {"a^b", "", "a^b", "(0,3)"},         // BRE: "^" only first, "$" only last
    {"a$b", "", "a$b", "(0,3)"},
    {"$$", "", "a$", "(1,2)"},
    {"^^", "", "^", "(0,1)"},
    {"\\(^a\\)", "", "a", "(0,1)(0,1)"},
    {"\\(a$\\)", "", "xa", "(1,2)(1,2)"},
    {"a\\$", "", "a$", "(0,2)"},
    {"^*", "", "*a", "(0,1)"},           // BRE: "*" after a leading "^" is a byte
    {"*a", "", "x*a", "(1,3)"},
    {"\\(*a\\)", "", "*a", "(0,2)(0,2)"},

    // ---- alternation ----
    {"a|b", "E", "xb", "(1,2)"},
    {"ab|cd", "E", "xcd", "(1,3)"},
    {"a|ab|abc", "E", "abcd", "(0,3)"},
    {"abcd|c", "E", "abcd", "(0,4)"},    // leftmost, not the earliest end
    {"x(a|b|c)y", "E", "xcy", "(0,3)(1,2)"},
    {"(a)|b", "E", "b", "(0,1)(-1,-1)"},
    {"a|b", "", "a|b", "(0,3)"},         // BRE has no alternation

    // ---- bracket expressions ----
    {"[abc]", "E", "xb", "(1,2)"},
    {"[^abc]", "E", "abcd", "(3,4)"},
    {"[a-c]+", "E", "xabcd", "(1,4)"},
    {"[]a]+", "E", "a]a", "(0,3)"},
    {"[^]a]", "E", "]ab", "(2,3)"},
    {"[-a]", "E", "-", "(0,1)"},
    {"[a-]", "E", "-", "(0,1)"},
    {"[!--]", "E", ",", "(0,1)"},        // "-" as the end of a range
    {"[\\]", "E", "\\", "(0,1)"},
    {"[.]", "E", "a.", "(1,2)"},
    {"[*+?{|(]+", "E", "a*+?{|(", "(1,7)"},
    {"[[:digit:]]+", "E", "ab123c", "(2,5)"},
    {"[[:alpha:]]+", "E", "12abC3", "(2,5)"},
    {"[[:alnum:]_]+", "E", "-a_1-", "(1,4)"},
    {"[[:upper:][:digit:]]+", "E", "abC1Dx", "(2,5)"},
    {"[[:lower:]]+", "E", "ABcdE", "(2,4)"},
    {"[[:space:]]", "E", "a\tb", "(1,2)"},
    {"[[:blank:]]", "E", "a\nb c", "(3,4)"},
    {"[[:punct:]]", "E", "ab,c", "(2,3)"},
    {"[[:xdigit:]]+", "E", "xyzAf09g", "(3,7)"},
    {"[[:cntrl:]]", "E", "a\x01", "(1,2)"},
    {"[[:print:]]+", "E", "\x01" "ab c\x7f", "(1,5)"},
    {"[[:graph:]]+", "E", " ab c", "(1,3)"},
    {"[[.hyphen.]]", "E", "a-b", "(1,2)"},
    {"[[.space.]]", "E", "a b", "(1,2)"},
    {"[[.a.]-c]+", "E", "xabcd", "(1,4)"},
    {"[[=a=]b]+", "E", "xabz", "(1,3)"},
    {"[^x]", "E", "\n", "(0,1)"},
    {"[^x]", "En", "\n", "NOMATCH"},     // with REG_NEWLINE an inverted set has no newline
    {"[\xe0-a]", "E", "\xe4", "(0,1)"},  // bytes compare signed: 0xE0 sorts before 'a'
    {"[\xe0-a]", "E", "0", "(0,1)"},
    {"[\xe0-a]", "E", "b", "NOMATCH"},

    // ---- repetition ----
    {"ab*c", "E", "ac", "(0,2)"},
    {"ab*c", "E", "abbbc", "(0,5)"},
    {"ab+c", "E", "ac", "NOMATCH"},
    {"ab+c", "E", "abbc", "(0,4)"},
    {"ab?c", "E", "abc", "(0,3)"},
    {"ab?c", "E", "ac", "(0,2)"},
    {"ab?c", "E", "abbc", "NOMATCH"},
    {"a{3}", "E", "aaaa", "(0,3)"},
    {"a{2,}", "E", "aaaa", "(0,4)"},
    {"a{1,2}", "E", "aaaa", "(0,2)"},
    {"a{0,2}b", "E", "aaab", "(1,4)"},
    {"a{0}b", "E", "ab", "(1,2)"},
    {"xa{2,3}y", "E", "xay xaay xaaay xaaaay", "(4,8)"},
    {"(ab){2}", "E", "ababab", "(0,4)(2,4)"},
    {"(a|b){2,3}", "E", "abab", "(0,3)(2,3)"},
    {"a{,2}", "E", "a{,2}", "(0,5)"},    // ERE: "{" is a byte unless a digit follows
    {"{", "E", "{", "(0,1)"},
    {"a{x}", "E", "a{x}", "(0,4)"},
    {"a\\{2\\}", "", "aaa", "(0,2)"},
    {"a\\{1,\\}", "", "aaa", "(0,3)"},
    {"a\\{0\\}b", "", "b", "(0,1)"},
    {"(a*)*", "E", "b", "(0,0)(0,0)"},
    {"(a*)+", "E", "b", "(0,0)(0,0)"},
    {"(a*)+", "E", "aa", "(0,2)(0,2)"},
    {"(a|b)*", "E", "", "(0,0)(-1,-1)"},
    {"(a+|b)*", "E", "ab", "(0,2)(1,2)"},
    {"(a|b)*c", "E", "abac", "(0,4)(2,3)"},

    // ---- groups and marked groups ----
    {"a<b+>c", "E", "xabbbc", "(1,6)(2,5)"},
    {"(x)<y>(z)<w>", "E", "xyzw", "(0,4)(0,1)(1,2)(2,3)(3,4)"},
    {"<>", "E", "abc", "(0,0)(0,0)"},
    {"()", "E", "x", "(0,0)(0,0)"},
    {"N<[0-9]+>", "E", "G01 N123 X5", "(4,8)(5,8)"},
    {"<a|b>+", "E", "xbab", "(1,4)(3,4)"},
    {"(a<b>)?c", "E", "c", "(0,1)(-1,-1)(-1,-1)"},
    {"<(a)>", "E", "a", "(0,1)(0,1)(0,1)"},
    {"<a>b>", "E", "ab>", "(0,3)(0,1)"},          // the first ">" closes
    {"<(a>)b>", "E", "a>b", "(0,3)(0,3)(0,2)"},   // in "(...)" a ">" is a byte
    {"<[>]>", "E", ">", "(0,1)(0,1)"},
    {"a>b", "E", "a>b", "(0,3)"},
    {"\\<a>", "E", "<a>", "(0,3)"},
    {"a<b>", "", "a<b>", "(0,4)"},                // BRE: no marked groups
    {"((a)(b))", "E", "ab", "(0,2)(0,2)(0,1)(1,2)"},
    {"(a)(b)?", "E", "a", "(0,1)(0,1)(-1,-1)"},
    {"\\(a\\)\\(b\\)", "", "ab", "(0,2)(0,1)(1,2)"},
    {"\\(\\)", "", "x", "(0,0)(0,0)"},

    // ---- leftmost-longest and the dissection of the match ----
    {"(a|ab)(c|bcd)(d*)", "E", "abcd", "(0,4)(0,2)(2,3)(3,4)"},
    {"(wee|week)(knights|night)", "E", "weeknights", "(0,10)(0,3)(3,10)"},
    {"(a|ab)(bc|c)", "E", "abc", "(0,3)(0,2)(2,3)"},
    {"(ab|a)(bc|c)?", "E", "abc", "(0,3)(0,2)(2,3)"},
    {"a*", "E", "baaa", "(0,0)"},
    {"a+", "E", "baaa", "(1,4)"},
    {"x*y*", "E", "abc", "(0,0)"},
    {"(a*)(a*)", "E", "aaa", "(0,3)(0,3)(3,3)"},
    {"(a*)(ab)*(b*)", "E", "abb", "(0,3)(0,1)(-1,-1)(1,3)"},
    {"(.*)c(.*)", "E", "abcdc", "(0,5)(0,4)(5,5)"},
    {"(a|b)*b", "E", "abab", "(0,4)(2,3)"},
    {"(ab|a|bc)+", "E", "abc", "(0,3)(1,3)"},     // passes "a" + "bc", not "ab" + ?
    // The C library's regex answers these differently (see oracle/cases.txt).
    {"(foo|foobar)(bar)?", "E", "foobar", "(0,6)(0,6)(-1,-1)"},
    {"(a(b)?)+", "E", "aba", "(0,3)(2,3)(-1,-1)"},  // (b) took no part in the last pass
    {"((a)|b)+", "E", "ab", "(0,2)(1,2)(-1,-1)"},

    // ---- back references (basic syntax) ----
    {"\\(a\\)\\1", "", "xaab", "(1,3)(1,2)"},
    {"\\(ab*\\)\\1", "", "abbabb", "(0,6)(0,3)"},
    {"\\(a*\\)b\\1", "", "aabaa", "(0,5)(0,2)"},
    {"\\(a*\\)b\\1", "", "aaba", "(1,4)(1,2)"},
    {"\\(.\\)\\1", "", "abccd", "(2,4)(2,3)"},
    {"\\([ab]*\\)x\\1", "", "abxab", "(0,5)(0,2)"},
    {"\\(a\\)*\\1", "", "b", "NOMATCH"},      // a group that took no part matches nothing
    {"\\(a\\)\\{0,1\\}\\1", "", "aa", "(0,2)(0,1)"},
    {"\\(a\\)\\1\\{2\\}", "", "aaaa", "(0,3)(0,1)"},
    {"\\(a\\)\\1", "i", "aA", "NOMATCH"},     // the bytes of the group, exactly
    {"\\(a\\)\\(b\\)\\2\\1", "", "abba", "(0,4)(0,1)(1,2)"},

    // ---- word boundaries ----
    {"[[:<:]]ab[[:>:]]", "E", "x ab y", "(2,4)"},
    {"[[:<:]]ab[[:>:]]", "E", "xaby", "NOMATCH"},
    {"[[:<:]]a", "E", "a", "(0,1)"},
    {"[[:<:]]a", "E^", "a", "NOMATCH"},      // no line start, and the byte before is unknown
    {"a[[:>:]]", "E", "a", "(0,1)"},
    {"a[[:>:]]", "E$", "a", "NOMATCH"},
    {"b[[:>:]]", "E", "ab_c b.", "(5,6)"},   // "_" belongs to words
    {"[[:<:]]b", "En", "a\nb", "(2,3)"},

    // ---- REG_ICASE ----
    {"abc", "Ei", "xABC", "(1,4)"},
    {"[a-c]+", "Ei", "xAbC", "(1,4)"},
    {"[^a]", "Ei", "Ab", "(1,2)"},           // cases are added before the inversion
    {"A", "Ei", "a", "(0,1)"},
    {"1", "Ei", "1", "(0,1)"},

    // ---- REG_NOSPEC and REG_NOSUB ----
    {"a.*(b", "L", "xa.*(b", "(1,6)"},
    {"a.*", "L", "abc", "NOMATCH"},
    {"a(b)c", "Es", "abc", "match"},
    {"a(b)c", "Es", "abd", "NOMATCH"},
    {"\\(a\\)\\1", "s", "aa", "match"},

    // ---- larger programs: these fill most of one word ----
    {"(G0?[0-3]|M[0-9]{1,3}) *X<-?[0-9]+(\\.[0-9]*)?>", "E", "N10 G01 X-12.5 Y3",
     "(4,14)(4,7)(9,14)(12,14)"},
    {"(a|b|c|d|e|f|g|h|i|j|k|l)+z", "E", "xxabcz", "(2,6)(4,5)"},
    {"[0-9]{1,12}", "E", "ab12345678901234", "(2,14)"},
    {"((a|b)(c|d)){3}", "E", "acbdad", "(0,6)(4,6)(4,5)(5,6)"},
    {"\\(a\\{1,8\\}\\)b\\1", "", "aaabaa", "(1,6)(1,3)"},
    // ---- programs past one word (the byte-per-state matcher only) ----
    {"(G0?[0-3]|M[0-9]{1,9}) *X<-?[0-9]+(\\.[0-9]*)?>", "E", "N10 G01 X-12.5 Y3",
     "(4,14)(4,7)(9,14)(12,14)"},
    {"(a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t)+z", "E", "xxabcz", "(2,6)(4,5)"},
    {"[0-9]{1,30}", "E", "ab1234567890123456789012345678901234", "(2,32)"},
    {"((a|b)(c|d)){5}", "E", "acbdadbcac", "(0,10)(8,10)(8,9)(9,10)"},
    {"\\(a\\{1,16\\}\\)b\\1", "", "aaabaa", "(1,6)(1,3)"},

    // ---- one-byte loops and options ("x+", "x*", "x?") ----
    // The whole run, when the rest cannot begin with a byte of it; otherwise
    // the automaton decides.
    {"(x*)(y+)", "E", "xxyy", "(0,4)(0,2)(2,4)"},
    {"(a?)(b)", "E", "ab", "(0,2)(0,1)(1,2)"},
    {"(-?)([0-9]+)", "E", "x-12", "(1,4)(1,2)(2,4)"},
    {"([0-9]*)(\\.[0-9]+)?", "E", "12.5", "(0,4)(0,2)(2,4)"},
    {"( *)(M0?6)", "E", "T12  M06", "(3,8)(3,5)(5,8)"},
    {"a(b*)(b)c", "E", "abbbc", "(0,5)(1,3)(3,4)"},     // the rest begins with "b"
    {"(a?)(a)", "E", "a", "(0,1)(0,0)(0,1)"},
    {"(a+)(a*)", "E", "aaa", "(0,3)(0,3)(3,3)"},
    {"(a*)(b?)(b+)", "E", "aabbb", "(0,5)(0,2)(2,3)(3,5)"},
    {"(a?)(a?)(a?)", "E", "aa", "(0,2)(0,1)(1,2)(2,2)"},
    {"(.*)(x)", "E", "axbx", "(0,4)(0,3)(3,4)"},
    {"(a*)$", "E", "baa", "(1,3)(1,3)"},                // an anchor where the rest begins
    // Bytes at which no match can begin are passed over.
    {"x*", "E", "abc", "(0,0)"},
    {"a*b", "E", "cccab", "(3,5)"},
    {"G0?1 X<-?[0-9]+\\.[0-9]*> Y<-?[0-9]+\\.[0-9]*>", "E", "N10 G01 X-1.5 Y2. Z", "(4,17)(9,13)(15,17)"},
    {"(a|b)(c*)(c)(d?)(d)(e+)(e)(f*)(f)(g?)(g)(h*)(h)", "E", "acdeefghh",
     "(0,9)(0,1)(1,1)(1,2)(2,2)(2,3)(3,4)(4,5)(5,5)(5,6)(6,6)(6,7)(7,8)(8,9)"},
    {"(a|b)(c*)(c)(d?)(d)(e+)(e)(f*)(f)(g?)(g)(h*)(h)", "E", "bcccdddeeefffggghhh", "NOMATCH"},

    // ---- compile errors ----
    {"", "E", "", "REG_EMPTY"},
    {"", "", "", "REG_EMPTY"},
    {"", "L", "", "REG_EMPTY"},
    {"a||b", "E", "", "REG_EMPTY"},
    {"(|a)", "E", "", "REG_EMPTY"},
    {"(a|)", "E", "", "REG_EMPTY"},
    {"a|", "E", "", "REG_EMPTY"},
    {"|a", "E", "", "REG_EMPTY"},
    {"a{0}", "E", "", "REG_EMPTY"},          // nothing is left of the pattern
    {"*a", "E", "", "REG_BADRPT"},
    {"^*", "E", "", "REG_BADRPT"},
    {"a**", "E", "", "REG_BADRPT"},
    {"a+?", "E", "", "REG_BADRPT"},
    {"a*{2}", "E", "", "REG_BADRPT"},
    {"(*a)", "E", "", "REG_BADRPT"},
    {"a|*b", "E", "", "REG_BADRPT"},
    {"{1}a", "E", "", "REG_BADRPT"},
    {"a**", "", "", "REG_BADRPT"},
    {"\\{1\\}", "", "", "REG_BADRPT"},
    {"a{256}", "E", "", "REG_BADBR"},
    {"a{1,256}", "E", "", "REG_BADBR"},
    {"a{2,1}", "E", "", "REG_BADBR"},
    {"a{1,x}", "E", "", "REG_BADBR"},        // closed after junk
    {"a\\{,2\\}", "", "", "REG_BADBR"},
    {"a{1", "E", "", "REG_EBRACE"},          // never closed
    {"a{1,2", "E", "", "REG_EBRACE"},
    {"a\\{1", "", "", "REG_EBRACE"},
    {"[[:foo:]]", "E", "", "REG_ECTYPE"},
    {"[[::]]", "E", "", "REG_ECTYPE"},
    {"[[:-a:]]", "E", "", "REG_ECTYPE"},
    {"[[:alpha]]", "E", "", "REG_ECTYPE"},   // ":]" missing
    {"[[:alpha", "E", "", "REG_EBRACK"},     // the end comes first
    {"[[.foo.]]", "E", "", "REG_ECOLLATE"},
    {"[[..]]", "E", "", "REG_ECOLLATE"},
    {"[[=ab=]]", "E", "", "REG_ECOLLATE"},
    {"[[=-=]]", "E", "", "REG_ECOLLATE"},
    {"[[.a", "E", "", "REG_EBRACK"},
    {"[a", "E", "", "REG_EBRACK"},
    {"[]", "E", "", "REG_EBRACK"},
    {"[^", "E", "", "REG_EBRACK"},
    {"[z-a]", "E", "", "REG_ERANGE"},
    {"[a-c-e]", "E", "", "REG_ERANGE"},
    {"[--a]", "E", "", "REG_ERANGE"},
    {"[a-\xe0]", "E", "", "REG_ERANGE"},     // 0xE0 is below 'a' as a signed byte
    {"a\\", "E", "", "REG_EESCAPE"},
    {"a\\", "", "", "REG_EESCAPE"},
    {"(a", "E", "", "REG_EPAREN"},
    {"a)", "E", "", "REG_EPAREN"},
    {"<a", "E", "", "REG_EPAREN"},
    {"a<", "E", "", "REG_EPAREN"},
    {"a(", "E", "", "REG_EPAREN"},
    {"<a)b>", "E", "", "REG_EPAREN"},
    {"(a>", "E", "", "REG_EPAREN"},
    {"\\(a", "", "", "REG_EPAREN"},
    {"a\\(", "", "", "REG_EPAREN"},
    {"a\\)", "", "", "REG_EPAREN"},
    {"a\\}", "", "", "REG_EPAREN"},
    {"\\1", "", "", "REG_ESUBREG"},
    {"\\(a\\)\\2", "", "", "REG_ESUBREG"},
    {"\\(a\\1\\)", "", "", "REG_ESUBREG"},   // group 1 is not closed yet
    {"a", "EL", "", "REG_INVARG"},

    // ---- former faults ----
    // Nested counted repetitions would need 16 million operations.
    {"((a{255}){255}){255}", "E", "", "REG_ESPACE"},
    // A group repeated {0} is gone; referring back to it used to copy
    // operations that were no longer there.
    {"\\(a\\)\\{0\\}\\1", "", "", "REG_ESUBREG"},
};

std::string RowText(const Row& row) {
    return std::string("pattern \"") + row.pattern + "\" flags \"" + row.flags + "\" subject \"" +
           row.subject + "\"";
}

TEST(RegexMatchTable, EveryRowThroughBothMatchers) {
    int smallRuns = 0;
    int largeOnly = 0;
    for (const Row& row : kRows) {
        const auto flags = ParseFlags(row.flags);
        regex_t re{};
        int rc = regcomp(&re, row.pattern, flags.cflags);
        if (rc != 0) {
            EXPECT_EQ(ErrorName(rc), row.expected) << RowText(row);
            EXPECT_EQ(re.re_magic, 0) << RowText(row);
            continue;
        }
        EXPECT_EQ(MatchOutcome(re, row.subject, flags.eflags, MatcherKind::Automatic), row.expected)
            << "regexec, " << RowText(row);
        EXPECT_EQ(MatchOutcome(re, row.subject, flags.eflags, MatcherKind::Large), row.expected)
            << "byte-per-state matcher, " << RowText(row);
        EXPECT_EQ(MatchOutcome(re, row.subject, flags.eflags, MatcherKind::Stepwise), row.expected)
            << "byte-per-state matcher without tables, " << RowText(row);
        if (re.program->states <= kSmallMatcherStates) {
            EXPECT_EQ(MatchOutcome(re, row.subject, flags.eflags, MatcherKind::Small), row.expected)
                << "one-word matcher, " << RowText(row);
            smallRuns++;
        } else {
            largeOnly++;
        }
        regfree(&re);
    }
    // Both matchers really ran: most rows fit one word, some do not.
    EXPECT_GT(smallRuns, 100);
    EXPECT_GE(largeOnly, 5);
}

}  // namespace
