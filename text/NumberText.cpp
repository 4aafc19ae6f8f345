// Parsing and formatting numbers, sizes and durations.
#include "text/NumberText.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/Lists.h"
#include "text/StrBasics.h"

namespace {

bool IsSpace(char c) { return isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// atoi that saturates instead of overflowing (long is 32 bits here).
int ToInt(const char* text) { return static_cast<int>(strtol(text, nullptr, 10)); }

// The C library's decimal point, probed once. Every thread computes the same
// value, so a racing first use is harmless.
char DecimalPoint() {
    static std::atomic<char> point{'\0'};
    char c = point.load(std::memory_order_relaxed);
    if (c == '\0') {
        char probe[64];
        snprintf(probe, sizeof probe, "%f", 0.0);
        c = probe[1] == ',' ? ',' : '.';
        point.store(c, std::memory_order_relaxed);
    }
    return c;
}

char* Grouped(char* buf, unsigned v) {
    if (v < 1000u)
        sprintf(buf, "%u", v);
    else if (v < 1000000u)
        sprintf(buf, "%u.%03u", v / 1000u, v % 1000u);
    else if (v < 1000000000u)
        sprintf(buf, "%u.%03u.%03u", v / 1000000u, v / 1000u % 1000u, v % 1000u);
    else
        sprintf(buf, "%u.%03u.%03u.%03u", v / 1000000000u, v / 1000000u % 1000u, v / 1000u % 1000u, v % 1000u);
    return buf;
}

// The tidied "%f" text of value, or "%g" when that would not fit 31 characters.
char* Decimal(char* buf, double value) {
    char text[512];
    snprintf(text, sizeof text, "%f", value);
    TidyNumberText(text, true);
    if (strlen(text) > 31) snprintf(text, sizeof text, "%.6g", value);
    strcpy(buf, text);
    return buf;
}

// The largest power of two d (starting at 1) such that remainder/(2d) stays
// whole. Doubling also requires that d divides the denominator, so that
// denominator/d is exact when it is not a power of two.
int PowerOfTwoDivisor(double remainder, int denominator) {
    int d = 1;
    while (d < denominator && std::fmod(remainder, 2.0 * d) == 0.0 && denominator % (2 * d) == 0) d *= 2;
    return d;
}

void WithTenths(char* buf, unsigned whole, unsigned tenths, const char* unit) {
    // Rounding can reach ten tenths: carry it ("2.0MB", not "1.10MB").
    if (tenths >= 10) {
        whole += tenths / 10;
        tenths %= 10;
    }
    sprintf(buf, "%u.%01u%s", whole, tenths, unit);
}

}  // namespace

double StrToDouble(const char* text) {
    if (text == nullptr) return 0.0;
    const int kMax = 254;
    char copy[kMax + 2];
    int n = 0;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    if (*p == '-')
        copy[n++] = *p++;
    else if (*p == '+')
        ++p;
    while (n < kMax && IsDigit(*p)) copy[n++] = *p++;
    if (n < kMax && (*p == '.' || *p == ',')) {
        copy[n++] = DecimalPoint();
        ++p;
        while (n < kMax && IsDigit(*p)) copy[n++] = *p++;
    }
    copy[n] = '\0';
    return atof(copy);
}

double ParseDecimal(const char* text) {
    if (text == nullptr) return 0.0;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    bool any = false;
    double value = 0.0;
    for (; IsDigit(*p); ++p, any = true) value = value * 10.0 + (*p - '0');
    if (*p == '.' || *p == ',') {
        ++p;
        // Fraction digits as one integer over a power of ten: exact for the
        // digits a double can hold.
        double fraction = 0.0, scale = 1.0;
        for (int digits = 0; IsDigit(*p); ++p, any = true) {
            if (digits++ >= 17) continue;
            fraction = fraction * 10.0 + (*p - '0');
            scale *= 10.0;
        }
        value += fraction / scale;
    }
    if (!any) return 0.0;
    return negative ? -value : value;
}

int StrToLongChecked(int* out, const char* text, int base) {
    if (text == nullptr || *text == '\0') return 3;
    char* end = nullptr;
    errno = 0;
    long value = strtol(text, &end, base);
    if (errno == ERANGE) return value == LONG_MAX ? 1 : 2;
    if (end == text || *end != '\0') return 3;
    if (out != nullptr) *out = static_cast<int>(value);
    return 0;
}

long long ParseClampedInt(const char* text, long long min, long long max) {
    long long value = 0;
    if (text != nullptr) {
        const char* p = text;
        while (IsSpace(*p)) ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        // Saturates at the type's edge, which lies beyond any range asked for.
        for (; IsDigit(*p); ++p) {
            const int digit = *p - '0';
            value = value > (LLONG_MAX - digit) / 10 ? LLONG_MAX : value * 10 + digit;
        }
        if (negative) value = -value;
    }
    return value < min ? min : value > max ? max : value;
}

int ParseNumberList(unsigned char* bytes, const char* text, int max) {
    if (bytes == nullptr || max == 0 || max < -1) return 0;
    int count = 0;
    for (const char* p = text != nullptr ? text : ""; *p;) {
        if (!IsDigit(*p)) {
            ++p;
            continue;
        }
        if (max != -1 && count >= max) break;
        bytes[count++] = static_cast<unsigned char>(ParseClampedInt(p, 0, 255));
        while (IsDigit(*p)) ++p;
    }
    if (max == -1 || count < max) bytes[count] = 0;
    return count;
}

int ParseIntList(const char* text, int* values, int max) {
    if (text == nullptr || values == nullptr || max <= 0) return 0;
    char item[1024];
    int count = 0;
    const char* p = text;
    do {
        p = GetNextToken(item, p, sizeof item);
        if (item[0] != '\0') values[count++] = ToInt(item);
    } while (p != nullptr && count < max);
    return count;
}

int ParsePrefixedNumber(const char* text, const char* prefix) {
    if (text == nullptr) return -1;
    const char* p = text;
    while (IsBlank(*p)) ++p;
    if (prefix != nullptr && *prefix != '\0') {
        size_t n = strlen(prefix);
        if (strncmp(p, prefix, n) != 0) return -1;
        p += n;
    }
    const char* afterPrefix = p;
    while (*p == '0') ++p;
    int digits = 0;
    long long value = 0;
    for (; IsDigit(p[digits]); ++digits)
        if (digits < 11) value = value * 10 + (p[digits] - '0');
    if (digits > 10 || value > INT_MAX) return -1;
    if (digits > 0) return static_cast<int>(value);
    return *afterPrefix == '0' ? 0 : -1;
}

int TakeBracketIndex(char* text, const char* name) {
    if (text == nullptr || name == nullptr || *name == '\0') return 0;
    size_t n = strlen(name);
    for (char* hit = StrStrNoCase(text, name); hit != nullptr; hit = StrStrNoCase(hit + 1, name)) {
        char* bracket = hit + n;
        if (*bracket != '[') continue;
        char* q = bracket + 1;
        if (*q == '-') ++q;
        char* digits = q;
        while (IsDigit(*q)) ++q;
        if (q == digits || *q != ']') continue;
        int value = ToInt(bracket + 1);
        memmove(bracket, q + 1, strlen(q + 1) + 1);
        return value;
    }
    return 0;
}

int LastNumberInText(const char* text) {
    if (text == nullptr) return 0;
    const char* run = nullptr;
    for (const char* p = text; *p; ++p)
        if (IsDigit(*p) && (p == text || !IsDigit(p[-1]))) run = p;
    return run != nullptr ? ToInt(run) : 0;
}

bool IsAllDigits(const char* text) {
    if (text == nullptr) return false;
    for (; *text; ++text)
        if (!IsDigit(*text)) return false;
    return true;
}

// Past the blanks (with skipBlanks) and the sign that may lead a number.
const char* PastSign(const char* text, bool skipBlanks) {
    const char* p = text;
    if (skipBlanks)
        while (IsBlank(*p)) ++p;
    if (*p == '+' || *p == '-') ++p;
    return p;
}

int NumberTextLength(const char* text, bool skipBlanks) {
    if (text == nullptr) return 0;
    const char* p = PastSign(text, skipBlanks);
    if (!IsDigit(*p) && *p != '.' && *p != ',') return 0;
    while (IsDigit(*p)) ++p;
    if (*p == '.' || *p == ',') {
        ++p;
        while (IsDigit(*p)) ++p;
    }
    return static_cast<int>(p - text);
}

int IntegerTextLength(const char* text, bool skipBlanks) {
    if (text == nullptr) return 0;
    const char* p = PastSign(text, skipBlanks);
    if (!IsDigit(*p)) return 0;
    while (IsDigit(*p)) ++p;
    return static_cast<int>(p - text);
}

double ParseFractionText(const char* text) {
    if (text == nullptr) return 0.0;
    double value = StrToDouble(text);
    const char* slash = strchr(text, '/');
    if (slash == nullptr) slash = strchr(text, '\\');
    if (slash != nullptr) {
        int denominator = ToInt(slash + 1);
        if (denominator != 0) value /= denominator;
    }
    return value;
}

void TrimToNumberRange(int* start, int* end, const char* text) {
    if (start == nullptr || end == nullptr || text == nullptr) return;
    int len = static_cast<int>(strlen(text));
    if (*start < 0) *start = 0;
    if (*end >= len) *end = len - 1;
    auto isNumberChar = [&](int i) { return IsDigit(text[i]) || text[i] == '-' || text[i] == '.'; };
    while (*start < *end && !isNumberChar(*start)) ++*start;
    while (*start < *end && !isNumberChar(*end)) --*end;
}

double ParseNumberBackwards(int start, int end, const char* text, bool* found) {
    if (found != nullptr) *found = false;
    if (text == nullptr || *text == '\0') return 0.0;
    TrimToNumberRange(&start, &end, text);
    double value = 0.0, power = 1.0;
    bool any = false, seenPoint = false;
    for (int i = end; i >= 0; --i) {
        char c = text[i];
        if (IsDigit(c)) {
            value += (c - '0') * power;
            power *= 10.0;
            any = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            value /= power;
            power = 1.0;
        } else {
            if (c == '-') value = -value;
            break;
        }
    }
    if (found != nullptr) *found = any;
    return value;
}

bool IsNearlyEqual(double a, double b, double relTol) { return std::fabs(a) * relTol >= std::fabs(a - b); }

char* TidyNumberText(char* text, bool dropZeroFraction) {
    if (text == nullptr) return text;
    StrTrim(text);
    char* out = text;
    const char* in = text;
    if (*in == '+' || *in == '-') *out++ = *in++;
    for (; *in; ++in)
        if (IsDigit(*in) || *in == ',' || *in == '.' || *in == '/') *out++ = *in;
    *out = '\0';
    if (strpbrk(text, ".,") != nullptr && strchr(text, '/') == nullptr) {
        size_t len = strlen(text);
        while (len >= 2 && text[len - 1] == '0' && IsDigit(text[len - 2])) --len;
        if (dropZeroFraction && len >= 2 && text[len - 1] == '0' && (text[len - 2] == '.' || text[len - 2] == ','))
            len -= 2;
        text[len] = '\0';
    }
    return StrTrim(text);
}

char* CopyNumberTextClean(char* dst, const char* src, bool commaToPoint) {
    if (dst == nullptr) return dst;
    strcpy(dst, src != nullptr ? src : "");
    if (commaToPoint) StrReplaceChar(dst, ',', '.');
    StrRemoveChar(dst, '\'');
    return StrRemoveChar(dst, '"');
}

char* FormatGrouped(char* buf, unsigned value) { return Grouped(buf, value); }

char* FormatGroupedUInt(char* buf, unsigned value, bool trailingBlank) {
    Grouped(buf, value);
    if (trailingBlank) strcat(buf, " ");
    return buf;
}

char* FormatGroupedInt(char* buf, int value, bool trailingBlank, bool allowNegative) {
    if (value < 0) {
        if (!allowNegative) {
            strcpy(buf, trailingBlank ? " " : "");
            return buf;
        }
        buf[0] = '-';
        Grouped(buf + 1, 0u - static_cast<unsigned>(value));
    } else {
        Grouped(buf, static_cast<unsigned>(value));
    }
    if (trailingBlank) strcat(buf, " ");
    return buf;
}

char* FormatFraction(char* buf, double value, int denominator) {
    if (buf == nullptr) return buf;
    // Beyond 1e15 no fraction of an int denominator can be told apart.
    if (denominator <= 0 || !(std::fabs(value) < 1e15)) return Decimal(buf, value);
    double tolerance = 1.0 / denominator;

    double scaled = denominator * value;
    double c = std::round(scaled);
    if (std::fabs(c - scaled) <= tolerance) {
        double f = std::fmod(c, denominator);
        if (f == 0.0) return Decimal(buf, value);
        int d = PowerOfTwoDivisor(f, denominator);
        sprintf(buf, "%.0f/%d", c / d, denominator / d);
        return buf;
    }

    double thirds = 3.0 * denominator * value;
    double h = std::round(thirds);
    if (std::fabs(h - thirds) < tolerance) {
        double f = std::fmod(h, denominator);
        if (f == 0.0) {
            Decimal(buf, 3.0 * value);
            strcat(buf, "/3");
            return buf;
        }
        long long third = 3LL * denominator;
        if (third <= INT_MAX) {
            int d = PowerOfTwoDivisor(f, static_cast<int>(third));
            sprintf(buf, "%.0f/%d", h / d, static_cast<int>(third) / d);
            return buf;
        }
    }
    return Decimal(buf, value);
}

char* FormatKbSize(char* buf, unsigned kb) {
    if (kb >= 1073741825u)
        WithTenths(buf, kb >> 30, ((kb & 0x3FFFFFFFu) + 53687091u) / 107374182u, "TB");
    else if (kb >= 1048577u)
        WithTenths(buf, kb >> 20, ((kb & 0xFFFFFu) + 52428u) / 104857u, "GB");
    else if (kb < 1025u)
        sprintf(buf, "%uKB", kb);
    else
        WithTenths(buf, kb >> 10, ((kb & 0x3FFu) + 51u) / 102u, "MB");
    return buf;
}

char* FormatSizeText(char* buf, unsigned low, unsigned high) {
    if (high != 0)
        sprintf(buf, "%lluGB", low / 1024000000ull + 4ull * high);
    else if (low >= 1024000001u)
        sprintf(buf, "%u.%03uMB", low / 1024000000u, low / 1024000u % 1000u);
    else if (low >= 1024001u)
        sprintf(buf, "%u.%03uKB", low / 1024000u, low / 1024u % 1000u);
    else if (low < 1025u)
        sprintf(buf, "%u", low);
    else
        sprintf(buf, "%uKB", low >> 10);
    return buf;
}

void FormatByteSize(std::string& result, int64_t bytes) {
    char text[64];
    if (bytes / 1024 < 10)
        snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    else if (bytes / 1024 < 1024)
        snprintf(text, sizeof text, "%.2f KB", static_cast<double>(bytes) / 1024.0);
    else
        snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / 1048576.0);
    result = text;
}

char* FormatDuration(char* out, int64_t seconds, bool forceHours, bool trailingBlank) {
    if (out == nullptr) return out;
    if (seconds < 0) {
        *out = '\0';
        return out;
    }
    if (forceHours || seconds >= 3600)
        sprintf(out, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600), static_cast<int>(seconds % 3600 / 60),
                static_cast<int>(seconds % 60));
    else
        sprintf(out, "%02d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    if (trailingBlank) strcat(out, " ");
    return out;
}
