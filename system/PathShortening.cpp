// Paths shortened with "..." to fit characters or pixels.
#include "system/PathShortening.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr size_t kMaxPath = 16351;
constexpr size_t kMaxOut = 1023;

using Fits = std::function<bool(const std::string&)>;

// Where the part behind the root begins in work (a blank and the path).
size_t RootEnd(const std::string& work) {
    const size_t size = work.size();
    if (size >= 4 && isalpha(static_cast<unsigned char>(work[1])) && work[2] == ':' && work[3] == '\\') return 4;
    if (size >= 3 && work[1] == '\\' && work[2] == '\\') {
        const size_t slash = work.find('\\', 3);
        return slash == std::string::npos ? size : slash + 1;
    }
    return size >= 2 ? 2 : size;
}

std::string Shorten(const std::string& path, const Fits& fits, bool keepBlank) {
    std::string work = " " + path;
    auto result = [&](const std::string& text) { return keepBlank ? text : text.substr(1); };
    if (fits(work)) return result(work);

    const size_t root = RootEnd(work);
    const size_t first = work.find('\\', root);
    if (first != std::string::npos) {
        work = work.substr(0, root) + "..." + work.substr(first);
        if (fits(work)) return result(work);
        // work[root + 3] is the '\' behind "...": drop the folder after it.
        const size_t next = root + 4;
        for (size_t slash = work.find('\\', next); slash != std::string::npos; slash = work.find('\\', next)) {
            work.erase(next, slash + 1 - next);
            if (fits(work)) return result(work);
        }
    }

    const size_t slash = path.rfind('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (fits(name)) return name;
    for (size_t keep = name.size() >= 3 ? name.size() - 3 : 0; keep >= 2; --keep) {
        std::string cut = name.substr(0, keep) + "...";
        if (fits(cut)) return cut;
    }
    return std::string();
}

char* Finish(char* out, const std::string& text) {
    const size_t n = text.size() < kMaxOut ? text.size() : kMaxOut;
    memcpy(out, text.data(), n);
    out[n] = '\0';
    return out;
}

bool Refused(char* out, const char* path) {
    if (path != nullptr && strnlen(path, kMaxPath + 1) <= kMaxPath) return false;
    if (out != nullptr) out[0] = '\0';
    return true;
}

}  // namespace

char* ShortenPathToChars(char* out, const char* path, int limit) {
    if (Refused(out, path)) return nullptr;
    const Fits fits = [limit](const std::string& text) { return static_cast<long long>(text.size()) < limit; };
    return Finish(out, Shorten(path, fits, false));
}

char* ShortenPathToWidth(char* out, const char* path, int width, HDC dc, HFONT font, bool keepBlank) {
    if (Refused(out, path)) return nullptr;
    HDC measure = CreateCompatibleDC(dc);
    if (measure == nullptr) return Finish(out, std::string());
    if (font == nullptr && dc != nullptr) font = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    HGDIOBJ oldFont = font != nullptr ? SelectObject(measure, font) : nullptr;
    const Fits fits = [measure, width](const std::string& text) {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(measure, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx < width;
    };
    Finish(out, Shorten(path, fits, keepBlank));
    if (oldFont != nullptr) SelectObject(measure, oldFont);
    DeleteDC(measure);
    return out;
}
