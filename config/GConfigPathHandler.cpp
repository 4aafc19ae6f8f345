// The process's map of configuration folders and "ConfigPaths.cfg".
#include "config/GConfigPathHandler.h"

#include <windows.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "system/FileAttributes.h"
#include "system/FilesFolders.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"
#include "text/Paths.h"

namespace {

constexpr size_t kMaxValue = 1024;
constexpr int kMaxKeyPasses = 100;
constexpr DWORD kEnvBufferSize = 16 * 1024;
// Another process may hold the file open for a moment.
constexpr DWORD kRetryWaitsMs[] = {1, 10, 15, 30, 50, 100};
const char kWhiteSpace[] = " \n\r\t";
const char kConfigFileName[] = "ConfigPaths.cfg";

// The thread inside a NoWaitScope (0: none).
std::atomic<DWORD> g_noWaitThread{0};

bool WaitsAllowed() { return g_noWaitThread.load() != GetCurrentThreadId(); }

// CreateFileA, tried again after each of the waits while it fails. cutShort
// tells that the waits were skipped (inside a NoWaitScope).
HANDLE CreateWithRetries(const char* path, DWORD access, DWORD share, DWORD disposition,
                         bool* cutShort) {
    HANDLE handle = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    for (DWORD wait : kRetryWaitsMs) {
        if (handle != INVALID_HANDLE_VALUE) break;
        if (!WaitsAllowed()) {
            if (cutShort != nullptr) *cutShort = true;
            break;
        }
        Sleep(wait);
        handle = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return handle;
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The folder and the file name of a path, split at its last '/' or '\'.
void SplitAtLastSeparator(const std::string& path, std::string* folder, std::string* file) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        *folder = path;
        *file = path;
    } else {
        *folder = path.substr(0, slash);
        *file = path.substr(slash + 1);
    }
}

std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The long form of a path, or the path itself when there is none.
std::string LongPath(const char* path) {
    char longPath[1024];
    const DWORD n = GetLongPathNameA(path, longPath, sizeof longPath);
    if (n == 0 || n >= sizeof longPath) return path;
    return std::string(longPath, n);
}

std::string Tidied(const std::string& path) {
    std::vector<char> buffer(path.begin(), path.end());
    buffer.push_back('\0');
    TidyPath(buffer.data());
    return buffer.data();
}

}  // namespace

// ---- The instance ----------------------------------------------------------

GConfigPathHandler& GConfigPathHandler::Instance() {
    static GConfigPathHandler instance;
    // A read at load that could not wait is done again on first use.
    static std::once_flag reread;
    if (instance.readCutShort_ && WaitsAllowed()) std::call_once(reread, [] { instance.Reload(); });
    return instance;
}

GConfigPathHandler::GConfigPathHandler() { Build(); }

GConfigPathHandler::~GConfigPathHandler() = default;

void GConfigPathHandler::Build() {
    InitNames();
    map_.clear();
    map_["ROOTDIR"] = "%EXEDIR%";
    readCutShort_ = false;
    ReadConfigFile(map_, nullptr);
    ExpandAll(map_, -1);
}

void GConfigPathHandler::Reload() { Build(); }

GConfigPathHandler::NoWaitScope::NoWaitScope() : previous_(g_noWaitThread.exchange(GetCurrentThreadId())) {}

GConfigPathHandler::NoWaitScope::~NoWaitScope() { g_noWaitThread.store(previous_); }

// ---- Names -----------------------------------------------------------------

std::string GConfigPathHandler::GetOverride(int which) {
    const char* name = which == 0 ? "ZUVUZ_OVERRIDE_VENDORDIR" : which == 1 ? "ZUVUZ_OVERRIDE_PRODUCTDIR" : nullptr;
    if (name == nullptr) return std::string();
    char value[1024];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    if (n == 0 || n >= sizeof value) return std::string();
    return std::string(value, n);
}

void GConfigPathHandler::InitNames() {
    char module[1024];
    const DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
    // A name that filled the buffer was cut: as good as none.
    if (n == 0 || n >= sizeof module) return;
    std::string file;
    SplitAtLastSeparator(LongPath(module), &exeFolder_, &file);
    productName_ = WithoutExtension(file);
    vendorName_ = CompanyFolderName("ZUVUZ A/S") + " " + std::to_string(2025);
    if (std::string vendor = GetOverride(0); !vendor.empty()) vendorName_ = vendor;
    if (std::string product = GetOverride(1); !product.empty()) productName_ = product;
}

void GConfigPathHandler::InitFromExePath(FolderMap& map, const char* configFolder, const char* exePath) {
    std::string file;
    SplitAtLastSeparator(LongPath(exePath == nullptr ? "" : exePath), &exeFolder_, &file);
    productName_ = WithoutExtension(file) + std::to_string(25);
    vendorName_ = CompanyFolderName("ZUVUZ A/S");
    if (std::string vendor = GetOverride(0); !vendor.empty()) vendorName_ = vendor;
    if (std::string product = GetOverride(1); !product.empty()) productName_ = product;
    map.clear();
    map["ROOTDIR"] = "%EXEDIR%";
    ReadConfigFile(map, configFolder);
    ExpandAll(map, -1);
}

// ---- Reading "ConfigPaths.cfg" ---------------------------------------------

bool GConfigPathHandler::ReadLines(const char* path, std::vector<std::string>& lines) {
    lines.clear();
    bool cutShort = false;
    OwnedFile file(CreateWithRetries(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &cutShort));
    if (!file.valid()) {
        if (cutShort) readCutShort_ = true;
        return false;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
    if (size.QuadPart == 0) return true;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size())
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\0') {
            lines.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    }
    return true;
}

bool GConfigPathHandler::ReadConfigFile(FolderMap& map, const char* folder) {
    const std::string path = std::string(folder != nullptr ? folder : exeFolder_.c_str()) + "\\" + kConfigFileName;
    if (!FileExists(path.c_str())) return false;
    std::vector<std::string> lines;
    if (!ReadLines(path.c_str(), lines)) return false;
    for (std::string line : lines) {
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        line = TrimWs(line);
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = UpperCase(TrimWs(line.substr(0, equals)));
        if (key.empty()) continue;
        map[key] = TrimWs(line.substr(equals + 1));
    }
    return true;
}

bool GConfigPathHandler::ReadAndExpand(FolderMap& map, const char* folder, int version) {
    const bool read = ReadConfigFile(map, folder);
    ExpandAll(map, version);
    return read;
}

// ---- Expansion -------------------------------------------------------------

bool GConfigPathHandler::ReplaceInValues(FolderMap& map, const std::string& token, const std::string& replacement) {
    bool changed = false;
    if (token.empty()) return false;
    for (auto& entry : map) {
        std::string& value = entry.second;
        const size_t at = value.find(token);
        if (at == std::string::npos) continue;
        value.replace(at, token.size(), replacement);
        if (value.size() > kMaxValue) value.erase(0, value.size() - kMaxValue);
        changed = true;
    }
    return changed;
}

void GConfigPathHandler::ExpandAll(FolderMap& map, int version) {
    ReplaceInValues(map, "%VENDORDIR%", vendorName_);

    std::string product = productName_;
    std::string exe = exeFolder_;
    if (version != -1) {
        const std::string digits = std::to_string(version);
        const std::string edit = "ZUVUZEdit" + digits;
        if (!EndsWith(product, digits)) product = edit;
        if (!EndsWith(exe, digits)) {
            const size_t slash = exe.rfind('\\');
            if (slash != std::string::npos) exe = exe.substr(0, slash + 1) + edit;
        }
    }
    ReplaceInValues(map, "%PRODUCTDIR%", product);
    ReplaceInValues(map, "%EXEDIR%", exe);

    for (int pass = 0; pass < kMaxKeyPasses; ++pass) {
        bool changed = false;
        for (const auto& entry : map) {
            // The value as it stands now: earlier replacements of this pass count.
            const std::string value = entry.second;
            changed |= ReplaceInValues(map, "%" + entry.first + "%", value);
        }
        if (!changed) break;
    }

    std::vector<char> expanded(kEnvBufferSize);
    for (auto& entry : map) {
        const DWORD n = ExpandEnvironmentStringsA(entry.second.c_str(), expanded.data(), kEnvBufferSize);
        // A value whose expansion would not fit stays as written.
        if (n != 0 && n <= kEnvBufferSize) entry.second = expanded.data();
    }
}

// ---- Asking for folders ----------------------------------------------------

std::string GConfigPathHandler::GetPathString(const char* key, const char* fileName, bool create) {
    const std::string upper = UpperCase(key != nullptr ? key : "");
    auto found = map_.find(upper);
    if (found == map_.end() && upper == "STATE") found = map_.find("CFG");
    std::string folder;
    if (found != map_.end()) {
        folder = found->second;
    } else {
        auto root = map_.find("ROOTDIR");
        folder = (root != map_.end() ? root->second : exeFolder_) + "\\" + upper;
    }
    folder = Tidied(folder);
    if (create && !folder.empty()) MakeDirTree(folder.c_str());
    if (fileName != nullptr && *fileName != '\0' && !folder.empty()) return folder + "\\" + fileName;
    return folder;
}

CString GConfigPathHandler::GetPath(const char* key, const char* fileName, bool create) {
    return CString(GetPathString(key, fileName, create).c_str());
}

int GConfigPathHandler::CreateKeyFolder(const char* key) {
    const std::string folder = GetPathString(key, "", false);
    if (folder.find('%') != std::string::npos) return 1;
    return MakeDirTree(folder.c_str()) == 0 ? 0 : 2;
}

// ---- Writing "ConfigPaths.cfg" ---------------------------------------------

bool GConfigPathHandler::WriteConfigFile(const FolderMap& map, const char* path) {
    if (path == nullptr || *path == '\0') return false;
    const std::string rule(73, '#');
    std::string text = rule + "\r\n" +
                       "# This file is used to set the path to configuration directories.\r\n"
                       "# See ConfigPath-sample.cfg for more information.\r\n" +
                       rule + "\r\n\r\n";
    for (const auto& entry : map) text += UpperCase(TrimWs(entry.first)) + " = " + TrimWs(entry.second) + "\r\n";

    OwnedFile file(CreateWithRetries(path, GENERIC_WRITE, 0, CREATE_ALWAYS, nullptr));
    if (!file.valid()) return false;
    DWORD written = 0;
    // A short or failed write leaves a file that does not say what the map
    // holds: that is a failure too.
    return ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

// ---- Trimming --------------------------------------------------------------

std::string GConfigPathHandler::TrimLeftWs(const std::string& text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string GConfigPathHandler::TrimRightWs(const std::string& text) {
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string GConfigPathHandler::TrimWs(const std::string& text) { return TrimRightWs(TrimLeftWs(text)); }
