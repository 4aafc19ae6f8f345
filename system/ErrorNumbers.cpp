// Mapping of Win32 and Winsock codes to the system's own error numbers.
#include "system/ErrorNumbers.h"

#include <windows.h>

#include "system/Owned.h"

namespace {

// Runs of codes mapped one to one, in order, onto runs of own numbers.
struct ErrorRun {
    int first;
    int last;
    int own;
};

constexpr ErrorRun kRuns[] = {
    {0, 0, 0},           {2, 2, 13},          {3, 5, 16},          {14, 15, 19},
    {18, 21, 21},        {23, 23, 25},        {26, 26, 26},        {28, 33, 27},
    {36, 36, 33},        {39, 39, 34},        {51, 51, 35},        {53, 55, 36},
    {59, 59, 39},        {61, 65, 40},        {67, 67, 45},        {72, 72, 46},
    {80, 80, 47},        {82, 82, 48},        {85, 85, 49},        {88, 88, 50},
    {108, 108, 51},      {110, 112, 52},      {123, 123, 55},      {126, 126, 14},
    {145, 145, 262},     {147, 147, 56},      {161, 161, 57},      {183, 183, 58},
    {206, 206, 59},      {208, 208, 60},      {234, 234, 61},      {267, 267, 62},
    {1005, 1006, 63},    {1051, 1068, 92},    {1069, 1069, 91},    {1070, 1082, 110},
    {1110, 1110, 65},    {1112, 1115, 66},    {1117, 1117, 70},    {1200, 1200, 71},
    {1209, 1218, 72},    {1311, 1338, 123},   {1340, 1394, 151},   {1450, 1452, 82},
    {1455, 1455, 85},    {10004, 10004, 206}, {10009, 10009, 207}, {10013, 10014, 208},
    {10022, 10022, 210}, {10024, 10024, 211}, {10035, 10065, 212}, {10091, 10093, 243},
    {10101, 10101, 246}, {11001, 11004, 247},
};

}  // namespace

int MapSystemError(int code) {
    if (code == -1) code = static_cast<int>(GetLastError());
    for (const ErrorRun& run : kRuns)
        if (code >= run.first && code <= run.last) return run.own + (code - run.first);
    return 1;
}

int FailureNumber(int code) {
    const int own = MapSystemError(code);
    return own != 0 ? own : kUnmappedFailure;
}

std::string FormatSystemError(int code) {
    DWORD error = code == 0 ? GetLastError() : static_cast<DWORD>(code);
    if (error == 0) return "No error detected.";
    char* buffer = nullptr;
    DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<char*>(&buffer), 0, nullptr);
    OwnedLocal owned(buffer);
    return (n > 0 && buffer != nullptr) ? std::string(buffer, n) : std::string();
}
