// The string stand-in's formatting, searching and editing.
#include "platform/CString.h"

#include <algorithm>
#include <cstring>

namespace {

const char kBlanks[] = " \t\r\n\v\f";

char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char FoldLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void CString::FormatV(const char* format, va_list args) {
    text_.clear();
    if (format == nullptr) return;
    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return;
    std::string out(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(length));
    text_ = std::move(out);
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    text_ += more.text_;
}

CString CString::Mid(int first, int count) const {
    int length = GetLength();
    first = std::clamp(first, 0, length);
    count = std::clamp(count, 0, length - first);
    return CString(text_.data() + first, count);
}

CString CString::Right(int count) const {
    int length = GetLength();
    count = std::clamp(count, 0, length);
    return CString(text_.data() + length - count, count);
}

CString CString::SpanIncluding(const char* set) const {
    size_t n = set ? text_.find_first_not_of(set) : 0;
    return Left(n == std::string::npos ? GetLength() : static_cast<int>(n));
}

CString CString::SpanExcluding(const char* set) const {
    size_t n = set ? text_.find_first_of(set) : std::string::npos;
    return Left(n == std::string::npos ? GetLength() : static_cast<int>(n));
}

int CString::Find(char c, int start) const {
    if (start < 0 || start >= GetLength()) return -1;
    size_t at = text_.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const {
    if (text == nullptr || start < 0 || start > GetLength()) return -1;
    size_t at = text_.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const {
    size_t at = text_.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* set) const {
    if (set == nullptr || *set == '\0') return -1;
    size_t at = text_.find_first_of(set);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::TrimLeft() { return TrimLeft(kBlanks); }
CString& CString::TrimRight() { return TrimRight(kBlanks); }

CString& CString::TrimLeft(char c) {
    text_.erase(0, std::min(text_.find_first_not_of(c), text_.size()));
    return *this;
}

CString& CString::TrimLeft(const char* set) {
    if (set) text_.erase(0, std::min(text_.find_first_not_of(set), text_.size()));
    return *this;
}

CString& CString::TrimRight(char c) {
    size_t last = text_.find_last_not_of(c);
    text_.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::TrimRight(const char* set) {
    if (set == nullptr) return *this;
    size_t last = text_.find_last_not_of(set);
    text_.resize(last == std::string::npos ? 0 : last + 1);
    return *this;
}

CString& CString::MakeUpper() {
    std::transform(text_.begin(), text_.end(), text_.begin(), FoldUpper);
    return *this;
}

CString& CString::MakeLower() {
    std::transform(text_.begin(), text_.end(), text_.begin(), FoldLower);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(text_.begin(), text_.end());
    return *this;
}

int CString::Replace(const char* oldText, const char* newText) {
    if (oldText == nullptr || *oldText == '\0') return 0;
    size_t oldLength = strlen(oldText);
    std::string replacement = newText ? newText : "";
    int count = 0;
    for (size_t at = text_.find(oldText); at != std::string::npos;
         at = text_.find(oldText, at + replacement.size())) {
        text_.replace(at, oldLength, replacement);
        ++count;
    }
    return count;
}

int CString::Replace(char oldChar, char newChar) {
    int count = 0;
    for (char& c : text_) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

int CString::Remove(char c) {
    size_t before = text_.size();
    text_.erase(std::remove(text_.begin(), text_.end(), c), text_.end());
    return static_cast<int>(before - text_.size());
}

int CString::Insert(int index, const char* text) {
    if (text) text_.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), text);
    return GetLength();
}

int CString::Insert(int index, char c) {
    text_.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), 1, c);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0) text_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

int CString::Compare(const char* text) const { return strcmp(text_.c_str(), text ? text : ""); }

int CString::CompareNoCase(const char* text) const {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(text_.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++a, ++b) {
        int ca = static_cast<unsigned char>(FoldLower(static_cast<char>(*a)));
        int cb = static_cast<unsigned char>(FoldLower(static_cast<char>(*b)));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

char* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength), '\0');
    return text_.data();
}

char* CString::GetBufferSetLength(int length) {
    text_.resize(static_cast<size_t>(std::max(length, 0)), '\0');
    return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        text_.resize(strlen(text_.c_str()));
    } else {
        text_.resize(std::min(static_cast<size_t>(newLength), text_.size()));
    }
}
