// A chooser library for the file-name edit's tests: "SelectDirectory" and
// "SelectFiles" without a dialog. The answer comes from the environment
// variable CHOOSER_TEST_ANSWER ("<cancel>" or unset: nothing chosen; for
// files "folder|name"); the start path each call got is kept for the test
// (ChooserTestLastStart), and so is the number of file lists handed out and
// not yet given back (ChooserTestLiveLists).
#include <windows.h>

#include <cstring>
#include <string>

#include "controls/FileChooser.h"

namespace {

char g_lastStart[2100] = "";
int g_liveLists = 0;
// The lists come from a heap of this library's own, so that freeing one
// anywhere else would fail loudly.
HANDLE ListHeap() {
    static HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

bool Answer(std::string& answer) {
    char text[2100];
    DWORD n = GetEnvironmentVariableA("CHOOSER_TEST_ANSWER", text, sizeof text);
    if (n == 0 || n >= sizeof text) return false;
    answer.assign(text, n);
    return answer != "<cancel>";
}

void FreeFiles(char* files) {
    if (files != nullptr && HeapFree(ListHeap(), 0, files)) --g_liveLists;
}

}  // namespace

extern "C" __declspec(dllexport) int DllInit(char** catalog) {
    (void)catalog;
    return 0;
}

extern "C" __declspec(dllexport) int SelectDirectory(char* path, HWND owner, unsigned char flag, int reserved) {
    (void)owner;
    (void)flag;
    (void)reserved;
    strncpy(g_lastStart, path, sizeof g_lastStart - 1);
    std::string answer;
    if (!Answer(answer)) return 0;
    // The caller's buffer holds 1025 bytes: fill it to the last one.
    strncpy(path, answer.c_str(), 1024);
    path[1024] = '\0';
    return 1;
}

extern "C" __declspec(dllexport) int SelectFiles(SelectFilesRecord* record) {
    if (record == nullptr || record->size < sizeof(SelectFilesRecord)) return 0;
    std::string start = std::string(record->folder) + "|" + record->fileName + "|" +
                        (record->defaultExtension ? record->defaultExtension : "") + "|" +
                        std::to_string(record->multiple);
    strncpy(g_lastStart, start.c_str(), sizeof g_lastStart - 1);
    std::string answer;
    if (!Answer(answer)) return 0;
    size_t bar = answer.find('|');
    std::string folder = answer.substr(0, bar);
    std::string name = bar == std::string::npos ? "" : answer.substr(bar + 1);
    strncpy(record->folder, folder.c_str(), sizeof record->folder - 1);
    auto* list = static_cast<char*>(HeapAlloc(ListHeap(), HEAP_ZERO_MEMORY, name.size() + 2));
    if (list == nullptr) return 0;
    std::memcpy(list, name.c_str(), name.size());
    ++g_liveLists;
    record->files = list;
    record->freeFiles = FreeFiles;
    return 1;
}

extern "C" __declspec(dllexport) const char* ChooserTestLastStart() { return g_lastStart; }
extern "C" __declspec(dllexport) int ChooserTestLiveLists() { return g_liveLists; }
