// Helper programs of the tests.
#include "support/TestPrograms.h"

#include <gtest/gtest.h>

#include "system/Owned.h"

std::string TestBinFolder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n);
    return folder.substr(0, folder.find_last_of("\\/"));
}

HANDLE StartTestProgram(const std::string& name, const std::string& arguments, HANDLE out, HANDLE err) {
    const std::string exe = TestBinFolder() + "\\" + name + ".exe";
    std::string line = "\"" + exe + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    const bool redirect = out != nullptr || err != nullptr;
    if (redirect) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out;
        startup.hStdError = err;
    }
    PROCESS_INFORMATION info = {};
    if (!CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, redirect, 0, nullptr, nullptr,
                        &startup, &info))
        return nullptr;
    OwnedHandle thread(info.hThread);
    return info.hProcess;  // the caller's
}

int RunTestProgram(const std::string& name, const std::string& arguments) {
    OwnedHandle process(StartTestProgram(name, arguments));
    if (!process) return -1;
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}

void ExpectProgramSucceeds(HANDLE handle) {
    OwnedHandle process(handle);
    EXPECT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(process.get(), &code);
    EXPECT_EQ(code, 0u);
}
