// The mark-up language of the drawer: scanning, values, the style sheet and
// what each tag does to the current style.
//
//   text  := { run tag }              run: up to "<", LF, CR or TAB
//   tag   := "<" name { attribute } ">"   ("<<" is a "<" of the run)
//   attribute := name [ "=" ( '"' text '"' | word ) ]
//   sheet := { selector "{" declarations "}" }
//   declarations := { property ":" ( '"' text '"' | up to ";" ) [";"] }
#include "controls/tooltip/GHtmlDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Only the space counts as a blank; tab, CR and LF do not. The same set ends an unquoted attribute
// value.
const char kBlanks[] = " ";

// Says where a name may start, not how far it goes: the readers run on to a terminator, so
// "font-size" is read whole although "-" is not in this set. The "." lets a class selector such as
// ".cpp-comment" start a rule.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

// Lower case in the system code page, as the whole tag text is read.
std::string Lower(std::string text) {
    // Works in place on exactly size() characters. Attribute values pass through here along with
    // names, so link targets and font faces come out in lower case too.
    if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// An unsigned number in C notation (decimal, "0x" hex, leading "0" octal),
// read up to the first character that does not fit; 0 for none.
unsigned long CNumber(const std::string& text) { return strtoul(text.c_str(), nullptr, 0); }

// Every number a length gives is within +-kMaxNumber (resource ids and
// indexes fit; pixel uses take it further into their own limits).
constexpr long long kMaxNumber = 0xFFFF;

// The clamp comes before llround, so a huge value is cut to the limit and not rounded out of
// range. Halves round away from zero: 6.5 gives 7.
int Bounded(double v) { return static_cast<int>(std::llround(std::clamp<double>(v, -kMaxNumber, kMaxNumber))); }
int Bounded(long long v) { return static_cast<int>(std::clamp<long long>(v, -kMaxNumber, kMaxNumber)); }

// A "br" or "t" count.
int Count(const std::string& text) { return static_cast<int>(std::min<unsigned long>(CNumber(text), GHtmlDrawer::kMaxLength)); }

// Sizes for the HTML font numbers 1 to 7, indexed by number minus one: 3 gives 12. ParseLength
// returns them as they stand, with no scaling by the screen resolution.
const int kHtmlFontSizes[7] = {8, 10, 12, 14, 18, 24, 36};

}  // namespace

// ---- Scanning ---------------------------------------------------------------------

bool GHtmlDrawer::GetNextToken(const std::string& text, size_t& pos, std::string& run, std::string& tag) const {
    // Same scan with the whole text as its range.
    return GetNextToken(text, pos, text.size(), run, tag);
}

// Each call gives one run and the tag that ended it; either may be empty. "ab<b>c" gives "ab" with
// "b", then "c" with an empty tag. False comes only when pos is already at the end, so a last call
// that merely dropped control characters still returns true with both strings empty.
bool GHtmlDrawer::GetNextToken(const std::string& text, size_t& pos, size_t end, std::string& run,
                               std::string& tag) const {
    run.clear();
    tag.clear();
    end = std::min(end, text.size());
    if (pos >= end) return false;
    while (pos < end) {
        const char c = text[pos];
        if (c == '\n' || c == '\r' || c == '\t') {
            ++pos;
            if (!controlCharTags_) continue;  // dropped, the run goes on
            // LF and TAB become the tag texts DoTag knows for a line break and a tab stop. DoTag
            // has no branch for "\r", so a CR LF pair breaks the line once, not twice, though the
            // CR still ends the run.
            tag = c == '\n' ? "br" : c == '\t' ? "t" : "\r";
            return true;
        }
        if (c != '<') {
            run += c;
            ++pos;
            continue;
        }
        // A "<" that is the last character of the range is also plain text. In that case adding 2
        // puts pos one past end, which is put right after the loop.
        if (pos + 1 >= end || text[pos + 1] == '<') {
            run += '<';
            pos += 2;
            continue;
        }
        // The view stops at end, so a ">" beyond the range cannot close this tag. The first ">"
        // closes it, even one between quotes.
        const size_t close = std::string_view(text.data(), end).find('>', pos + 1);
        if (close == std::string_view::npos) {
            // With no ">" in the range, all that is left becomes the tag and the scan is over.
            tag = text.substr(pos + 1, end - pos - 1);
            pos = end;
        } else {
            tag = text.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        }
        return true;
    }
    // Reached when the range runs out before a tag. A lone "<" at the end may have moved pos to
    // end + 1; callers must get at most end.
    pos = std::min(pos, end);
    return true;
}

// Leaves pos on the character found, without consuming it, and returns that character, or 0 at the
// end of the text. The terminator stays for the next reader to look at.
char GHtmlDrawer::FindOneOf(const std::string& text, size_t& pos, const char* set) {
    while (pos < text.size() && !strchr(set, text[pos])) ++pos;
    return pos < text.size() ? text[pos] : 0;
}

// The test for a zero character is needed because strchr also finds the zero that ends the set;
// without it, embedded zeros would be skipped as if they were listed. The result is the first
// character outside the set, or 0, which lets callers loop on it.
char GHtmlDrawer::SkipAllOf(const std::string& text, size_t& pos, const char* set) {
    while (pos < text.size() && text[pos] && strchr(set, text[pos])) ++pos;
    return pos < text.size() ? text[pos] : 0;
}

// Moves to the next character that can start a name and drops what lies before it, such as the ";"
// or quote left by the previous value. It does not consume the name. With extra, arithmetic signs
// also count as a start.
int GHtmlDrawer::FindIdentifier(const std::string& text, size_t& pos, bool extra) {
    while (pos < text.size()) {
        const char c = text[pos];
        if (IsNameChar(c) || (extra && (c == '*' || c == '+' || c == '-' || c == '/'))) return 1;
        ++pos;
    }
    return 0;
}

// Consumes c only if it is the next character after blanks. On failure the blanks stay skipped, so
// pos may have moved even when the result is 0.
int GHtmlDrawer::ExpectChar(const std::string& text, size_t& pos, char c) {
    SkipAllOf(text, pos, kBlanks);
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return 1;
    }
    return 0;
}

// Takes whatever follows the blanks, so the "/" of a closing tag stays in the word. For "br=3" it
// gives "br" and leaves pos on "=", where ReadValue expects it.
std::string GHtmlDrawer::ReadWord(const std::string& text, size_t& pos) {
    SkipAllOf(text, pos, kBlanks);
    const size_t start = pos;
    FindOneOf(text, pos, " =");
    return text.substr(start, pos - start);
}

std::string GHtmlDrawer::ReadAttributeName(const std::string& text, size_t& pos) {
    // Unlike ReadWord, this first skips characters that cannot start a name. As a name character
    // is not one of the terminators, each successful read moves pos on, which keeps the attribute
    // loops from standing still.
    if (!FindIdentifier(text, pos)) return std::string();
    const size_t start = pos;
    FindOneOf(text, pos, " =");
    return text.substr(start, pos - start);
}

std::string GHtmlDrawer::ReadValue(const std::string& text, size_t& pos, char separator, const char* terminators) {
    // An attribute without a separator gives an empty value, the same as one with nothing after
    // it; callers cannot tell them apart.
    if (!ExpectChar(text, pos, separator)) return std::string();
    SkipAllOf(text, pos, kBlanks);
    if (pos < text.size() && text[pos] == '"') {
        // Quotes let a value hold blanks or terminators, as a face name of several words needs. An
        // opening quote without its partner uses up the rest of the text and gives an empty value.
        const size_t close = text.find('"', pos + 1);
        if (close == std::string::npos) {
            pos = text.size();
            return std::string();
        }
        std::string value = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        return value;
    }
    // The terminator is left in place; the next FindIdentifier steps over it.
    const size_t start = pos;
    FindOneOf(text, pos, terminators);
    return text.substr(start, pos - start);
}

// ---- Values ---------------------------------------------------------------------------

int GHtmlDrawer::ParseLength(const std::string& value, int fallback, bool htmlSizes) {
    // Callers pass the current setting as fallback, so a missing value leaves it unchanged.
    if (value.empty()) return fallback;
    // Percentages are taken of the fallback, that is of the current setting, and rounded: "65%" of
    // 10 is 6.5 and gives 7.
    if (IsPercent(value)) {
        const long n = strtol(value.c_str(), nullptr, 10);
        return Bounded(static_cast<double>(fallback) * n / 100.0);
    }
    std::string v = value;
    // One leading sign is dropped, because CNumber below reads unsigned and a minus would wrap
    // round to a huge number.
    if (v[0] == '+' || v[0] == '-') v.erase(0, 1);
    if (v.size() >= 2) {
        // The unit is the last two characters. At 96 dots per inch "12pt" is 12 * 96 / 72 = 16,
        // and "10pt" is 13 because the integer division cuts 13.33.
        const std::string unit = v.substr(v.size() - 2);
        // strtol holds n to 32 bits, so every product below fits 64.
        const long long n = strtol(v.c_str(), nullptr, 10);  // digits after a point are lost
        const long long dpi = PixelsPerInch();
        if (unit == "px") return Bounded(n);
        if (unit == "ex") return Bounded(n * XHeight());
        // Uses the metrics held when the value is parsed. A font-size earlier in the same rule
        // only changes the style, not metrics_.
        if (unit == "em") return Bounded(n * metrics_.tmHeight);
        if (unit == "in") return Bounded(n * dpi);
        // Truncated first, as the integer divisions for points and picas do, because Bounded would
        // round: 1 cm at 96 dots per inch is 37.8 and gives 37, not 38.
        if (unit == "cm") return Bounded(std::trunc(static_cast<double>(n * dpi) / 2.54));
        if (unit == "mm") return Bounded(std::trunc(static_cast<double>(n * dpi) / 25.4));
        if (unit == "pt") return Bounded(n * dpi / 72);
        if (unit == "pc") return Bounded(n * dpi / 6);
    }
    // No known unit: a plain number, with hex and octal accepted, so "0x10" gives 16 and "010"
    // gives 8.
    const unsigned long n = CNumber(v);
    // Only unitless numbers get here, so a font size of "3" gives 12 while "3px" has already
    // returned 3. From 8 up the number is the size itself.
    if (htmlSizes && n >= 1 && n <= 7) return kHtmlFontSizes[n - 1];
    // Widened before the clamp, so a number above the int range ends at the upper limit and does
    // not turn negative.
    return Bounded(static_cast<long long>(n));
}

// Understands "#rrggbb", a number, or a colour name, told apart by the first character.
COLORREF GHtmlDrawer::ParseColor(const std::string& value, COLORREF fallback) const {
    if (value.empty()) return fallback;
    // Exactly six hex digits are needed; a short form such as "#fff" gives the fallback.
    if (value[0] == '#') {
        if (value.size() != 7 || value.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return fallback;
        const unsigned long rgb = strtoul(value.c_str() + 1, nullptr, 16);
        // The text has red first, while a COLORREF holds red in its lowest byte, so the bytes are
        // swapped: "#ff9900" becomes 0x0099FF.
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // A number is used as a COLORREF directly, without swapping, so "0xFF" is red and not blue.
    if (value[0] >= '0' && value[0] <= '9') return static_cast<COLORREF>(CNumber(value));
    return colorNames_.GetColorByName(value, fallback);
}

int GHtmlDrawer::ParseBackgroundEffect(const std::string& value, int fallback) {
    static const char* const names[] = {"transparent", "solid",     "hgradient", "vgradient", "hcgradient",
                                        "vcgradient",  "3hgradient", "3vgradient", "noise",    "diagshade",
                                        "hshade",      "vshade",    "hbump",     "vbump",     "softbump",
                                        "hardbump",    "metal"};
    // The result is the position in the table minus one: "transparent" is -1, "solid" 0, "metal"
    // 15. The order of the names is therefore part of their meaning, and the loop limit must equal
    // their number. Anything else is read as a number.
    if (value.empty()) return fallback;
    for (int i = 0; i < 17; ++i)
        if (value == names[i]) return i - 1;
    return ParseLength(value, fallback);
}

// Takes no fallback: an empty value means 400, and a word it does not know is read as the number
// 0, not as the current weight.
int GHtmlDrawer::ParseFontWeight(const std::string& value) {
    if (value.empty() || value == "normal") return 400;
    if (value == "bold") return 700;
    if (value == "bolder") return 900;
    if (value == "lighter") return 100;
    return static_cast<int>(std::clamp<long>(strtol(value.c_str(), nullptr, 10), 0, 1000));
}

// An empty value means "normal" here, and only an unknown word keeps the fallback. The align,
// transform and border style parsers below treat empty input the same way, unlike ParseLength and
// ParseColor.
int GHtmlDrawer::ParseFontStyle(const std::string& value, int fallback) {
    if (value.empty() || value == "normal") return 0;
    if (value == "italic" || value == "oblique") return 1;
    return fallback;
}

// A sign holds for one letter only: "-bu" turns bold off and underline on. Letters that are not
// named keep their state.
void GHtmlDrawer::ParseFontStyleFlags(const std::string& value, HtmlStyle& style) {
    bool on = true;
    for (char c : value) {
        if (c == '-') {
            on = false;
            continue;
        }
        if (c == '+') {
            on = true;
            continue;
        }
        switch (c) {
        case 'b': style.fontWeight = on ? 700 : 400; break;
        case 'i': style.italic = on; break;
        case 'u': style.underline = on; break;
        case 's': style.strikeout = on; break;
        case 'o': style.overline = on; break;
        default: continue;  // skipped; the sign waits for a letter
        }
        // Back to "on" after each letter that was applied; unknown characters skip this line
        // through continue.
        on = true;
    }
}

// The codes 0 left, 1 center and 2 right are also written directly by DoTag for its alignment
// tags, so both places must change together.
int GHtmlDrawer::ParseAlign(const std::string& value, int fallback) {
    if (value.empty() || value == "left") return 0;
    if (value == "center") return 1;
    if (value == "right") return 2;
    return fallback;
}

// Codes are 0 top, 1 middle, 2 bottom, 3 baseline. DoTag sets the same numbers for the matching
// tags.
int GHtmlDrawer::ParseVerticalAlign(const std::string& value, int fallback) {
    if (value.empty() || value == "baseline") return 3;
    if (value == "middle" || value == "vcenter") return 1;
    if (value == "top") return 0;
    if (value == "bottom") return 2;
    return fallback;
}

int GHtmlDrawer::ParseTextTransform(const std::string& value, int fallback) {
    if (value.empty() || value == "none") return 0;
    if (value == "uppercase") return 1;
    if (value == "lowercase") return 2;
    if (value == "capitalize") return 3;
    return fallback;
}

// Words work from left to right on the style as it stands. "underline" adds to lines already set,
// and "none" clears all three, so "none overline" leaves just the overline.
void GHtmlDrawer::ParseTextDecoration(const std::string& value, HtmlStyle& style) {
    const std::string words = value.empty() ? "none" : value;
    size_t pos = 0;
    while (SkipAllOf(words, pos, " ,")) {
        const size_t start = pos;
        FindOneOf(words, pos, " ,");
        const std::string word = words.substr(start, pos - start);
        if (word == "none") {
            style.underline = style.strikeout = style.overline = 0;
        } else if (word == "underline") {
            style.underline = 1;
        } else if (word == "line-through") {
            style.strikeout = 1;
        } else if (word == "overline") {
            style.overline = 1;
        }
    }
}

// The codes have a gap: "double" is 6, not 4, so they cannot serve as a running index.
int GHtmlDrawer::ParseBorderStyle(const std::string& value, int fallback) {
    if (value.empty() || value == "none") return 0;
    if (value == "solid") return 1;
    if (value == "dotted") return 2;
    if (value == "dashed") return 3;
    if (value == "double") return 6;
    return fallback;
}

// The three words scale the current width: with 4, "thin" gives 3 and "thick" 5. With 1, rounding
// brings both back to 1.
int GHtmlDrawer::ParseBorderWidth(const std::string& value, int fallback) {
    if (value == "thin") return static_cast<int>(std::lround(fallback * 0.75));
    if (value == "thick") return static_cast<int>(std::lround(fallback * 1.25));
    if (value == "medium") return fallback;
    return ParseLength(value, fallback);
}

// ---- Style sheet ------------------------------------------------------------------------

const char* GHtmlDrawer::BuiltInStyleSheet() {
    // Each rule names only what it changes; all else comes from the surrounding style, and
    // percentages such as those of "sub" and "big" scale its font size. DoTag looks up "a:link"
    // and "a:hover" by these exact selectors, and ".cpp-comment" is reached by a span of that
    // class.
    return "body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
           "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
           "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
           "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
           "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
           "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
           "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
           "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
           "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
           "code {color:#990000; font-family:Arial}\r\n"
           "a:link {text-decoration:none; color:blue}\r\n"
           "a:hover {text-decoration:underline; color:blue}\r\n"
           "sub {font-size:65%; vertical-align:bottom}\r\n"
           "sup {font-size:65%; vertical-align:top}\r\n"
           "big {font-size:125%}\r\n"
           "small {font-size:75%}\r\n"
           ".cpp-comment {color:green; font-style:italic}\r\n";
}

void GHtmlDrawer::SetStyleSheet(const char* text) {
    // Every earlier rule goes, including those put in through AddStyle. A null text brings back
    // the built-in sheet.
    styleRules_.clear();
    styleSheet_ = text ? text : BuiltInStyleSheet();
    const std::string& sheet = styleSheet_;
    size_t pos = 0;
    while (FindIdentifier(sheet, pos)) {
        const size_t start = pos;
        // The selector ends at the first blank or brace; further words before the "{" are passed
        // over.
        FindOneOf(sheet, pos, " {");
        const std::string selector = sheet.substr(start, pos - start);
        const size_t open = sheet.find('{', pos);
        // A rule without its braces ends the reading, and the rules before it stay in force.
        if (open == std::string::npos) break;
        const size_t close = sheet.find('}', open + 1);
        if (close == std::string::npos) break;
        // Rules are kept as text and parsed at each use, because percentages and font-relative
        // lengths depend on the style current at that moment.
        AddStyle(selector, sheet.substr(open + 1, close - open - 1));
        pos = close + 1;
    }
}

void GHtmlDrawer::AddStyle(const std::string& selector, const std::string& declarations) {
    // An empty body does not clear a rule: an earlier one of that name stays. Otherwise the new
    // text replaces the old as a whole, with no merging of properties.
    if (declarations.empty()) return;
    styleRules_[Lower(selector)] = declarations;
}

void GHtmlDrawer::RemoveStyle(const std::string& selector) { styleRules_.erase(Lower(selector)); }

bool GHtmlDrawer::GetStyleText(const std::string& selector, std::string* out) const {
    const auto found = styleRules_.find(Lower(selector));
    if (found == styleRules_.end()) return false;
    // out may be null when the caller only wants to know whether the rule exists.
    if (out) *out = found->second;
    return true;
}

// The selector must already be in lower case, as the keys are; DoTag passes names from its lowered
// tag text. Without a rule the style stays as it was.
void GHtmlDrawer::ApplyStyle(const std::string& selector, HtmlStyle& style) {
    const auto found = styleRules_.find(selector);
    if (found != styleRules_.end()) ParseStyle(found->second, style);
}

void GHtmlDrawer::ParseStyle(const std::string& declarations, HtmlStyle& style) {
    // Properties and words are compared in lower case. Font names are lowered with them, which
    // Windows does not mind, as it matches face names without regard to case.
    const std::string text = Lower(declarations);
    size_t pos = 0;
    while (FindIdentifier(text, pos)) {
        const size_t start = pos;
        // A last name with neither blank nor colon after it cannot have a value, so the reading
        // ends there.
        if (!FindOneOf(text, pos, " :")) break;
        const std::string property = text.substr(start, pos - start);
        const std::string value = ReadValue(text, pos, ':', ";");

        if (property == "font-size") {
            style.fontSize = ParseLength(value, style.fontSize, true);
        } else if (property == "font-family") {
            if (!value.empty()) style.fontFace = value;
        } else if (property == "font-style") {
            style.italic = ParseFontStyle(value, style.italic);
        } else if (property == "font-weight") {
            style.fontWeight = ParseFontWeight(value);
        } else if (property == "text-align") {
            style.horizontalAlign = ParseAlign(value, style.horizontalAlign);
        } else if (property == "text-transform") {
            style.textTransform = ParseTextTransform(value, style.textTransform);
        } else if (property == "color") {
            style.textColor = ParseColor(value, style.textColor);
        } else if (property == "background-color") {
            // The old background colour is kept for later. In the other branch an unknown colour
            // name still makes the background opaque, with the colour already held.
            if (value.empty() || value == "transparent") {
                style.backgroundMode = TRANSPARENT;
            } else {
                style.backgroundMode = OPAQUE;
                style.backgroundColor = ParseColor(value, style.backgroundColor);
            }
        } else if (property == "text-decoration") {
            ParseTextDecoration(value, style);
        } else if (property == "vertical-align") {
            style.verticalAlign = ParseVerticalAlign(value, style.verticalAlign);
        } else if (property == "border-color") {
            // One colour serves both border sides; on a bad value each side keeps its own.
            style.borderLight = ParseColor(value, style.borderLight);
            style.borderDark = ParseColor(value, style.borderDark);
        } else if (property == "border-width" || property == "size") {
            style.borderWidth = ParseBorderWidth(value, style.borderWidth);
        } else if (property == "border-style") {
            style.borderStyle = ParseBorderStyle(value, style.borderStyle);
        } else if (property == "margin-left") {
            style.marginLeft = ParseLength(value, style.marginLeft);
        } else if (property == "margin-right") {
            style.marginRight = ParseLength(value, style.marginRight);
        } else if (property == "margin-top") {
            style.marginTop = ParseLength(value, style.marginTop);
        } else if (property == "margin-bottom") {
            style.marginBottom = ParseLength(value, style.marginBottom);
        } else if (property == "padding-left") {
            style.paddingLeft = ParseLength(value, style.paddingLeft);
        } else if (property == "padding-right") {
            style.paddingRight = ParseLength(value, style.paddingRight);
        } else if (property == "padding-top") {
            style.paddingTop = ParseLength(value, style.paddingTop);
        } else if (property == "padding-bottom") {
            style.paddingBottom = ParseLength(value, style.paddingBottom);
        }
    }
    // Limits are applied once, after the last declaration, since ParseLength alone lets values
    // through up to kMaxNumber.
    BoundStyle(style);
}

// Called after every parse that may change sizes. Negative lengths become 0, so later users of the
// style need not check for them.
void GHtmlDrawer::BoundStyle(HtmlStyle& style) {
    style.fontSize = std::clamp(style.fontSize, 0, kMaxFontSize);
    style.fontWeight = std::clamp(style.fontWeight, 0, 1000);
    style.borderWidth = std::clamp(style.borderWidth, 0, kMaxLength);
    for (int* length : {&style.marginLeft, &style.marginRight, &style.marginTop, &style.marginBottom,
                        &style.paddingLeft, &style.paddingRight, &style.paddingTop, &style.paddingBottom})
        *length = std::clamp(*length, 0, kMaxLength);
}

// ---- Tags -----------------------------------------------------------------------------

bool GHtmlDrawer::PushPopStyle(const std::string& styleName, bool closing) {
    // Opening saves a copy of the style before the caller changes it. Closing restores only if the
    // top entry has the same name: in "<b><i></b></i>" the "</b>" does nothing because italic is
    // on top, "</i>" then pops italic, and bold stays open. True means style_ was replaced and the
    // font must be selected again.
    bool restored = false;
    // The name is put in style_ only so that the pushed copy carries it. It is cleared below in
    // each case, as a restored copy brings its name along.
    style_.name = styleName;
    if (!closing) {
        styleStack_.push_back(style_);
    } else if (!styleStack_.empty() && styleStack_.back().name == styleName) {
        style_ = styleStack_.back();
        styleStack_.pop_back();
        restored = true;
    }
    style_.name.clear();
    return restored;
}

void GHtmlDrawer::ReadFontAttributes(const std::string& tag, size_t pos) {
    // Attributes take effect in the order written; unknown ones are read with their value and
    // dropped.
    while (FindIdentifier(tag, pos)) {
        const std::string name = ReadAttributeName(tag, pos);
        const std::string value = ReadValue(tag, pos, '=', kBlanks);
        if (name == "face") {
            if (!value.empty()) style_.fontFace = value;
        } else if (name == "size") {
            style_.fontSize = ParseLength(value, style_.fontSize, true);
        } else if (name == "color") {
            style_.textColor = ParseColor(value, style_.textColor);
        } else if (name == "style") {
            ParseFontStyleFlags(value, style_);
        } else if (name == "weight") {
            style_.fontWeight = ParseFontWeight(value);
        } else if (name == "bkgnd") {
            if (value.empty() || value == "transparent") {
                style_.backgroundMode = TRANSPARENT;
            } else {
                style_.backgroundMode = OPAQUE;
                style_.backgroundColor = ParseColor(value, style_.backgroundColor);
            }
        }
    }
    // Same limits as for a style sheet rule, needed because this path does not go through
    // ParseStyle.
    BoundStyle(style_);
}

void GHtmlDrawer::DoTag(const std::string& tagText, bool drawing) {
    // Style changes are made whether or not drawing is set; the flag is just handed on to the
    // calls that break lines, draw rules or place images.
    const std::string tag = Lower(tagText);
    size_t pos = 0;
    std::string name = ReadWord(tag, pos);
    if (name.empty()) return;
    const bool closing = name[0] == '/';
    if (closing) name.erase(0, 1);

    // Tags that act alike open or closed.
    if (name == "br" || name == "t") {
        const std::string value = ReadValue(tag, pos, '=', kBlanks);
        const int count = Count(value);
        // "br" makes at least one line, even for "br=0". For "t" an explicit 0 is passed on, and
        // only a missing value means 1.
        if (name == "br")
            NewLine(count ? count : 1, drawing);
        else
            NextTabStop(value.empty() ? 1 : count);
        return;
    }
    if (name == "hr") {
        DoRule(tag, pos, drawing);
        return;
    }
    if (name == "bmp" || name == "icon" || name == "ilst" || name == "string") {
        DrawImageTag(name, tag, pos, drawing);
        return;
    }

    // Tags that change the current style and are closed by their closing tag.
    struct Simple {
        const char* tag;
        // The name saved on the style stack. Tags that share it can close each other, so "<em>"
        // may be ended by "</i>".
        const char* styleName;
    };
    // A tag added here without a branch of its own below falls through to ApplyStyle with its
    // name, which is all that a tag driven by a style rule needs.
    static const Simple simple[] = {
        {"b", "bold"},
        {"i", "italic"},
        {"em", "italic"},
        {"u", "underline"},
        {"s", "strikeout"},
        {"strike", "strikeout"},
        {"font", "font"},
        {"left", "left"},
        {"center", "center"},
        {"right", "right"},
        {"baseline", "baseline"},
        {"top", "top"},
        {"middle", "vcenter"},
        {"vcenter", "vcenter"},
        {"bottom", "bottom"},
        {"a", "link"},
        // Tags that apply the style rule of their name.
        {"body", "body"},
        {"h1", "h1"},
        {"h2", "h2"},
        {"h3", "h3"},
        {"h4", "h4"},
        {"h5", "h5"},
        {"h6", "h6"},
        {"code", "code"},
        {"pre", "pre"},
        {"big", "big"},
        {"small", "small"},
        {"sub", "sub"},
        {"sup", "sup"},
    };
    const Simple* found = nullptr;
    for (const auto& s : simple)
        if (name == s.tag) found = &s;

    // Handled apart from the table because its rule comes from the class attribute, not from the
    // tag name.
    if (name == "span") {
        if (closing) {
            if (PushPopStyle("span", true)) SelectFont(dc_);
            return;
        }
        if (styleStack_.size() >= kMaxStyleDepth) return;
        // Only a first attribute "class" opens a span.
        if (!FindIdentifier(tag, pos)) return;
        if (ReadAttributeName(tag, pos) != "class") return;
        const std::string value = ReadValue(tag, pos, '=', kBlanks);
        PushPopStyle("span", false);
        // For "class=cpp-comment" this looks up ".cpp-comment". If there is no such rule the span
        // changes nothing, but it was pushed and so can be closed.
        ApplyStyle("." + value, style_);
        SelectFont(dc_);
        return;
    }
    if (!found) return;  // unknown, or a table tag outside a table
    if (closing) {
        if (PushPopStyle(found->styleName, true)) SelectFont(dc_);
        return;
    }
    if (styleStack_.size() >= kMaxStyleDepth) return;  // too many open: ignored
    // Must come before any change below, or the closing tag would restore the changed style.
    PushPopStyle(found->styleName, false);
    const std::string styleName = found->styleName;
    if (name == "b") {
        // Doubles the weight up to 900: 400 gives 800, and a further "b" inside that gives 900.
        style_.fontWeight = std::min(900, style_.fontWeight * 2);
    } else if (styleName == "italic") {
        // A toggle, so italic inside italic text turns upright and still stands out. Underline and
        // strikeout work the same way.
        style_.italic = !style_.italic;
    } else if (styleName == "underline") {
        style_.underline = !style_.underline;
    } else if (styleName == "strikeout") {
        style_.strikeout = !style_.strikeout;
    } else if (name == "font") {
        ReadFontAttributes(tag, pos);
    } else if (name == "left" || name == "center" || name == "right") {
        style_.horizontalAlign = name == "left" ? 0 : name == "center" ? 1 : 2;
    } else if (styleName == "baseline" || styleName == "top" || styleName == "vcenter" || styleName == "bottom") {
        style_.verticalAlign = styleName == "baseline" ? 3 : styleName == "top" ? 0 : styleName == "vcenter" ? 1 : 2;
    } else if (name == "a") {
        // Without attributes the link has kind 2 and an empty target. If both "href" (kind 1) and
        // "msg" (kind 2) are present, the last one wins.
        style_.linkKind = 2;
        style_.linkTarget.clear();
        while (FindIdentifier(tag, pos)) {
            const std::string attribute = ReadAttributeName(tag, pos);
            const std::string value = ReadValue(tag, pos, '=', kBlanks);
            if (attribute == "href") {
                style_.linkKind = 1;
                style_.linkTarget = value;
            } else if (attribute == "msg") {
                style_.linkKind = 2;
                style_.linkTarget = value;
            }
        }
        // Links are numbered in the order they open, and the one whose number equals hotLink_ gets
        // the hover rule. The numbers agree between two passes only if both start from the same
        // count.
        ++linkCounter_;
        ApplyStyle(linkCounter_ == hotLink_ ? "a:hover" : "a:link", style_);
    } else {
        ApplyStyle(name, style_);  // body, headings, code, pre, big, small, sub, sup
    }
    // Done once for all branches, so that the font in dc_ follows style_ before the next run.
    SelectFont(dc_);
}
