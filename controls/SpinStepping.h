// The stepping rule of the settings-bound spin (WSpinValue), as a plain
// function over the buddy's text: column letters, fractions and decimal
// numbers are stepped here; plain integers are left to the up-down control.
#pragma once

#include <string>

struct SpinStepRule {
    bool lettersMode = false;      // column letters ("A", "AB") turn into numbers
    bool decimalMode = false;      // every text steps as a decimal number
    double doubleMinimum = -1e100;  // enters the small step and the lower bound
    double doubleMaximum = 1e100;   // upper bound of decimal stepping
};

struct SpinStep {
    bool handled = false;  // false: the up-down control steps the integer itself
    std::string text;      // the buddy's new text when handled
};

// One step of the buddy text (at most 127 characters are looked at) for an
// UDN_DELTAPOS whose position change is positionChange (above 0: up).
// - Letters (letters mode, the text after blanks is one letter, or two
//   letters, then anything): "%d" of the column number minus positionChange,
//   the column being L - 'A' or L2 + 27 * L1 - 1792 (character codes).
// - Fractions ("3/8", "3\8"): the numerator steps by 1 (below 1 by 0.1 or
//   0.01), is cut to an integer and kept at least 1: "%d/%d".
// - Decimals (a '.' or ',' in the text, or decimal mode): p digits after the
//   separator (1 to 8; 1 without one); magnitudes of 1 or more move by 1,
//   smaller ones by max(double minimum, 10^-p); the result is kept within
//   [small step when the double minimum is above 0, else the double minimum;
//   double maximum] and written with p decimals.
// - Anything else is not handled.
SpinStep StepSpinText(const char* text, int positionChange, const SpinStepRule& rule);
