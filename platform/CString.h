// Our stand-in for the framework's 8-bit string class: an owned byte text
// that converts to a C string, with the editing, searching and formatting
// operations the library's code uses. Positions and counts are in bytes;
// out-of-range positions and counts are clamped, never an error.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}  // null gives ""
    CString(const char* text, int length) : text_(text && length > 0 ? std::string(text, length) : "") {}
    explicit CString(char c, int repeat = 1) : text_(repeat > 0 ? static_cast<size_t>(repeat) : 0, c) {}

    CString& operator=(const char* text) {
        text_ = text ? text : "";
        return *this;
    }
    CString& operator=(char c) {
        text_.assign(1, c);
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text) text_ += text;
        return *this;
    }
    CString& operator+=(const CString& text) {
        text_ += text.text_;
        return *this;
    }
    CString& operator+=(char c) {
        text_ += c;
        return *this;
    }

    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    const char* GetString() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }

    // The byte at a position; 0 outside the text.
    char GetAt(int index) const { return index >= 0 && index < GetLength() ? text_[index] : '\0'; }
    char operator[](int index) const { return GetAt(index); }
    // Ignored outside the text.
    void SetAt(int index, char c) {
        if (index >= 0 && index < GetLength()) text_[index] = c;
    }

    // --- Formatting: the whole result, however long (measured first) ------
    // A format that the C library rejects leaves the text empty.
    void Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

    // --- Parts ------------------------------------------------------------
    CString Mid(int first) const { return Mid(first, GetLength()); }
    CString Mid(int first, int count) const;
    CString Left(int count) const { return Mid(0, count); }
    CString Right(int count) const;
    // The leading run of characters that are (not) in set.
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // --- Searching: position of the first match at or after start, or -1 --
    int Find(char c, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* set) const;

    // --- Editing (each returns *this unless it says otherwise) -------------
    // Blanks are space, tab, CR, LF, VT and FF.
    CString& Trim() { return TrimRight().TrimLeft(); }
    CString& Trim(char c) { return TrimRight(c).TrimLeft(c); }
    CString& Trim(const char* set) { return TrimRight(set).TrimLeft(set); }
    CString& TrimLeft();
    CString& TrimLeft(char c);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char c);
    CString& TrimRight(const char* set);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    // Number of replacements (non-overlapping, left to right); an empty old
    // text replaces nothing.
    int Replace(const char* oldText, const char* newText);
    int Replace(char oldChar, char newChar);
    // Number of characters removed.
    int Remove(char c);
    // New length; a position past the end appends.
    int Insert(int index, const char* text);
    int Insert(int index, char c);
    // New length.
    int Delete(int index, int count = 1);

    // --- Comparing (0 equal, <0, >0) ----------------------------------------
    int Compare(const char* text) const;
    // Case folded byte by byte in the C locale (A-Z only).
    int CompareNoCase(const char* text) const;

    // --- Writing into the buffer -------------------------------------------
    // A buffer of at least minLength characters plus a terminator, holding
    // the text; valid until the next change. ReleaseBuffer ends the writing:
    // the text becomes the buffer up to newLength or, with -1, up to the
    // first NUL.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    const std::string& str() const { return text_; }

    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.text_ < b.text_; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a) += b; }
    friend CString operator+(const CString& a, const char* b) { return CString(a) += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(const CString& a, char b) { return CString(a) += b; }
    friend CString operator+(char a, const CString& b) { return CString(a) += b; }

private:
    std::string text_;
};
