// Characters and byte sequences of the settings in their three forms: code
// lists ("013,010"), the escape notation ("\CR\LF", "\200", "A\DEL") and
// display texts ("A (\65)").
//
// Escape notation: ordinary characters stand for themselves; '\' followed by
// a control name (any case), by N, R or T, or by decimal digits stands for one
// byte; '\' followed by anything else stands for itself and that character;
// blanks separate items unless the reader keeps them. What the writers here
// produce reads back to the same bytes.
#pragma once

#include <vector>

// Names of the codes 0-32 ("NUL" ... "US", "SPC"); 127 is "DEL".
extern const char ControlCharNames[33][5];

// Escape notation to at most max bytes (max above 16383 means 256; 0 or less
// writes nothing). Blanks are kept as 32 only with keepBlanks and not right
// after an escape. Nothing is terminated. Returns the count.
int ParseEscapes(unsigned char* bytes, const char* text, int max, bool keepBlanks);
// ParseEscapes (maxBytes outside 1..16383 means 256) then BytesToCodeList.
char* EscapesToCodeList(char* out, const char* text, int maxBytes, int outMax, bool keepBlanks);
// Bytes to escape notation in a buffer of max bytes (the text stays below
// max; 0 or less writes nothing). With spaceAsText a blank is written as a
// blank, else as "\SPC".
char* BytesToEscapedText(char* text, const unsigned char* bytes, int count, int max, bool spaceAsText);
// Every digit run of codeList becomes one byte (held to 255; at most maxCodes, outside
// 1..16384 meaning 16384), then BytesToEscapedText.
char* CodeListToEscapedText(char* text, const char* codeList, int maxCodes, int max, bool spaceAsText);
// "%03d" items joined by ',', written only while the text stays below outMax
// bytes (-1: no limit; 0 or below -1 writes nothing). Returns the text
// length, -1 for no items.
int BytesToCodeList(char* out, const unsigned char* bytes, int count, int outMax);
// One byte in escape notation (out of 5 bytes): "\CR", "A", "\DEL", "\200".
char* FormatControlChar(char* out, unsigned char byte);
// One code for display: "A (\65)" for 33-127, else "\32".
void FormatCharCode(char* out, int code);
// The codes of a code list as the setup shows them: every digit run is one
// code, its number held to 0..255, and a '-' right before it makes it
// negative (so 0): a piece that is a decimal number gives the code that the
// transfer engine takes from it, never a wrapped or split one.
std::vector<int> CodeListCodes(const char* codeList);
// Trims codeList in place and writes its codes (CodeListCodes) as display
// text into text (a buffer of 1024 bytes): 33-127 as the character, others
// as "\13 ". Returns 0.
int CodesToText(char* codeList, char* text);
// Trims text in place and writes its characters as a code list into codeList
// (a buffer of 1024 bytes; codes that do not fit are dropped): "\13" and
// other digit escapes give their number, any other byte its code. Returns 0.
int TextToCodeList(char* codeList, char* text);
// "\65", "\ 65" or "\+65" give 65; otherwise the first byte's code when it is
// 33-127, else -1.
int ParseCharCode(const char* text);
// count hexadecimal digits ('0'-'9', 'A'-'F'; anything else counts as 0;
// reading stops at the end of the text). With byteSwapped the digits are read
// as little-endian bytes ("3412" gives 0x1234), at most 8 of them.
unsigned HexToUInt(const char* digits, int count, bool byteSwapped);
