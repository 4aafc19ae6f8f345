// Opening documents and web addresses through the shell.
#include "system/Documents.h"

#include <shellapi.h>

#include <atomic>
#include <cctype>
#include <cstring>

namespace {

std::atomic<ShellExecuteFn> g_shellExecute{nullptr};

const char* const kSchemes[] = {"http:", "https:", "mailto:"};
const char* const kExtensions[] = {".htm", ".html", ".chm", ".pdf", ".txt"};

bool IsAddress(const char* target) {
    bool scheme = false;
    for (const char* prefix : kSchemes)
        if (_strnicmp(target, prefix, strlen(prefix)) == 0) scheme = true;
    if (!scheme) return false;
    // A handler receives the address inside its own command line: nothing
    // that could end or split an argument there.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(target); *p != 0; ++p)
        if (*p <= ' ' || *p == '"' || *p == 127) return false;
    return true;
}

bool IsLocalDocument(const char* target) {
    const size_t length = strlen(target);
    if (length < 4 || length >= MAX_PATH) return false;
    if (!isalpha(static_cast<unsigned char>(target[0])) || target[1] != ':' || target[2] != '\\') return false;
    // A second ':' names a stream or a device; ".." leaves the folder named.
    if (strchr(target + 2, ':') != nullptr || strstr(target, "..") != nullptr) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(target); *p != 0; ++p)
        if (*p < ' ' || *p == '"' || *p == '*' || *p == '?' || *p == '<' || *p == '>' || *p == '|' || *p == '/')
            return false;
    const char* dot = strrchr(target, '.');
    if (dot == nullptr || strchr(dot, '\\') != nullptr) return false;
    bool known = false;
    for (const char* extension : kExtensions)
        if (_stricmp(dot, extension) == 0) known = true;
    if (!known) return false;
    const DWORD attributes = GetFileAttributesA(target);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool IsOpenableDocument(const char* target) {
    if (target == nullptr || *target == '\0') return false;
    return IsAddress(target) || IsLocalDocument(target);
}

bool OpenDocument(const char* target, int show) {
    if (!IsOpenableDocument(target)) return false;
    ShellExecuteFn shell = g_shellExecute.load();
    if (shell == nullptr) shell = ShellExecuteA;
    HINSTANCE result = shell(nullptr, "open", target, nullptr, nullptr, show);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void SetShellExecuteForTests(ShellExecuteFn fn) { g_shellExecute.store(fn); }
