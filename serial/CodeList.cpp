// Code-list settings.
#include "serial/CodeList.h"

#include <cstring>
#include <new>

#include "text/NumberText.h"

CodeList::CodeList(const uint8_t* bytes, int count) {
    if (bytes == nullptr || count <= 0) return;
    // No memory leaves the setting unset rather than half set.
    bytes_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(count) + 1]);
    if (!bytes_) return;
    memcpy(bytes_.get(), bytes, static_cast<size_t>(count));
    bytes_[static_cast<size_t>(count)] = 0;
    count_ = count;
}

bool CodeList::Contains(uint8_t byte) const {
    return count_ > 0 && memchr(bytes_.get(), byte, static_cast<size_t>(count_)) != nullptr;
}

CodeList ParseCodeList(const char* text) {
    if (text == nullptr) return CodeList();
    uint8_t bytes[CodeList::kMaxCodes];
    int count = 0;
    for (const char* piece = text; *piece != '\0' && count < CodeList::kMaxCodes;) {
        const char* comma = strchr(piece, ',');
        const size_t length = comma != nullptr ? static_cast<size_t>(comma - piece) : strlen(piece);
        if (length > 0) {
            // The number stops at the comma. One that is no code (above 255,
            // below 0) is held to 0..255, as the setup pages show it, never
            // wrapped into another code.
            bytes[count++] = static_cast<uint8_t>(ParseClampedInt(piece, 0, 255));
        }
        if (comma == nullptr) break;
        piece = comma + 1;
    }
    return CodeList(bytes, count);
}
