// The spin's stepping rule.
#include "controls/SpinStepping.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/NumberText.h"

namespace {

constexpr size_t kTextLimit = 127;

std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Formatted(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

SpinStep StepSpinText(const char* text, int positionChange, const SpinStepRule& rule) {
    std::string buddy(text ? text : "");
    if (buddy.size() > kTextLimit) buddy.resize(kTextLimit);
    // d above 0 steps down, as the control's notification counts it.
    const int d = -positionChange;
    SpinStep step;

    size_t start = buddy.find_first_not_of(" \t");
    if (start == std::string::npos) start = buddy.size();
    if (rule.lettersMode && start < buddy.size() && IsLetter(buddy[start])) {
        char first = buddy[start];
        char second = start + 1 < buddy.size() ? buddy[start + 1] : '\0';
        if (second == '\0' || IsLetter(second)) {
            int column = second == '\0' ? first - 'A' : second + 27 * first - 1792;
            step.handled = true;
            step.text = Formatted("%d", d + column);
            return step;
        }
    }

    size_t separator = buddy.find('/');
    if (separator == std::string::npos) separator = buddy.find('\\');
    if (separator != std::string::npos) {
        double numerator = StrToDouble(buddy.c_str());
        int denominator = atoi(buddy.c_str() + separator + 1);
        double by = numerator >= 1 ? 1 : (numerator >= 0.1 ? 0.1 : 0.01);
        numerator += d > 0 ? -by : by;
        int whole = std::max(1, static_cast<int>(numerator));
        step.handled = true;
        step.text = Formatted("%d/%d", whole, denominator);
        return step;
    }

    size_t point = buddy.find_first_of(".,");
    if (point != std::string::npos || rule.decimalMode) {
        int precision = 1;
        if (point != std::string::npos) {
            size_t digits = 0;
            while (point + 1 + digits < buddy.size() && std::isdigit(static_cast<unsigned char>(buddy[point + 1 + digits])))
                ++digits;
            precision = std::clamp(static_cast<int>(digits), 1, 8);
        }
        double small = std::max(rule.doubleMinimum, std::pow(10.0, -precision));
        double value = StrToDouble(buddy.c_str());
        double by = std::fabs(value) >= 1 ? 1 : small;
        value += d > 0 ? -by : by;
        double lower = rule.doubleMinimum > 0 ? small : rule.doubleMinimum;
        value = std::min(std::max(value, lower), rule.doubleMaximum);
        char format[16];
        snprintf(format, sizeof format, "%%.%df", precision);
        char out[512];
        snprintf(out, sizeof out, format, value);
        step.handled = true;
        step.text = out;
        return step;
    }
    return step;
}
