// The rules of the code-and-trigger edit, without a window.
#include "controls/EditAsciiRules.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "text/CharCodes.h"
#include "text/StrBasics.h"

namespace {

constexpr int kMaxText = 16383;

bool HasPrefix(const char* text) { return text && std::isdigit(static_cast<unsigned char>(text[0])) && text[1] == ':'; }

}  // namespace

// The two quote-like characters 39 and 96 hold a typographic quote (0x91).
const char kAsciiCellNames[128][5] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",  // 0-7
    "BS", "HT", "LF", "VT", "FF", "CR", "SO", "SI",  // 8-15
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",  // 16-23
    "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US",  // 24-31
    "SPC", "!", "\"", "#", "$", "%", "&", "\x91",  // 32-39
    "(", ")", "*", "+", ",", "-", ".", "/",  // 40-47
    "0", "1", "2", "3", "4", "5", "6", "7",  // 48-55
    "8", "9", ":", ";", "<", "=", ">", "?",  // 56-63
    "@", "A", "B", "C", "D", "E", "F", "G",  // 64-71
    "H", "I", "J", "K", "L", "M", "N", "O",  // 72-79
    "P", "Q", "R", "S", "T", "U", "V", "W",  // 80-87
    "X", "Y", "Z", "[", "\\", "]", "^", "_",  // 88-95
    "\x91", "a", "b", "c", "d", "e", "f", "g",  // 96-103
    "h", "i", "j", "k", "l", "m", "n", "o",  // 104-111
    "p", "q", "r", "s", "t", "u", "v", "w",  // 112-119
    "x", "y", "z", "{", "|", "}", "~", "DEL",  // 120-127
};

StoredMode ModeFromStoredText(int modeSet, bool withoutSet, const char* text) {
    const bool prefix = HasPrefix(text);
    const int digit = prefix ? text[0] - '0' : -1;
    switch (modeSet) {
        case kModeSetCharSet:
            return {kAsciiModeSet, 0};
        case kModeSetSetOrSequence:
            return {digit >= 1 ? kAsciiModeSequence : kAsciiModeSet, prefix ? 2 : 0};
        case kModeSetRegex:
            return {kAsciiModeRegex, prefix ? 2 : 0};
        case kModeSetAny: {
            int mode = !prefix ? kAsciiModeSequence : digit >= 2 ? kAsciiModeRegex : digit;
            if (withoutSet && mode == kAsciiModeSet) mode = kAsciiModeSequence;
            return {mode, prefix ? 2 : 0};
        }
        case kModeSetPlain:
            return {kAsciiModePlain, 0};
        default:
            return {kAsciiModeSequence, 0};
    }
}

int DefaultModeForSet(int modeSet, bool withoutSet) {
    (void)withoutSet;  // set 4 gives the sequence either way
    switch (modeSet) {
        case kModeSetCharSet:
            return kAsciiModeSet;
        case kModeSetRegex:
            return kAsciiModeRegex;
        default:
            // Plain text too: its mode 3 comes only with a stored text
            // (ModeFromStoredText); stored, modes 1 and 3 read the same.
            return kAsciiModeSequence;
    }
}

int ModeBitmapId(int mode, int modeSet, int regexValidity) {
    switch (mode) {
        case kAsciiModeSet:
            return modeSet == kModeSetCharSet ? kNoBitmap : kBitmapCharSet;
        case kAsciiModeSequence:
            return modeSet == kModeSetSequence ? kNoBitmap : kBitmapSequence;
        case kAsciiModeRegex:
            return regexValidity == 0 ? kBitmapRegexInvalid : kBitmapRegexValid;
        default:
            return kNoBitmap;
    }
}

int EditTextToBytes(const char* text, int mode, bool keepRegexBlanks, unsigned char* out, int size) {
    if (size < 0) size = 0;
    if (size > kMaxText) size = kMaxText;
    out[0] = 0;
    if (text == nullptr || size == 0) return 0;
    int count = 0;
    if (mode == kAsciiModeSet) {
        std::string trimmed = text;
        StrTrim(trimmed.data());
        unsigned char parsed[kMaxText];
        int n = ParseEscapes(parsed, trimmed.data(), size, false);
        bool seen[256] = {};
        for (int i = 0; i < n; ++i) {
            if (seen[parsed[i]]) continue;
            seen[parsed[i]] = true;
            out[count++] = parsed[i];
        }
    } else {
        const bool keepBlanks = mode == kAsciiModeRegex ? keepRegexBlanks : true;
        count = ParseEscapes(out, text, size, keepBlanks);
    }
    out[count] = 0;
    return count;
}

std::string BytesToValueText(const unsigned char* bytes, int count, int mode, int modeSet, bool codeList) {
    if (codeList) {
        std::vector<char> list(static_cast<size_t>(count) * 4 + 1, '\0');
        BytesToCodeList(list.data(), bytes, count, -1);
        return list.data();
    }
    std::vector<char> text(kMaxText + 1, '\0');
    // Plain text keeps its blanks as blanks, so that it reads back the same.
    const bool spaceAsText = mode == kAsciiModeSequence || mode == kAsciiModePlain;
    BytesToEscapedText(text.data(), bytes, count, kMaxText + 1, spaceAsText);
    std::string value;
    if (modeSet >= kModeSetSetOrSequence && modeSet <= kModeSetAny) {
        value += static_cast<char>('0' + mode);
        value += ':';
    }
    return value + text.data();
}

std::string CodeListToEditText(const char* codeList) {
    std::string text;
    for (const int code : CodeListCodes(codeList)) {
        // The limit of the code lists' display text (CodesToText's).
        if (text.size() >= 1019) break;
        if (code >= 33 && code <= 127 && code != '\\') {
            text += static_cast<char>(code);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\%d ", code);
            text += escape;
        }
    }
    return text;
}

std::vector<AsciiMenuItem> ModeMenuItems(int modeSet, bool withoutSet, int mode) {
    std::vector<AsciiMenuItem> items;
    if (modeSet == kModeSetAny) {
        if (!withoutSet) items.push_back({7000, kModeCommandSet, mode == kAsciiModeSet, {}});
        items.push_back({7001, kModeCommandSequence, mode == kAsciiModeSequence, {}});
        items.push_back({7002, kModeCommandRegex, mode == kAsciiModeRegex, {}});
    } else if (modeSet == kModeSetSetOrSequence) {
        items.push_back({7000, kModeCommandSet, mode == kAsciiModeSet, {}});
        items.push_back({7001, kModeCommandSequence, mode == kAsciiModeSequence, {}});
    } else if (modeSet == kModeSetRegex) {
        items.push_back({7002, kModeCommandRegex, true, {}});
    } else {
        items.push_back({7001, kModeCommandSequence, true, {}});
    }
    return items;
}

std::string AsciiMenuText(int code) {
    char text[64];
    std::snprintf(text, sizeof text, "ASCII %d\t%s / x%02X", code, kAsciiCellNames[code & 127], code);
    return text;
}

std::string AsciiInsertText(int code) {
    std::string text = "\\";
    text += kAsciiCellNames[code & 127];
    if (text.size() < 4) text += ' ';
    return text;
}

std::vector<AsciiMenuItem> ContextMenuItems(bool withAsciiItems) {
    std::vector<AsciiMenuItem> items = {
        {4306, kContextUndo, false, {}},   {0, 0, false, {}},
        {4312, kContextCut, false, {}},    {4315, kContextCopy, false, {}},
        {4318, kContextPaste, false, {}},  {4321, kContextDelete, false, {}},
        {0, 0, false, {}},                 {4331, kContextSelectAll, false, {}},
    };
    if (!withAsciiItems) return items;
    items.push_back({0, 0, false, {}});
    for (int code = 0; code <= 32; ++code) items.push_back({0, kContextCodeBase + code, false, AsciiMenuText(code)});
    items.push_back({0, kContextCodeBase + 127, false, AsciiMenuText(127)});
    return items;
}
