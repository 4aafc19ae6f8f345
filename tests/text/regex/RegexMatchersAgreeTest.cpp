// The two matchers on generated patterns: for every program that fits one
// word, the one-word and the byte-per-state matcher must give the same
// result, groups included; regexec's own choice must too, and so must the
// byte-per-state matcher stepping without the program's tables. The
// generator is a fixed pseudo-random walk over the syntax, so every run
// checks the same cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/regex/Regex.h"
#include "text/regex/RegexProgram.h"
#include "text/regex/RegexCases.h"

namespace {

using namespace rx;
using regex_test::MatchOutcome;

class Generator {
public:
    uint32_t Next(uint32_t range) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % range;
    }

    std::string Ere(int depth) {
        std::string text;
        const uint32_t branches = Next(4) == 0 ? 2 + Next(2) : 1;
        for (uint32_t b = 0; b < branches; b++) {
            if (b) text += "|";
            for (uint32_t pieces = 1 + Next(3); pieces > 0; pieces--) {
                text += EreAtom(depth);
                static const char* const repeats[] = {"*", "+", "?", "{2}", "{0,2}", "{1,}"};
                if (Next(3) == 0) text += repeats[Next(6)];
            }
        }
        return text;
    }

    std::string Bre(int depth) {
        std::string text;
        for (uint32_t pieces = 1 + Next(3); pieces > 0; pieces--) {
            if (depth < 2 && Next(4) == 0) {
                text += "\\(" + Bre(depth + 1) + "\\)";
                groups_++;
            } else {
                static const char* const atoms[] = {"a", "b", ".", "[ab]", "[^a]", "c"};
                text += atoms[Next(6)];
            }
            if (Next(4) == 0) text += Next(2) ? "*" : "\\{1,2\\}";
            if (groups_ > 0 && Next(6) == 0) text += "\\1";
        }
        return text;
    }

    std::string Subject() {
        std::string text;
        for (uint32_t n = Next(9); n > 0; n--) text += "abcA\n"[Next(5)];
        return text;
    }

    void ResetGroups() { groups_ = 0; }

private:
    std::string EreAtom(int depth) {
        static const char* const atoms[] = {"a", "b", ".", "[ab]", "[[:alpha:]]", "c", "^", "$",
                                            "[[:<:]]", "[[:>:]]"};
        if (depth < 3 && Next(4) == 0) return (Next(3) ? "(" : "<") + Ere(depth + 1) + (Next(3) ? ")" : ">");
        return atoms[Next(10)];
    }

    uint32_t state_ = 20240601;
    int groups_ = 0;
};

TEST(RegexMatchersAgree, OnGeneratedPatterns) {
    Generator gen;
    int compared = 0;
    int largeOnly = 0;
    for (int i = 0; i < 3600; i++) {
        const bool extended = gen.Next(3) != 0;
        gen.ResetGroups();
        std::string pattern = extended ? gen.Ere(0) : gen.Bre(0);
        // Some patterns four times over: programs past one word.
        if (i >= 3000) pattern = extended ? "(" + pattern + "){4}" : "\\(" + pattern + "\\)\\{4\\}";
        int cflags = extended ? REG_EXTENDED : 0;
        if (gen.Next(3) == 0) cflags |= REG_NEWLINE;
        if (gen.Next(4) == 0) cflags |= REG_ICASE;
        regex_t re{};
        if (regcomp(&re, pattern.c_str(), cflags) != 0) continue;  // e.g. "^*"
        for (int s = 0; s < 3; s++) {
            const std::string subject = gen.Subject();
            const int eflags = gen.Next(5) == 0 ? REG_NOTBOL : 0;
            const std::string large = MatchOutcome(re, subject.c_str(), eflags, MatcherKind::Large);
            EXPECT_EQ(MatchOutcome(re, subject.c_str(), eflags, MatcherKind::Automatic), large)
                << pattern << " on \"" << subject << "\"";
            EXPECT_EQ(MatchOutcome(re, subject.c_str(), eflags, MatcherKind::Stepwise), large)
                << "stepwise, " << pattern << " on \"" << subject << "\"";
            if (re.program->states <= kSmallMatcherStates) {
                EXPECT_EQ(MatchOutcome(re, subject.c_str(), eflags, MatcherKind::Small), large)
                    << pattern << " on \"" << subject << "\"";
                compared++;
            } else {
                largeOnly++;
            }
        }
        regfree(&re);
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(largeOnly, 100);
}

}  // namespace
