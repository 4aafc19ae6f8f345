// Message-catalog files.
#include "system/CatalogFiles.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "system/FileAttributes.h"
#include "system/Languages.h"
#include "system/MessageCatalog.h"
#include "system/Owned.h"
#include "system/ProductFolders.h"
#include "text/Paths.h"
#include "text/StrBasics.h"

const char kCatalogMarker[5] = "#CT#";

namespace {

constexpr uint32_t kHeaderSize = 8;
constexpr int kMaxSummaries = 32;

// --- The scrambling of the string block ---
//
// Each byte is combined with a key of its position in the block, so any
// stretch of the block can be unscrambled on its own when its start is known.

unsigned char KeyAt(uint32_t position) {
    return static_cast<unsigned char>((position * 0x9Du + 0x5Bu) ^ (position >> 8) ^ 0xA6u);
}

void Scramble(unsigned char* bytes, size_t count, uint32_t start) {
    for (size_t i = 0; i < count; ++i) bytes[i] ^= KeyAt(static_cast<uint32_t>(start + i));
}

// --- Reading ---

uint32_t LittleEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool ReadExactly(FILE* f, void* out, size_t size) { return fread(out, 1, size, f) == size; }

int64_t FileLength(FILE* f) {
    if (_fseeki64(f, 0, SEEK_END) != 0) return -1;
    const int64_t length = _ftelli64(f);
    if (_fseeki64(f, 0, SEEK_SET) != 0) return -1;
    return length;
}

// The header of an open catalog file, checked against the file's length:
// count offsets and a block of size bytes must fill the rest exactly.
bool ReadHeader(FILE* f, uint32_t* count, uint32_t* size) {
    const int64_t length = FileLength(f);
    unsigned char header[kHeaderSize];
    if (length < kHeaderSize || !ReadExactly(f, header, sizeof header)) return false;
    *count = LittleEndian32(header);
    *size = LittleEndian32(header + 4);
    const uint64_t expected = uint64_t{kHeaderSize} + uint64_t{*count} * 4 + *size;
    return expected == static_cast<uint64_t>(length);
}

// One allocation holds the pointer array and, behind it, the block, so that
// the whole table is released at once.
char** AllocateTable(uint32_t count, uint32_t size) {
    const size_t bytes = size_t{count} * sizeof(char*) + size;
    char* memory = new (std::nothrow) char[bytes];
    return reinterpret_cast<char**>(memory);
}

char* BlockOf(char** table, uint32_t count) { return reinterpret_cast<char*>(table + count); }

bool EndsWithBin(const char* name) {
    const size_t n = strlen(name);
    if (n < 4) return false;
    const char* ext = name + n - 4;
    return ext[0] == '.' && FoldLower(ext[1]) == 'b' && FoldLower(ext[2]) == 'i' &&
           FoldLower(ext[3]) == 'n';
}

// A summary of one file, or null when its header or first entry cannot be read.
CatalogSummary* Summarize(const std::string& path) {
    OwnedCFile f(fopen(path.c_str(), "rb"));
    uint32_t count = 0, size = 0;
    if (!f || !ReadHeader(f.get(), &count, &size) || count == 0 || size == 0) return nullptr;
    unsigned char first[4];
    if (!ReadExactly(f.get(), first, sizeof first)) return nullptr;
    const uint32_t offset = LittleEndian32(first);
    if (offset >= size) return nullptr;
    const int64_t at = int64_t{kHeaderSize} + int64_t{count} * 4 + offset;
    if (_fseeki64(f.get(), at, SEEK_SET) != 0) return nullptr;
    // Entry 0 and entry 1 lie within the first 1024 bytes of a sound file.
    unsigned char text[1025];
    const size_t want = size - offset < 1024 ? size - offset : 1024;
    if (!ReadExactly(f.get(), text, want)) return nullptr;
    Scramble(text, want, offset);
    text[want] = '\0';
    auto* summary = new (std::nothrow) CatalogSummary;
    if (summary == nullptr) return nullptr;
    const char* name = reinterpret_cast<const char*>(text);
    const size_t nameLength = strlen(name);
    StrCopyN(summary->name, name, sizeof summary->name);
    const char* locale = nameLength < want ? name + nameLength + 1 : "";
    StrCopyN(summary->locale, locale, sizeof summary->locale);
    return summary;
}

}  // namespace

int ReadMessageCatalog(const char* path, MessageCatalog* out) {
    if (out != nullptr) *out = nullptr;
    if (path == nullptr) return 0;
    OwnedCFile f(fopen(path, "rb"));
    uint32_t count = 0, size = 0;
    if (!f || !ReadHeader(f.get(), &count, &size) || count <= static_cast<uint32_t>(kMsgCatalogMarker) || size == 0) return 0;
    std::vector<unsigned char> offsets;
    char** table = nullptr;
    try {
        offsets.resize(size_t{count} * 4);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!ReadExactly(f.get(), offsets.data(), offsets.size())) return 0;
    table = AllocateTable(count, size);
    if (table == nullptr) return 0;
    char* block = BlockOf(table, count);
    bool sound = ReadExactly(f.get(), block, size);
    if (sound) {
        Scramble(reinterpret_cast<unsigned char*>(block), size, 0);
        // A final terminator ends every entry inside the block.
        sound = block[size - 1] == '\0';
    }
    for (uint32_t i = 0; sound && i < count; ++i) {
        const uint32_t offset = LittleEndian32(&offsets[size_t{i} * 4]);
        sound = offset < size;
        table[i] = block + offset;
    }
    if (!sound || strncmp(table[kMsgCatalogMarker], kCatalogMarker, 4) != 0) {
        FreeMessageCatalog(table);
        return 0;
    }
    if (out != nullptr) *out = table;
    else InstallMessageCatalog(table, static_cast<int>(count));
    return static_cast<int>(count);
}

void FreeMessageCatalog(MessageCatalog table) { delete[] reinterpret_cast<char*>(table); }

bool LoadMessageCatalog() {
    char locale[16];
    GetUserLocaleName(locale, nullptr);
    const std::string file = std::string("msg_") + locale + ".bin";
    const std::string exe = GetExeFolderString(nullptr);
    char parent[1025];
    StrCopyN(parent, exe.c_str(), sizeof parent);
    FolderPartInPlace(parent);
    const std::string candidates[] = {
        exe + "\\Msg\\" + file,
        exe + "\\Msg\\msg_en-US.bin",
        std::string(parent) + "\\Msg\\" + file,
        std::string(parent) + "\\Msg\\msg_en-US.bin",
    };
    for (const std::string& path : candidates)
        if (IsExistingFile(path)) return ReadMessageCatalog(path.c_str(), nullptr) > 0;
    return false;
}

int ListMessageCatalogs(CatalogSummary** out, const char* folder) {
    if (out == nullptr || folder == nullptr) return 0;
    const std::string base = std::string(folder) + "\\msg\\";
    WIN32_FIND_DATAA data;
    OwnedFind find(FindFirstFileA((base + "msg_*.bin").c_str(), &data));
    if (!find) return 0;
    int made = 0;
    do {
        // The pattern also matches longer extensions through short names.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !EndsWithBin(data.cFileName)) continue;
        CatalogSummary* summary = Summarize(base + data.cFileName);
        if (summary != nullptr) out[made++] = summary;
    } while (made < kMaxSummaries && FindNextFileA(find.get(), &data));
    return made;
}

std::string MessageCatalogBytes(const char* const* texts, int count) {
    if (count < 0) count = 0;
    std::string offsets, block;
    for (int i = 0; i < count; ++i) {
        const uint32_t offset = static_cast<uint32_t>(block.size());
        for (int shift = 0; shift < 32; shift += 8) offsets += static_cast<char>(offset >> shift);
        const char* text = texts != nullptr && texts[i] != nullptr ? texts[i] : "";
        block.append(text, strlen(text) + 1);
    }
    Scramble(reinterpret_cast<unsigned char*>(block.data()), block.size(), 0);
    std::string bytes;
    const uint32_t header[2] = {static_cast<uint32_t>(count), static_cast<uint32_t>(block.size())};
    for (uint32_t value : header)
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
    return bytes + offsets + block;
}

bool WriteMessageCatalog(const char* path, const char* const* texts, int count) {
    if (path == nullptr || *path == '\0') return false;
    const std::string bytes = MessageCatalogBytes(texts, count);
    char temp[64];
    snprintf(temp, sizeof temp, ".%lu.%lu.new", GetCurrentProcessId(), GetCurrentThreadId());
    const std::string tempPath = std::string(path) + temp;
    OwnedCFile f(fopen(tempPath.c_str(), "wb"));
    if (!f) return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    const bool closed = f.close();
    if (!written || !closed || !MoveFileExA(tempPath.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(tempPath.c_str());
        return false;
    }
    return true;
}
