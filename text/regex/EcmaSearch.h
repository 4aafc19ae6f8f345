// Backtracking search for ECMAScript patterns (the grammar of std::regex's
// default syntax) whose state lives on the heap, so that the depth of the
// machine stack never grows with the length of the text. RegexSearch uses it
// for patterns with back references, which std::regex can only match with an
// executor that recurses once per character.
#pragma once

#include <cstddef>

namespace rx {

enum class EcmaResult {
    Match,        // *position is the start of the first match
    NoMatch,
    Unsupported,  // a construct this searcher does not know (collating names)
    TooLarge,     // the program or the backtracking state passed its bound
};

// Searches text[0, length) for pattern[0, patternLength), trying the start
// positions from left to right, as std::regex_search does with the default
// flags: "^" and "$" hold only at the ends of the text, "." takes anything but
// CR and LF, classes are ASCII, a back reference to a group that took no part
// fails. The pattern must be one that std::regex accepts; a malformed one
// gives Unsupported or an unspecified result, never a crash.
EcmaResult EcmaSearch(const char* text, size_t length, const char* pattern, size_t patternLength,
                      size_t* position);

}  // namespace rx
