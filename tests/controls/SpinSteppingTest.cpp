/*
 * Runs StepSpinText over a table of texts, directions and rules, and compares the stepped text. A
 * step is either handled, with a new text, or left to the up-down control. Letters, Decimal and
 * Range build the rules that differ from the default one.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/SpinStepping.h"

namespace {

struct StepRow {
    const char* note;
    std::string text;
    int change;  // the notification's position change: above 0 is up
    SpinStepRule rule;
    bool handled;
    // Compared only when handled is true; the other rows leave it empty.
    const char* expected;
};

SpinStepRule Letters() {
    SpinStepRule rule;
    rule.lettersMode = true;
    return rule;
}
// The default bounds are wide enough that they never limit a row of the table.
SpinStepRule Decimal(double minimum = -1e100, double maximum = 1e100) {
    SpinStepRule rule;
    rule.decimalMode = true;
    rule.doubleMinimum = minimum;
    rule.doubleMaximum = maximum;
    return rule;
}
// Sets bounds without decimal mode, so the text's own separator has to make it a decimal.
SpinStepRule Range(double minimum, double maximum) {
    SpinStepRule rule;
    rule.doubleMinimum = minimum;
    rule.doubleMaximum = maximum;
    return rule;
}

// Some rows worked out: "0.25" has two decimals, so its step is 0.01. "2.5" would reach 3.5 but is
// held at the maximum, 3.0. "1.123456789" becomes 2.123456789 and is rounded to eight decimals.
// "AB" counts as a column, 1 * 26 + 2 = 28. In the last row the separator sits at index 128,
// behind 128 digits, so the text passes for a plain integer.
TEST(SpinStepping, Table) {
    const StepRow rows[] = {
        // Fractions: the numerator moves by 1 and stays at least 1.
        {"fraction up", "3/8", 1, {}, true, "4/8"},
        {"fraction down", "3/8", -1, {}, true, "2/8"},
        {"fraction floor", "1/8", -1, {}, true, "1/8"},
        {"backslash becomes slash", "3\\8", 1, {}, true, "4/8"},
        {"numerator below 1 is kept at 1", "0.5/4", 1, {}, true, "1/4"},
        // Decimals: magnitude 1 or more moves by 1, the precision stays.
        {"decimal up", "2.50", 1, {}, true, "3.50"},
        {"decimal down", "2.50", -1, {}, true, "1.50"},
        {"small value steps by its last digit", "0.25", 1, {}, true, "0.26"},
        {"small value down", "0.25", -1, {}, true, "0.24"},
        {"integer spin with a typed fraction", "1.5", 1, {}, true, "2.5"},
        {"comma separator", "2,5", 1, {}, true, "3.5"},
        {"separator without digits keeps one", "2.", 1, {}, true, "3.0"},
        {"precision at most 8", "1.123456789", 1, {}, true, "2.12345679"},
        {"decimal mode without separator", "12", 1, Decimal(), true, "13.0"},
        {"held at the double maximum", "2.5", 1, Decimal(0, 3), true, "3.0"},
        {"a positive minimum is the small step and the floor", "0.5", -1, Decimal(0.5, 10), true, "0.5"},
        {"the double minimum is the floor", "0.05", -1, Range(0, 10), true, "0.04"},
        {"never below a minimum of 0", "0.00", -1, Range(0, 10), true, "0.00"},
        // Letters: only in letters mode.
        {"one letter up", "A", 1, Letters(), true, "-1"},
        {"one letter down", "C", -1, Letters(), true, "3"},
        {"two letters", "AB", 1, Letters(), true, "28"},
        {"leading blanks", "  C", -1, Letters(), true, "3"},
        {"letter then digit is no column", "A1", 1, Letters(), false, ""},
        {"letters mode off", "A", 1, {}, false, ""},
        // Left to the up-down control.
        {"plain integer", "12", 1, {}, false, ""},
        {"empty", "", 1, {}, false, ""},
        {"separator beyond 127 characters is not seen", std::string(128, '7') + ".5", 1, {}, false, ""},
    };
    for (const StepRow& row : rows) {
        SpinStep step = StepSpinText(row.text.c_str(), row.change, row.rule);
        EXPECT_EQ(step.handled, row.handled) << row.note;
        // For a step that is not handled, the content of step.text is left unchecked.
        if (row.handled) {
            EXPECT_EQ(step.text, row.expected) << row.note;
        }
    }
}

TEST(SpinStepping, NullTextIsLeftToTheControl) { EXPECT_FALSE(StepSpinText(nullptr, 1, {}).handled); }

}  // namespace
