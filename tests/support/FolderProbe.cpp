// Running the folder probe under another name or in another folder.
#include "support/FolderProbe.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/TestPrograms.h"
#include "system/Owned.h"

std::map<std::string, std::string> RunFolderProbe(const std::string& path, const std::vector<std::string>& requests) {
    std::map<std::string, std::string> answers;
    std::string probe = TestBinFolder() + "\\FolderProbe.exe";
    if (!CopyFileA(probe.c_str(), path.c_str(), FALSE)) {
        ADD_FAILURE() << "cannot copy " << probe << " to " << path;
        return answers;
    }
    std::string command = "\"" + path + "\"";
    for (const std::string& r : requests) command += " \"" + r + "\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    OwnedHandle readEnd, writeEnd;
    if (!CreatePipe(readEnd.receive(), writeEnd.receive(), &inherit, 0)) {
        ADD_FAILURE() << "no pipe";
        return answers;
    }
    SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process);
    writeEnd.reset();  // only the child holds it now: the pipe ends with the child
    std::string output;
    if (started) {
        OwnedHandle child(process.hProcess), thread(process.hThread);
        char block[4096];
        DWORD got;
        while (ReadFile(readEnd.get(), block, sizeof block, &got, nullptr) && got > 0) output.append(block, got);
        WaitForSingleObject(child.get(), 30000);
    } else {
        ADD_FAILURE() << "cannot start " << path;
    }
    readEnd.reset();
    size_t pos = 0;
    while (pos < output.size()) {
        size_t end = output.find('\n', pos);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each line is "request=answer"; a request may hold '=' itself.
        for (const std::string& r : requests)
            if (line.compare(0, r.size() + 1, r + "=") == 0) answers[r] = line.substr(r.size() + 1);
        pos = end + 1;
    }
    return answers;
}

