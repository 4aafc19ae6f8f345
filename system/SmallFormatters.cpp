// Small formatters and cleaners.
#include "system/SmallFormatters.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "system/MessageCatalog.h"
#include "text/NumberText.h"
#include "text/StrBasics.h"

namespace {

std::string Printf1(const char* format, double value) {
    char text[64];
    snprintf(text, sizeof text, format, value);
    return text;
}

struct CharsetRow {
    unsigned codePage;
    const char* name;
};

// The usual charset names of the Windows code pages.
constexpr CharsetRow kCharsets[] = {
    {37, "IBM037"},           {437, "IBM437"},          {500, "IBM500"},
    {708, "ASMO-708"},        {720, "DOS-720"},         {737, "ibm737"},
    {775, "ibm775"},          {850, "ibm850"},          {852, "ibm852"},
    {855, "IBM855"},          {857, "ibm857"},          {858, "IBM00858"},
    {860, "IBM860"},          {861, "ibm861"},          {862, "DOS-862"},
    {863, "IBM863"},          {864, "IBM864"},          {865, "IBM865"},
    {866, "cp866"},           {869, "ibm869"},          {870, "IBM870"},
    {874, "windows-874"},     {875, "cp875"},           {932, "shift_jis"},
    {936, "GB2312"},          {949, "ks_c_5601-1987"},  {950, "big5"},
    {1026, "IBM1026"},        {1047, "ibm01047"},       {1140, "IBM01140"},
    {1141, "IBM01141"},       {1142, "IBM01142"},       {1143, "IBM01143"},
    {1144, "IBM01144"},       {1145, "IBM01145"},       {1146, "IBM01146"},
    {1147, "IBM01147"},       {1148, "IBM01148"},       {1149, "IBM01149"},
    {1200, "utf-16"},         {1201, "unicodeFFFE"},    {1250, "windows-1250"},
    {1251, "windows-1251"},   {1252, "windows-1252"},   {1253, "windows-1253"},
    {1254, "windows-1254"},   {1255, "windows-1255"},   {1256, "windows-1256"},
    {1257, "windows-1257"},   {1258, "windows-1258"},   {1361, "Johab"},
    {10000, "macintosh"},     {10001, "x-mac-japanese"}, {10002, "x-mac-chinesetrad"},
    {10003, "x-mac-korean"},  {10004, "x-mac-arabic"},  {10005, "x-mac-hebrew"},
    {10006, "x-mac-greek"},   {10007, "x-mac-cyrillic"}, {10008, "x-mac-chinesesimp"},
    {10010, "x-mac-romanian"}, {10017, "x-mac-ukrainian"}, {10021, "x-mac-thai"},
    {10029, "x-mac-ce"},      {10079, "x-mac-icelandic"}, {10081, "x-mac-turkish"},
    {10082, "x-mac-croatian"}, {12000, "utf-32"},       {12001, "utf-32BE"},
    {20127, "us-ascii"},      {20866, "koi8-r"},        {20932, "EUC-JP"},
    {20936, "x-cp20936"},     {21866, "koi8-u"},        {28591, "iso-8859-1"},
    {28592, "iso-8859-2"},    {28593, "iso-8859-3"},    {28594, "iso-8859-4"},
    {28595, "iso-8859-5"},    {28596, "iso-8859-6"},    {28597, "iso-8859-7"},
    {28598, "iso-8859-8"},    {28599, "iso-8859-9"},    {28603, "iso-8859-13"},
    {28605, "iso-8859-15"},   {38598, "iso-8859-8-i"},  {50220, "iso-2022-jp"},
    {50221, "csISO2022JP"},   {50222, "iso-2022-jp"},   {50225, "iso-2022-kr"},
    {51932, "euc-jp"},        {51936, "EUC-CN"},        {51949, "euc-kr"},
    {52936, "hz-gb-2312"},    {54936, "GB18030"},       {65000, "UTF-7"},
    {65001, "UTF-8"},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Grouped(int64_t value) {
    char text[32];
    if (value < 0) return "-" + Grouped(-value);
    if (value > 0xFFFFFFFFLL) {
        snprintf(text, sizeof text, "%" PRId64, value);
        return text;
    }
    return FormatGrouped(text, static_cast<unsigned>(value));
}

// Fills a catalog format: each conversion (flags, width and precision
// read, its letter ignored) takes the next value as text, honouring width
// and '-'; "%%" is a '%'. Never reads past the values it was given.
std::string FillCatalogFormat(const char* format, const std::string* values, int count,
                              size_t limit) {
    std::string out;
    int next = 0;
    for (const char* p = format; *p != '\0' && out.size() < limit; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (p[1] == '%') {
            out += '%';
            ++p;
            continue;
        }
        const char* conv = p + 1;
        bool left = false;
        while (*conv != '\0' && strchr("-+ #0", *conv) != nullptr) left |= *conv++ == '-';
        int width = 0;
        while (*conv >= '0' && *conv <= '9' && width < 1000) width = width * 10 + (*conv++ - '0');
        while ((*conv >= '0' && *conv <= '9') || *conv == '.') ++conv;
        while (*conv != '\0' && strchr("hlLqjzt", *conv) != nullptr) ++conv;
        if (*conv == 'I') {  // "%I64d"
            ++conv;
            while (*conv >= '0' && *conv <= '9') ++conv;
        }
        if (*conv == '\0') break;
        p = conv;
        const std::string value = next < count ? values[next] : std::string();
        ++next;
        const size_t pad = static_cast<size_t>(width) > value.size() ? width - value.size() : 0;
        if (!left) out.append(pad, ' ');
        out += value;
        if (left) out.append(pad, ' ');
    }
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace

int64_t SeriesCharCount(int64_t first, int64_t perCopy, int64_t copies) {
    return first + perCopy * (copies - 1);
}

double CharsToFeet(int64_t chars) { return static_cast<double>(chars) / 120.0; }

double CharsToMeters(int64_t chars) { return static_cast<double>(chars) / 393.7; }

std::string FormatSeriesBytes(int64_t first, int64_t perCopy, int64_t copies) {
    char text[32];
    snprintf(text, sizeof text, "%" PRId64, SeriesCharCount(first, perCopy, copies));
    return text;
}

std::string FormatSeriesFeet(int64_t first, int64_t perCopy, int64_t copies) {
    return Printf1("%.1f", CharsToFeet(SeriesCharCount(first, perCopy, copies)));
}

std::string FormatSeriesMeters(int64_t first, int64_t perCopy, int64_t copies) {
    return Printf1("%.1f", CharsToMeters(SeriesCharCount(first, perCopy, copies)));
}

char* FormatTapeLength(char* out, int unit, int64_t chars) {
    switch (unit) {
    case kTapeBytes:
        snprintf(out, 64, "%s bytes", Grouped(chars).c_str());
        break;
    case kTapeMeters:
        snprintf(out, 64, "%.1f meter", CharsToMeters(chars));
        break;
    case kTapeFeet:
        snprintf(out, 64, "%.1f feet", CharsToFeet(chars));
        break;
    default:
        *out = '\0';
    }
    return out;
}

std::string FormatTapeLengthEx(int unit, int64_t first, int64_t perCopy, int64_t copies,
                               int64_t length, int64_t lines) {
    const int64_t chars = SeriesCharCount(first, perCopy, copies);
    std::string amount;
    int message = 1758;
    if (unit == kTapeBytes) {
        amount = Grouped(chars);
    } else if (unit == kTapeMeters) {
        amount = Printf1("%.1f", CharsToMeters(chars));
        message = 1759;
    } else if (unit == kTapeFeet) {
        amount = Printf1("%.1f", CharsToFeet(chars));
        message = 1760;
    }
    const std::string values[] = {Grouped(lines), std::to_string(copies), std::to_string(length),
                                  amount};
    return FillCatalogFormat(CatalogText(message), values, 4, 255);
}

int GetScaleStep(int type, int divisor) {
    static const int kFixed[] = {1, 2, 5, 10, 20, 100, 1000};
    if (type >= 0 && type <= 6) return kFixed[type];
    if (type < 7 || type > 13) return 0;
    int64_t power = 1;
    for (int i = 0; i < type - 5; ++i) power *= 10;
    const int64_t step = power / (divisor < 1 ? 1 : divisor);
    if (step > 100) return 100;
    if (step > 20) return 20;
    if (step > 10) return 10;
    if (step > 5) return 5;
    return static_cast<int>(step);
}

std::string FormatDottedVersion(uint32_t packed) {
    char text[16];
    return FormatDottedVersionBuf(packed, text);
}

char* FormatDottedVersionBuf(uint32_t packed, char* out) {
    snprintf(out, 16, "%d.%d.%d.%d", static_cast<int>(packed & 0xFF),
             static_cast<int>((packed >> 8) & 0xFF), static_cast<int>((packed >> 16) & 0xFF),
             static_cast<int>(packed >> 24));
    return out;
}

std::string FormatDateTimeShort(const struct tm& when) {
    char text[128];
    if (strftime(text, sizeof text, "%x %H:%M", &when) == 0) return "";
    return text;
}

CString FormatDecimal3(double value) {
    // "%.3f" of 1e308 has over 300 digits.
    char text[400];
    snprintf(text, sizeof text, "%.3f", value);
    return CString(text);
}

char* TrimTrailingZeros(char* text) {
    if (text == nullptr) return text;
    char* point = strrchr(text, '.');
    if (point == nullptr) return text;  // "100" is a whole number: its zeros count
    for (const char* p = point + 1; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return text;  // "1.5e10": not a plain fraction
    char* end = text + strlen(text);
    while (end > point + 1 && end[-1] == '0') --end;
    if (end == point + 1) --end;  // the point itself
    *end = '\0';
    return text;
}

char* CleanNumberText(char* text) { return TidyNumberText(text, false); }

void FixFinalPeriod(CString& text, bool remove) {
    const int n = text.GetLength();
    if (n == 0) return;
    const char last = text.GetString()[n - 1];
    if (remove) {
        if (last == '.') text = CString(text.GetString(), n - 1);
    } else if (last != '.' && last != '!') {
        text += '.';
    }
}

CString EscapeCommaField(const char* text) {
    CString out;
    if (text == nullptr) return out;
    const bool all = strchr(text, ',') != nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ',') {
            out += '\\';
        } else if (*p == '\\' && (all || p[1] == '\\' || p[1] == '\0')) {
            // Escaped wherever a reader would take it with the next character.
            out += '\\';
        }
        out += *p;
    }
    return out;
}

bool PopCommaField(CString& list, CString& out) {
    out.Empty();
    if (list.IsEmpty()) return false;
    const char* p = list.GetString();
    int i = 0;
    while (p[i] != '\0' && p[i] != ',') {
        if (p[i] == '\\' && (p[i + 1] == '\\' || p[i + 1] == ',')) ++i;
        out += p[i++];
    }
    list = CString(p + (p[i] == ',' ? i + 1 : i));
    return true;
}

const char* GetCharsetName(unsigned codePage) {
    for (const CharsetRow& row : kCharsets)
        if (row.codePage == codePage) return row.name;
    return "";
}

const char* SkipExeInCommandLine(const char* line, char* rest, char* folder) {
    if (rest != nullptr) *rest = '\0';
    if (folder != nullptr) *folder = '\0';
    if (line == nullptr) return "";
    const char* p = line;
    while (IsBlank(*p)) ++p;
    const char* exe = p;
    const char* exeEnd;
    if (*p == '"') {
        exe = ++p;
        while (*p != '\0' && *p != '"') ++p;
        exeEnd = p;
        if (*p == '"') ++p;
    } else {
        while (*p != '\0' && !IsBlank(*p)) ++p;
        exeEnd = p;
    }
    while (IsBlank(*p)) ++p;
    if (rest != nullptr) StrCopyN(rest, p, 1024);
    if (folder != nullptr) {
        const char* slash = exeEnd;
        while (slash > exe && slash[-1] != '\\') --slash;
        if (slash > exe) {
            const int n = static_cast<int>(slash - 1 - exe);
            StrCopyMax(folder, exe, n < 1023 ? n : 1023);
        }
    }
    return p;
}

std::string MapValueOrDefault(const std::map<std::string, std::string>& map,
                              const std::string& key, const std::string& fallback) {
    const auto it = map.find(key);
    return it != map.end() ? it->second : fallback;
}

const char* ApplyBrandName(const char* text) { return text; }

bool AlwaysFalse() { return false; }

int AlwaysTrue() { return 1; }

bool AlwaysTrueStub() { return true; }

bool ClearTextStub(CString& text) {
    text.Empty();
    return false;
}
