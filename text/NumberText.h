// Numbers as text: parsing decimal numbers (either decimal separator), checked
// integers, number lists and numbers inside names; tidying number texts; and
// formatting grouped numbers, fractions, byte sizes and durations.
//
// Parsers give 0 (or -1 where stated) for a text without a number. Output
// buffers of 32 bytes suffice for every formatter here.
#pragma once

#include <cstdint>
#include <string>

// --- Parsing ---

// Blanks, an optional sign, digits, an optional '.' or ',' and fraction
// digits, converted in the locale's decimal point (found once per process):
// "1,5" and "1.5" are both 1.5, "2.5e3" is 2.5, "abc" is 0.
double StrToDouble(const char* text);
// The same form read digit by digit; 0 when there are no digits.
double ParseDecimal(const char* text);
// strtol over the whole text. Returns 0 (and sets *out) when the whole
// non-empty text is a number, 1 on overflow, 2 on underflow, 3 for an empty
// text or trailing characters; *out is unchanged on error.
int StrToLongChecked(int* out, const char* text, int base);
// The number at the start of text as strtol reads it (white space, an
// optional sign, decimal digits), held to [min, max]: a number that does not
// fit gives the nearer bound, never a wrapped value. 0 (held to the range)
// when no digit follows.
long long ParseClampedInt(const char* text, long long min, long long max);
// Every run of digits becomes one byte (held to 255); at most max bytes,
// max -1 meaning no limit (max 0 or below -1 writes nothing). A 0 byte follows
// them when there is room (always with -1). Returns the count.
int ParseNumberList(unsigned char* bytes, const char* text, int max);
// The ',' items of text (trimmed, at most 1023 characters; empty items
// skipped) as atoi values, at most max of them. Returns the count.
int ParseIntList(const char* text, int* values, int max);
// Blanks and tabs skipped, then prefix (exactly; else -1), leading '0's, and
// 1 to 10 digits: their value ("COM12" with "COM" gives 12). Without further
// digits 0 when the text after the prefix began with '0', else -1. A value
// beyond the int range gives -1.
int ParsePrefixedNumber(const char* text, const char* prefix);
// Finds name (any case) directly followed by "[", an optional '-', digits and
// "]", removes the bracket part from text and returns its number; 0 when
// there is none: "Value[-3] x" with "value" gives -3 and leaves "Value x".
int TakeBracketIndex(char* text, const char* name);
int LastNumberInText(const char* text);        // atoi of the last digit run; 0 without
bool IsAllDigits(const char* text);            // true for "", false for null
// Length of a leading decimal number (blanks when skipBlanks, sign, digits,
// one '.' or ',' and digits); 0 unless a digit, '.' or ',' follows the sign.
int NumberTextLength(const char* text, bool skipBlanks);
// Length of a leading integer (blanks when skipBlanks, sign, digits); 0 without a digit.
int IntegerTextLength(const char* text, bool skipBlanks);
// StrToDouble of text divided by atoi of the text after the first '/' (or
// '\' without one); no division by 0.
double ParseFractionText(const char* text);
// Moves *start forward and *end (inclusive, kept inside the text) backward
// over characters other than digits, '-' and '.', while *start < *end.
void TrimToNumberRange(int* start, int* end, const char* text);
// Narrows the range as TrimToNumberRange does, then reads a number leftwards
// from end: digits, one '.', and a '-' that negates and ends the reading.
// *found (when not null) tells whether a digit was read.
double ParseNumberBackwards(int start, int end, const char* text, bool* found);
bool IsNearlyEqual(double a, double b, double relTol);  // |a|*relTol >= |a-b|

// --- Cleaning number texts ---

// Trimmed; a leading sign, digits, ',', '.' and '/' kept, all else dropped;
// with a decimal separator and no '/', trailing zeros after a digit go:
// "2.500000" gives "2.5", "3.000000" "3.0", or "3" with dropZeroFraction.
char* TidyNumberText(char* text, bool dropZeroFraction);
// Copies src (',' becomes '.' with the flag) without single or double quotes.
char* CopyNumberTextClean(char* dst, const char* src, bool commaToPoint);

// --- Formatting ---

char* FormatGrouped(char* buf, unsigned value);  // "1.234.567"
char* FormatGroupedUInt(char* buf, unsigned value, bool trailingBlank);
// A negative value gives "-" and the grouped amount with allowNegative, else
// "" (" " with trailingBlank).
char* FormatGroupedInt(char* buf, int value, bool trailingBlank, bool allowNegative);
// value as a fraction of denominator, reduced by powers of two ("5/4"), or of
// three times it ("2/3"), else as a tidied decimal ("0.1"). A denominator of
// 0 or less gives the decimal. A decimal longer than 31 characters is
// written in exponent form.
char* FormatFraction(char* buf, double value, int denominator);
char* FormatKbSize(char* buf, unsigned kb);                   // "1024KB", "1.5MB", "2.0GB"
char* FormatSizeText(char* buf, unsigned low, unsigned high);  // "512", "3KB", "1.500KB"
// "10239 B", "10.00 KB", "1.00 MB".
void FormatByteSize(std::string& result, int64_t bytes);
// "mm:ss", or "h:mm:ss" from an hour on or with forceHours; "" for a negative
// count; a blank after it with trailingBlank.
char* FormatDuration(char* out, int64_t seconds, bool forceHours, bool trailingBlank);
