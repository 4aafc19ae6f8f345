// Small helpers for tests of code lists.
#pragma once

#include <string>
#include <vector>

#include "serial/CodeList.h"

// A list of exactly these bytes.
inline CodeList Codes(const std::string& bytes) {
    return CodeList(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The list's bytes as numbers, for readable comparisons.
inline std::vector<int> Codes(const CodeList& list) {
    std::vector<int> codes;
    for (int i = 0; i < list.count(); ++i) codes.push_back(list.bytes()[i]);
    return codes;
}

// item repeated n times as a comma list.
inline std::string Repeat(const std::string& item, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + item;
    return s;
}
