// Byte helpers shared by the tests: byte strings written as codes, the
// unsigned view the engine takes, and a readable form for failure messages.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "text/GString.h"

// The bytes as the engine's functions take them.
inline const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
inline const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// A byte string of codes, NULs included: Bytes({'a', 0, '\r'}).
inline std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s += static_cast<char>(c);
    return s;
}
// A GString's bytes (its length, NULs included); "(null)" without a buffer.
inline std::string Bytes(const GString& s) {
    return s.GetBuffer() != nullptr ? std::string(s.GetBuffer(), static_cast<size_t>(s.GetLength())) : "(null)";
}

// Printable form: "<CR>", "<LF>", and "<n>" for any other byte outside
// ' '..'~'. Two byte strings have the same form only when they are equal.
inline std::string Shown(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r')
            out += "<CR>";
        else if (c == '\n')
            out += "<LF>";
        else if (c < 32 || c > 126)
            out += "<" + std::to_string(c) + ">";
        else
            out += static_cast<char>(c);
    }
    return out;
}
