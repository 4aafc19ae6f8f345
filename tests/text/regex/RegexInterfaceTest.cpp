// The regular-expression interface: marked-group slots, error texts, freeing,
// REG_PEND and REG_STARTEND ranges, match records, the program format and
// the engine's fixed bounds.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "system/Owned.h"
#include "text/regex/Regex.h"
#include "text/regex/RegexProgram.h"
#include "text/regex/RegexCases.h"

namespace {

using namespace rx;
using regex_test::ErrorName;
using regex_test::Spans;

// A compiled pattern that frees itself.
struct Compiled {
    regex_t re{};
    int rc;
    Compiled(const char* pattern, int cflags, int* marks = nullptr) {
        rc = regcomp(&re, pattern, cflags, marks);
    }
    ~Compiled() { regfree(&re); }
};

std::string Marks(const int* slots, int count) {
    std::string text;
    for (int i = 0; i < count; i++) text += (i ? " " : "") + std::to_string(slots[i]);
    return text;
}

// ---- marked groups ----

TEST(RegexMarks, GroupNumbersGoIntoTheFreeSlots) {
    struct Case {
        const char* pattern;
        int slots[5];
        int count;
        const char* expected;
        size_t nsub;
    } cases[] = {
        {"a<b+>c", {-1, -1, -2}, 3, "1 -1 -2", 1},
        {"(x)<y>(z)<w>", {-1, -1, -1, -2}, 4, "2 4 -1 -2", 4},
        {"(x)<y>(z)<w>", {-2}, 1, "-2", 4},              // no free slot: nothing recorded
        {"<a><b><c>", {-1, -2, -1}, 3, "1 -2 -1", 3},     // -2 ends the array
        {"<a>", {7, -1, -2}, 3, "7 1 -2", 1},             // used slots are passed, never reset
        {"<a<b>>", {-1, -1, -2}, 3, "1 2 -2", 2},         // numbered by their "<"
        {"<a>|<b>", {-1, -1, -2}, 3, "1 2 -2", 2},
    };
    for (auto& c : cases) {
        Compiled re(c.pattern, REG_EXTENDED, c.slots);
        ASSERT_EQ(re.rc, 0) << c.pattern;
        EXPECT_EQ(Marks(c.slots, c.count), c.expected) << c.pattern;
        EXPECT_EQ(re.re.re_nsub, c.nsub) << c.pattern;
    }
}

TEST(RegexMarks, SlotsKeepWhatWasWrittenBeforeAnError) {
    int slots[] = {-1, -1, -2};
    Compiled re("<a>(", REG_EXTENDED, slots);
    EXPECT_EQ(re.rc, REG_EPAREN);
    EXPECT_EQ(Marks(slots, 3), "1 -1 -2");
}

TEST(RegexMarks, BasicSyntaxHasNone) {
    int slots[] = {-1, -2};
    Compiled re("a<b>", 0, slots);
    ASSERT_EQ(re.rc, 0);
    EXPECT_EQ(Marks(slots, 2), "-1 -2");
    EXPECT_EQ(re.re.re_nsub, 0u);
}

// ---- error texts ----

TEST(RegexError, MessagesOfEveryCode) {
    const char* messages[] = {
        "*** unknown regexp error code ***",
        "regexec() failed to match",
        "invalid regular expression",
        "invalid collating element",
        "invalid character class",
        "trailing backslash (\\)",
        "invalid backreference number",
        "brackets ([ ]) not balanced",
        "parentheses not balanced",
        "braces not balanced",
        "invalid repetition count(s)",
        "invalid character range",
        "out of memory",
        "repetition-operator operand invalid",
        "empty (sub)expression",
        "\"can't happen\" -- you found a bug",
        "invalid argument to regex routine",
    };
    for (int code = 0; code <= 16; code++) {
        char text[64];
        size_t n = regerror(code, nullptr, text, sizeof text);
        EXPECT_STREQ(text, messages[code]) << code;
        EXPECT_EQ(n, strlen(messages[code]) + 1) << code;
    }
    char text[64];
    regerror(42, nullptr, text, sizeof text);
    EXPECT_STREQ(text, "*** unknown regexp error code ***");
}

TEST(RegexError, NamesAndNumbers) {
    EXPECT_EQ(ErrorName(REG_EPAREN), "REG_EPAREN");
    EXPECT_EQ(ErrorName(REG_NOMATCH), "REG_NOMATCH");
    EXPECT_EQ(ErrorName(REG_INVARG), "REG_INVARG");
    EXPECT_EQ(ErrorName(99), "REG_0x63");
    EXPECT_EQ(ErrorName(0), "REG_0x0");

    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {{"REG_BADBR", "10"}, {"REG_NOMATCH", "1"}, {"REG_INVARG", "16"},
                 {"REG_FOO", "0"}, {"", "0"}, {"reg_badbr", "0"}};
    for (const auto& c : cases) {
        regex_t re{};
        re.re_endp = c.name;
        char text[16];
        regerror(REG_ATOI, &re, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.name;
    }
}

TEST(RegexError, NullPatternRecordIsFine) {
    char text[16] = "x";
    EXPECT_EQ(regerror(REG_ATOI, nullptr, text, sizeof text), 2u);
    EXPECT_STREQ(text, "0");
    regex_t noName{};
    EXPECT_EQ(regerror(REG_ATOI, &noName, text, sizeof text), 2u);
    EXPECT_STREQ(text, "0");
}

TEST(RegexError, TextIsCutToTheBuffer) {
    char text[16];
    memset(text, '#', sizeof text);
    EXPECT_EQ(regerror(REG_ESPACE, nullptr, text, 5), 14u);
    EXPECT_STREQ(text, "out ");
    EXPECT_EQ(text[5], '#');

    memset(text, '#', sizeof text);
    EXPECT_EQ(regerror(REG_ESPACE, nullptr, text, 0), 14u);
    EXPECT_EQ(text[0], '#');
    EXPECT_EQ(regerror(REG_ESPACE, nullptr, nullptr, 100), 14u);
    EXPECT_EQ(regerror(REG_ESPACE, nullptr, text, 1), 14u);
    EXPECT_STREQ(text, "");
}

// ---- compiling and freeing ----

TEST(RegexCompile, InvalidArguments) {
    regex_t re{};
    EXPECT_EQ(regcomp(&re, "a", REG_EXTENDED | REG_NOSPEC), REG_INVARG);
    EXPECT_EQ(re.re_magic, 0);
    const char pattern[] = "abc";
    re.re_endp = pattern;  // below the pattern
    EXPECT_EQ(regcomp(&re, pattern + 1, REG_PEND), REG_INVARG);
    re.re_endp = nullptr;
    EXPECT_EQ(regcomp(&re, pattern, REG_PEND), REG_INVARG);
    EXPECT_EQ(regcomp(&re, nullptr, 0), REG_INVARG);
    EXPECT_EQ(regcomp(nullptr, "a", 0), REG_INVARG);
}

TEST(RegexCompile, DumpFlagIsIgnored) {
    Compiled re("a+", REG_EXTENDED | REG_DUMP);
    ASSERT_EQ(re.rc, 0);
    EXPECT_EQ(re.re.program->cflags, REG_EXTENDED);
}

TEST(RegexCompile, FreedRecordIsNotMatchedAndFreesOnce) {
    regex_t re{};
    ASSERT_EQ(regcomp(&re, "abc", REG_EXTENDED), 0);
    EXPECT_EQ(re.re_magic, 62053);
    EXPECT_EQ(re.program->magic, 53829);
    regfree(&re);
    EXPECT_EQ(re.re_magic, 0);
    regmatch_t m[1];
    EXPECT_EQ(regexec(&re, "abc", 1, m, 0), REG_BADPAT);
    regfree(&re);  // harmless

    regex_t never{};
    EXPECT_EQ(regexec(&never, "abc", 0, nullptr, 0), REG_BADPAT);
    regfree(&never);
    EXPECT_EQ(regexec(nullptr, "abc", 0, nullptr, 0), REG_BADPAT);
    regfree(nullptr);
}

TEST(RegexCompile, FailedCompileLeavesTheRecordFreed) {
    regex_t re{};
    EXPECT_EQ(regcomp(&re, "(a", REG_EXTENDED), REG_EPAREN);
    EXPECT_EQ(re.re_magic, 0);
    EXPECT_EQ(re.program, nullptr);
    EXPECT_EQ(regexec(&re, "a", 0, nullptr, 0), REG_BADPAT);
    regfree(&re);
}

// ---- REG_PEND and REG_STARTEND ----

TEST(RegexRange, PatternEndsAtEndPointer) {
    const char pattern[] = "a\0b";
    regex_t re{};
    re.re_endp = pattern + 3;
    ASSERT_EQ(regcomp(&re, pattern, REG_EXTENDED | REG_PEND), 0);
    const char subject[] = "xa\0b";
    regmatch_t m[1] = {{0, 4}};
    ASSERT_EQ(regexec(&re, subject, 1, m, REG_STARTEND), 0);
    EXPECT_EQ(Spans(m, 1), "(1,4)");
    m[0] = {0, 4};
    EXPECT_EQ(regexec(&re, "xa", 1, m, 0), REG_NOMATCH);  // the string ends at its NUL
    regfree(&re);

    const char longer[] = "abcdef";
    re.re_endp = longer + 3;
    ASSERT_EQ(regcomp(&re, longer, REG_EXTENDED | REG_PEND), 0);
    ASSERT_EQ(regexec(&re, "xabcy", 1, m, 0), 0);
    EXPECT_EQ(Spans(m, 1), "(1,4)");
    regfree(&re);

    re.re_endp = longer;
    EXPECT_EQ(regcomp(&re, longer, REG_EXTENDED | REG_PEND), REG_EMPTY);
}

TEST(RegexRange, StartEndCases) {
    struct Case {
        const char* pattern;
        int eflags;
        int so, eo;
        const char* expected;
    } cases[] = {
        {"c", 0, 2, 5, "(2,3)"},  // offsets count from the string
        {"f", 0, 2, 5, "NOMATCH"},
        {"b", 0, 2, 5, "NOMATCH"},
        {"^c", 0, 2, 5, "(2,3)"},  // the range start is the string start
        {"^c", REG_NOTBOL, 2, 5, "NOMATCH"},
        {"e$", 0, 2, 5, "(4,5)"},
        {"e$", REG_NOTEOL, 2, 5, "NOMATCH"},
        {"[[:<:]]c", 0, 2, 5, "(2,3)"},  // "b" before the range is not looked at
        {"c[[:>:]]", 0, 2, 3, "(2,3)"},  // nor "d" after it
        {"^$", 0, 3, 3, "(3,3)"},
        {"c", 0, 5, 2, "REG_INVARG"},
        {"c", 0, -1, 3, "REG_INVARG"},
    };
    for (const auto& c : cases) {
        Compiled re(c.pattern, REG_EXTENDED);
        ASSERT_EQ(re.rc, 0) << c.pattern;
        regmatch_t m[1] = {{c.so, c.eo}};
        int rc = regexec(&re.re, "abcdef", 1, m, c.eflags | REG_STARTEND);
        std::string got = rc == 0 ? Spans(m, 1) : rc == REG_NOMATCH ? "NOMATCH" : ErrorName(rc);
        EXPECT_EQ(got, c.expected) << c.pattern << " [" << c.so << "," << c.eo << ")";
    }
}

TEST(RegexRange, NulInsideTheRangeIsAByte) {
    const char subject[] = "a\0b";
    for (const char* pattern : {"a.b", "a[[.NUL.]]b", "a[^x]b"}) {
        Compiled re(pattern, REG_EXTENDED);
        ASSERT_EQ(re.rc, 0) << pattern;
        regmatch_t m[1] = {{0, 3}};
        ASSERT_EQ(regexec(&re.re, subject, 1, m, REG_STARTEND), 0) << pattern;
        EXPECT_EQ(Spans(m, 1), "(0,3)") << pattern;
    }
}

TEST(RegexRange, TriggerStyleMarkedSearch) {
    // As a trigger compiles and runs it: REG_EXTENDED | REG_NEWLINE | REG_PEND,
    // then REG_STARTEND over a buffer that is not NUL-terminated.
    const char pattern[] = "N<[0-9]+>";
    int slots[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -2};
    regex_t re{};
    re.re_endp = pattern + strlen(pattern);
    ASSERT_EQ(regcomp(&re, pattern, 41, slots), 0);
    EXPECT_EQ(slots[0], 1);
    const char buffer[] = {'G', '1', ' ', 'N', '4', '2', '\n', 'N', '7'};
    regmatch_t m[2] = {{0, sizeof buffer}};
    ASSERT_EQ(regexec(&re, buffer, 2, m, REG_STARTEND), 0);
    EXPECT_EQ(Spans(m, 2), "(3,6)(4,6)");
    m[0] = {6, sizeof buffer};
    ASSERT_EQ(regexec(&re, buffer, 2, m, REG_STARTEND), 0);
    EXPECT_EQ(Spans(m, 2), "(7,9)(8,9)");
    regfree(&re);
}

// ---- match records ----

TEST(RegexRecords, OnlyAMatchWritesThem) {
    Compiled re("a(b)(c)?", REG_EXTENDED);
    ASSERT_EQ(re.rc, 0);
    regmatch_t m[5];
    for (auto& r : m) r = {-9, -9};
    EXPECT_EQ(regexec(&re.re, "xyz", 5, m, 0), REG_NOMATCH);
    EXPECT_EQ(Spans(m, 5), "(-9,-9)(-9,-9)(-9,-9)(-9,-9)(-9,-9)");

    ASSERT_EQ(regexec(&re.re, "xab", 5, m, 0), 0);  // numbers above re_nsub get -1
    EXPECT_EQ(Spans(m, 5), "(1,3)(2,3)(-1,-1)(-1,-1)(-1,-1)");

    for (auto& r : m) r = {-9, -9};
    ASSERT_EQ(regexec(&re.re, "xab", 1, m, 0), 0);  // only as many as asked for
    EXPECT_EQ(Spans(m, 2), "(1,3)(-9,-9)");
    EXPECT_EQ(regexec(&re.re, "xab", 0, nullptr, 0), 0);
}

TEST(RegexRecords, NoSubWritesNothing) {
    Compiled re("a(b)", REG_EXTENDED | REG_NOSUB);
    ASSERT_EQ(re.rc, 0);
    regmatch_t m[2] = {{-9, -9}, {-9, -9}};
    EXPECT_EQ(regexec(&re.re, "xab", 2, m, 0), 0);
    EXPECT_EQ(Spans(m, 2), "(-9,-9)(-9,-9)");
    EXPECT_EQ(regexec(&re.re, "xac", 2, m, 0), REG_NOMATCH);
}

TEST(RegexRecords, MissingArgumentsAreRefused) {
    Compiled re("a", REG_EXTENDED);
    ASSERT_EQ(re.rc, 0);
    regmatch_t m[1];
    EXPECT_EQ(regexec(&re.re, nullptr, 1, m, 0), REG_INVARG);
    EXPECT_EQ(regexec(&re.re, "a", 1, nullptr, 0), REG_INVARG);
    EXPECT_EQ(regexec(&re.re, "a", 0, nullptr, REG_STARTEND), REG_INVARG);
    EXPECT_EQ(regexec(&re.re, "a", 1, m, 0x7FF0), 0);  // unknown match flags are ignored
}

// ---- the program ----

std::string Strip(const regex_t& re) {
    static const char* const names[] = {"?",   "END", "CHAR", "BOL", "EOL", "ANY",  "ANYOF",
                                        "BR(", "BR)", "P(",   "P)",  "Q(",  "Q)",   "LP",
                                        "RP",  "CH(", "OE",   "ON",  "CH)", "BOW", "EOW"};
    std::string text;
    for (int32_t pc = 0; pc < re.program->states; pc++) {
        re_op op = re.program->ops[pc];
        text += (pc ? " " : "") + std::string(names[OpCode(op)]);
        if (OpCode(op) == OP_CHAR) {
            text += std::string(":") + static_cast<char>(OpOperand(op));
        } else if (OpOperand(op) != 0) {
            text += ":" + std::to_string(OpOperand(op));
        }
    }
    return text;
}

TEST(RegexProgram, LayoutOfTheConstructs) {
    struct Case {
        const char* pattern;
        int cflags;
        const char* strip;
    } cases[] = {
        {"a|b", REG_EXTENDED, "END CH(:3 CHAR:a OE:2 ON:2 CHAR:b CH):2 END"},
        {"a|b|c", REG_EXTENDED, "END CH(:3 CHAR:a OE:2 ON:3 CHAR:b OE:2 ON:2 CHAR:c CH):2 END"},
        {"a?", REG_EXTENDED, "END CH(:3 CHAR:a OE:2 ON:1 CH):1 END"},
        {"a*", REG_EXTENDED, "END Q(:4 P(:2 CHAR:a P):2 Q):4 END"},
        {"a+", REG_EXTENDED, "END P(:2 CHAR:a P):2 END"},
        {"<a>", REG_EXTENDED, "END LP:1 CHAR:a RP:1 END"},
        {"a{2,3}", REG_EXTENDED, "END CHAR:a CH(:3 CHAR:a OE:2 ON:1 CH):1 CHAR:a END"},
        {"\\(a\\)\\1", 0, "END LP:1 CHAR:a RP:1 BR(:1 CHAR:a BR):1 END"},
        {"^a$", REG_EXTENDED, "END BOL CHAR:a EOL END"},
    };
    for (const auto& c : cases) {
        Compiled re(c.pattern, c.cflags);
        ASSERT_EQ(re.rc, 0) << c.pattern;
        EXPECT_EQ(Strip(re.re), c.strip) << c.pattern;
        EXPECT_EQ(re.re.program->first_state, 0);
        EXPECT_EQ(re.re.program->last_state, re.re.program->states - 1);
    }
}

TEST(RegexProgram, MustStringAndCounters) {
    struct Case {
        const char* pattern;
        const char* must;  // null: none
        int plusDepth;
        int iflags;
    } cases[] = {
        {"abc(d|e)fgh+", "abc", 1, 0},  // equal runs: the first wins
        {"x(yz)+w", "xyz", 1, 0},       // loop starts and groups do not break a run
        {"[ab]*", nullptr, 1, 0},
        {"((a+)+)+", "a", 3, 0},
        {"^ab$", "ab", 0, 3},
        {"a?bc", "bc", 0, 0},
    };
    for (const auto& c : cases) {
        Compiled re(c.pattern, REG_EXTENDED);
        ASSERT_EQ(re.rc, 0) << c.pattern;
        const re_program* g = re.re.program;
        if (c.must == nullptr) {
            EXPECT_EQ(g->must, nullptr) << c.pattern;
        } else {
            ASSERT_NE(g->must, nullptr) << c.pattern;
            EXPECT_STREQ(g->must, c.must) << c.pattern;
            EXPECT_EQ(g->must_length, static_cast<int32_t>(strlen(c.must))) << c.pattern;
        }
        EXPECT_EQ(g->plus_depth, c.plusDepth) << c.pattern;
        EXPECT_EQ(g->iflags, c.iflags) << c.pattern;
    }
}

TEST(RegexProgram, BracketSetsAreShared) {
    struct Case {
        const char* pattern;
        int cflags;
        int sets;
    } cases[] = {
        {"[ab][ab][ba]", REG_EXTENDED, 1},  // equal sets are one set
        {"[a]x[b]", REG_EXTENDED, 0},       // one member is a literal byte
        {"[ab][cd]", REG_EXTENDED, 2},
        {"aAa", REG_EXTENDED | REG_ICASE, 1},  // a letter under REG_ICASE is a two-member set
        {"[0-9]{3}[0-9]", REG_EXTENDED, 1},
    };
    for (const auto& c : cases) {
        Compiled re(c.pattern, c.cflags);
        ASSERT_EQ(re.rc, 0) << c.pattern;
        EXPECT_EQ(re.re.program->set_count, c.sets) << c.pattern;
        EXPECT_EQ(re.re.program->set_size, 256);
    }
    // Nine sets need a second block of set bits; the first sets must survive it.
    Compiled many("[ab][cd][ef][gh][ij][kl][mn][op][qr][st]", REG_EXTENDED);
    ASSERT_EQ(many.rc, 0);
    EXPECT_EQ(many.re.program->set_count, 10);
    regmatch_t m[1];
    ASSERT_EQ(regexec(&many.re, "-bcfhjlnoqs-", 1, m, 0), 0);
    EXPECT_EQ(Spans(m, 1), "(1,11)");
}

// ---- fixed bounds ----

std::string Nested(int depth, const char* open, const char* inner, const char* close) {
    std::string text;
    for (int i = 0; i < depth; i++) text += open;
    text += inner;
    for (int i = 0; i < depth; i++) text += close;
    return text;
}

TEST(RegexBounds, ProgramsPastTheBoundAreRefused) {
    {
        Compiled big("(a{255}){255}", REG_EXTENDED);  // 65 thousand operations are fine
        ASSERT_EQ(big.rc, 0);
        EXPECT_GT(big.re.program->states, 65000);
    }
    Compiled huge("((a{255}){255}){255}", REG_EXTENDED);
    EXPECT_EQ(huge.rc, REG_ESPACE);
    Compiled basic("\\(\\(a\\{255\\}\\)\\{255\\}\\)\\{255\\}", 0);
    EXPECT_EQ(basic.rc, REG_ESPACE);

    Compiled deep(Nested(255, "(", "a", ")").c_str(), REG_EXTENDED);
    EXPECT_EQ(deep.rc, 0);
    EXPECT_EQ(deep.re.re_nsub, 255u);
    Compiled deeper(Nested(256, "(", "a", ")").c_str(), REG_EXTENDED);
    EXPECT_EQ(deeper.rc, REG_ESPACE);
    Compiled deeperBasic(Nested(256, "\\(", "a", "\\)").c_str(), 0);
    EXPECT_EQ(deeperBasic.rc, REG_ESPACE);
}

struct StackRun {
    int compileRc = -1;
    int matchRc = -1;
    std::string spans;
};

DWORD WINAPI CompileAndMatchDeep(void* arg) {
    auto* run = static_cast<StackRun*>(arg);
    // Deep nesting both in the pattern text and in the expanded program.
    // 254 groups around a marked one: 255 levels, the most the parser takes.
    std::string pattern = Nested(254, "(", "", ")");
    pattern.insert(254, "<a{1,120}>b");
    regex_t re{};
    run->compileRc = regcomp(&re, pattern.c_str(), REG_EXTENDED);
    if (run->compileRc == 0) {
        std::string subject(120, 'a');
        subject += "b";
        regmatch_t m[256];
        run->matchRc = regexec(&re, subject.c_str(), 256, m, 0);
        if (run->matchRc == 0) run->spans = Spans(m, 2) + Spans(m + 255, 1);
        regfree(&re);
    }
    return 0;
}

TEST(RegexBounds, DeepPatternsFitATransferThreadStack) {
    StackRun run;
    // The I/O thread of a transfer has 256 KB of stack.
    OwnedHandle thread(CreateThread(nullptr, 256 * 1024, CompileAndMatchDeep, &run,
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    ASSERT_TRUE(thread.valid());
    ASSERT_EQ(WaitForSingleObject(thread.get(), 60000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread.get(), &code);
    thread.reset();
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(run.compileRc, 0);
    EXPECT_EQ(run.matchRc, 0);
    EXPECT_EQ(run.spans, "(0,121)(0,121)(0,120)");
}

}  // namespace
