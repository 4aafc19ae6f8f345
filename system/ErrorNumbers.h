// The system's own error numbers: 0 success, 1 a failure without a text of
// its own; any other value is also the message number of its catalog text.
#pragma once

#include <string>

// Own numbers that callers in several places return or test for, each
// MapSystemError of the Win32 code beside it (but kNotOpen and kNoName,
// which no Win32 code maps to).
constexpr int kUnmappedFailure = 1;  // a failure for which Windows set no code
constexpr int kNotOpen = 3;          // the file is not open
constexpr int kNoName = 8;           // no file name was given
constexpr int kFileNotFound = 13;    // ERROR_FILE_NOT_FOUND
constexpr int kPathNotFound = 16;    // ERROR_PATH_NOT_FOUND
constexpr int kAccessDenied = 18;    // ERROR_ACCESS_DENIED
constexpr int kFileExists = 47;      // ERROR_FILE_EXISTS
constexpr int kCannotMake = 48;      // ERROR_CANNOT_MAKE
constexpr int kInvalidName = 55;     // ERROR_INVALID_NAME
constexpr int kAlreadyExists = 58;   // ERROR_ALREADY_EXISTS
constexpr int kNameTooLong = 59;     // ERROR_FILENAME_EXCED_RANGE
constexpr int kNotAFolder = 62;      // ERROR_DIRECTORY
constexpr int kFolderNotEmpty = 262; // ERROR_DIR_NOT_EMPTY

// Own error number of a Win32 or Winsock code; -1 takes GetLastError().
// Codes outside the table give 1.
int MapSystemError(int code);
// The same for a call known to have failed: never 0, since a failure while
// the code says success is still a failure (then kUnmappedFailure).
int FailureNumber(int code = -1);

// The system's text of a code (0 takes GetLastError(); "No error detected."
// when that is 0 too; "" when the system has no text).
std::string FormatSystemError(int code);
