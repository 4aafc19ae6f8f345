// Prints what the product-folder functions give for this program, so that a
// test can copy it under another name or into another folder and ask.
// Each argument is one request; each answer is a line "request=value".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "system/HelpFiles.h"
#include "system/ProductFolders.h"

namespace {

std::string Env(const char* name) {
    char value[4096];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return (n == 0 || n >= sizeof value) ? std::string() : std::string(value, n);
}

std::string Answer(const std::string& request) {
    char buffer[2048];
    std::string arg;
    std::string name = request;
    size_t eq = request.find('=');
    if (eq != std::string::npos) {
        name = request.substr(0, eq);
        arg = request.substr(eq + 1);
    }
    if (name == "exe") return GetExeFolder(buffer, nullptr);
    if (name == "data") return GetDataFolder(buffer, nullptr);
    if (name == "userdata") return GetUserDataFolder();
    if (name == "dllfolder") return FindDllFolder(buffer);
    if (name == "dllpath") return GetDllFilePath(arg.c_str());
    if (name == "host") return FindHostEditorExe(buffer) ? buffer : "<none>";
    if (name == "install") {
        CreateInstallFolders(eq == std::string::npos ? nullptr : arg.c_str());
        return "done";
    }
    if (name == "apptemp") {
        SetupAppTempFolder(arg == "clean");
        return "done";
    }
    if (name == "temp") return Env("TEMP") + "|" + Env("TMP");
    if (name == "mktemp") return MakeTempFileName(buffer, nullptr) ? buffer : "<none>";
    if (name == "clean") {
        CleanOwnTempFolder();
        return "done";
    }
    if (name == "helpbase") return GetHelpBaseName(arg.c_str()).GetString();
    if (name == "addpath") return AddDllFolderToPath() ? Env("PATH") : "<failed>";
    return "<unknown>";
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) printf("%s=%s\n", argv[i], Answer(argv[i]).c_str());
    return 0;
}
