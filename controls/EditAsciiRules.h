// The rules of the code-and-trigger edit (WEditAscii) as plain functions:
// which input mode a stored text selects, how the edit's text becomes bytes
// in each mode and the bytes the stored value, which picture the drop
// button shows, and the items of its two menus.
#pragma once

#include <string>
#include <vector>

// Input modes.
constexpr int kAsciiModeSet = 0;       // a set of characters
constexpr int kAsciiModeSequence = 1;  // a character sequence
constexpr int kAsciiModeRegex = 2;     // a regular expression
constexpr int kAsciiModePlain = 3;     // plain text

// Mode sets: which modes the user may choose.
constexpr int kModeSetCharSet = 0;   // set only
constexpr int kModeSetSequence = 1;  // sequence only
constexpr int kModeSetSetOrSequence = 2;
constexpr int kModeSetRegex = 3;  // regular expression only
constexpr int kModeSetAny = 4;
constexpr int kModeSetPlain = 5;  // plain text (SetValue only)

// The host's pictures of the drop button, and "no picture".
constexpr int kBitmapCharSet = 7901;
constexpr int kBitmapSequence = 7902;
constexpr int kBitmapRegexValid = 7903;  // also an empty expression
constexpr int kBitmapRegexInvalid = 7904;
constexpr int kNoBitmap = -2;

// One cell of 5 bytes per code 0-127: the control names "NUL" ... "US",
// "SPC" for 32, the character itself for 33-126 (but 39 and 96 hold the
// byte 0x91), "DEL" for 127.
extern const char kAsciiCellNames[128][5];

// The mode a stored text selects in a mode set, and how many characters of
// prefix ("d:", a decimal digit and ':') are taken off it.
struct StoredMode {
    int mode;
    int prefixLength;  // 0 or 2
};
StoredMode ModeFromStoredText(int modeSet, bool withoutSet, const char* text);
// The mode SetModeSet chooses: 0 for set 0, 2 for set 3, else 1.
int DefaultModeForSet(int modeSet, bool withoutSet);
// The button's picture for a mode; validity -1 unknown, 0 invalid, 1 valid.
int ModeBitmapId(int mode, int modeSet, int regexValidity);

// The edit's text as bytes by the mode's rules: at most size bytes, then a
// 0, so out holds size + 1 bytes (size below 0 counts as 0; above 16383 as
// 16383). Mode 0: trimmed, blanks dropped, repeated bytes dropped; mode 2:
// blanks kept as keepRegexBlanks says; modes 1 and 3: blanks kept. The
// count.
int EditTextToBytes(const char* text, int mode, bool keepRegexBlanks, unsigned char* out, int size);
// The stored value of bytes: with codeList "%03d" codes joined by ','; else
// the escape notation (blanks as "\SPC" except in modes 1 and 3), after
// "d:" of the mode in mode sets 2 to 4.
std::string BytesToValueText(const unsigned char* bytes, int count, int mode, int modeSet, bool codeList);
// A "%03d" code list as the edit shows it: its codes (CodeListCodes, each
// held to 0..255) 33-127 as the character, others (and the backslash, 92)
// as "\N " so that the text reads back to the same codes.
std::string CodeListToEditText(const char* codeList);

// The drop button's menu: items in order, commands 100 (set), 101
// (sequence), 102 (regular expression).
constexpr unsigned kModeCommandSet = 100;
constexpr unsigned kModeCommandSequence = 101;
constexpr unsigned kModeCommandRegex = 102;
struct AsciiMenuItem {
    int message;        // catalog text; 0 for a separator or a code item
    unsigned command;   // 0 for a separator
    bool checked;
    std::string text;   // code items only
};
std::vector<AsciiMenuItem> ModeMenuItems(int modeSet, bool withoutSet, int mode);

// The context menu: the edit commands, then (unless left out) the control
// characters 0-32 and 127.
constexpr unsigned kContextUndo = 1;
constexpr unsigned kContextCut = 2;
constexpr unsigned kContextCopy = 3;
constexpr unsigned kContextPaste = 4;
constexpr unsigned kContextDelete = 5;
constexpr unsigned kContextSelectAll = 6;
constexpr unsigned kContextCodeBase = 1000;  // + the code
std::vector<AsciiMenuItem> ContextMenuItems(bool withAsciiItems);
// "ASCII %d\t%s / x%02X" of a code.
std::string AsciiMenuText(int code);
// What a code item inserts: '\' and the code's name, then a blank when
// that is shorter than 4 characters ("\LF ", "\NUL").
std::string AsciiInsertText(int code);
