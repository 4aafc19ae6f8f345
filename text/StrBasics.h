// Basic functions over NUL-terminated 8-bit texts: length, bounded copies,
// trimming, cleaning, case, searching and appending.
//
// In-place functions return the caller's buffer. Sized copies never write
// more than their size, terminator included (size 0 or less writes nothing).
// White space is isspace(); case folding is byte by byte.
#pragma once

#include <cstddef>
#include <string_view>

size_t StrLenSafe(const char* text);                       // 0 for NULL
size_t StrSpan(const char* text, const char* set);         // strspn
char* StrCopyN(char* dst, const char* src, int size);      // at most size-1 bytes + NUL
char* StrCopyMax(char* dst, const char* src, int count);   // at most count bytes + NUL
char* StrCopy(char* dst, const char* src);                 // strcpy
char* StrDupNew(const char* text);                         // new[]; NULL for NULL or no memory
int ReturnZero();
void* ReturnArgument(void* p);

char* StrTrim(char* text);
char* StrCopyTrim(char* dst, const char* src);
char* StrPadRight(char* text, char fill, int n);
char* StrRemoveChar(char* text, char c);
char* StrRemoveChars(char* text, const char* set);
char* StrRemoveSpaces(char* text);
char* StrBlanksTo(char* text, char c);
char* StrReplaceChar(char* text, char a, char b);
char* StrCopyLetters(char* dst, const char* src);
char* StrRemoveQuotes(char* text);
char* StrRemoveAll(char* text, const char* pattern);
char* StrRemoveAllNoCase(char* text, const char* pattern);
// The buffer must hold the longer result.
char* StrReplaceAll(char* text, const char* from, const char* to);
char* StrReplaceAllNoCase(char* text, const char* from, const char* to);
char* ExpandTabs(char* dst, int size, const char* src, int tabWidth);

char* StrLower(char* text);
char* StrUpper(char* text);
char* StrLowerCopy(char* dst, const char* src);
char* StrUpperCopy(char* dst, const char* src);
char* CopyCapitalizeFirst(char* dst, const char* src);
char* LowerAfterFirst(char* text);
char* CopyLowerAfterFirst(char* dst, const char* src);

char* StrStrNoCase(char* text, const char* pattern);
const char* StrStrNoCase2(const char* text, const char* pattern);
char* StrRStrNoCase(char* text, const char* pattern);
char* StrChrN(char* text, char c, int n);
int IndexOfChar(const char* text, char c);  // 0 also when absent
int CountChar(const char* text, char c);

// Each returns the characters written, or -1 on a formatting error.
int StrAppendF(char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
int StrAppendListF(char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
int StrAppendCommaF(char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

int RemoveDuplicateBytes(unsigned char* buf, int len);
int UniqueBytesCopy(unsigned char* dst, const unsigned char* src, int len);
int MapBytes(unsigned char* buf, int len, const int table[256]);

wchar_t* ToWide(wchar_t* wide, const char* text);   // wide needs strlen+1 elements
char* ToNarrow(char* text, const wchar_t* wide);
void SortStrings(char** items, int count, bool descending);
int Clamp(int value, int low, int high);

// The characters the trimmers strip from the front of a text
// (" \n\t\v\b\r\f\a": white space plus backspace and bell).
bool IsLeadingTrimChar(char c);

// Byte-wise case folding used by every case-insensitive function here.
char FoldUpper(char c);
char FoldLower(char c);
// The same bytes but for case (FoldUpper); texts with embedded NULs compare
// whole. The one case-insensitive equality of the system: a prefix, suffix
// or counted range is a view of that part.
bool EqualNoCase(std::string_view a, std::string_view b);
