// Locale names, language codes, the English-text map and language tests.
#include "system/Languages.h"

#include <cstring>
#include <mutex>

#include "system/CatalogFiles.h"
#include "system/MessageCatalog.h"
#include "system/ProductFolders.h"
#include "text/StdStrings.h"
#include "text/StrBasics.h"
#include "text/TextSearch.h"

namespace {

struct LocaleRow {
    LANGID id;
    const char* locale;
    bool american;
};

// Language ids with a catalog language of their own; every other id (and
// so every other country calling code) falls back to "en-US".
constexpr LocaleRow kLocales[] = {
    {0x0409, "en-US", true},  {0x1009, "en-US", true},  {0x2009, "en-US", true},
    {0x2409, "en-US", true},
    {0x040A, "es-ES", false}, {0x0C0A, "es-ES", false}, {0x080A, "es-ES", true},
    {0x100A, "es-ES", true},  {0x140A, "es-ES", true},  {0x180A, "es-ES", true},
    {0x1C0A, "es-ES", true},  {0x200A, "es-ES", true},  {0x240A, "es-ES", true},
    {0x280A, "es-ES", true},  {0x2C0A, "es-ES", true},  {0x300A, "es-ES", true},
    {0x340A, "es-ES", true},  {0x380A, "es-ES", true},  {0x3C0A, "es-ES", true},
    {0x400A, "es-ES", true},  {0x440A, "es-ES", true},  {0x480A, "es-ES", true},
    {0x4C0A, "es-ES", true},  {0x500A, "es-ES", true},
    {0x040C, "fr-FR", false}, {0x080C, "fr-FR", false}, {0x100C, "fr-FR", false},
    {0x140C, "fr-FR", false}, {0x0C0C, "fr-FR", true},
    {0x0407, "de-DE", false}, {0x0807, "de-DE", false}, {0x0C07, "de-DE", false},
    {0x1007, "de-DE", false}, {0x1407, "de-DE", false},
    {0x0410, "it-IT", false}, {0x0810, "it-IT", false},
    {0x0416, "pt-PT", false}, {0x0816, "pt-PT", false},
    {0x041D, "sv-SE", false}, {0x081D, "sv-SE", false},
    {0x0405, "cs-CZ", false}, {0x041B, "cs-CZ", false},
    {0x0804, "zh-CN", false}, {0x1004, "zh-CN", false},
    {0x0404, "zh-TW", false}, {0x0C04, "zh-CHT", false},
    {0x0406, "da-DK", false}, {0x040B, "fi-FI", false}, {0x0411, "ja-JP", false},
    {0x0415, "pl-PL", false}, {0x041F, "tr-TR", false}, {0x0425, "et-EE", false},
};

const std::map<std::string, std::string>& LanguageCodeMap() {
    // Built once, thread-safely, on first use.
    static const std::map<std::string, std::string> map = {
        {"cn", "zh-CN"}, {"cz", "cs-CZ"}, {"dk", "da-DK"}, {"us", "en-US"}, {"ee", "et-EE"},
        {"jp", "ja-JP"}, {"ru", "ru-RU"}, {"fi", "fi-FI"}, {"kr", "ko-KR"}, {"po", "pt-BR"},
        {"sp", "es-ES"}, {"se", "sv-SE"}, {"tw", "zh-TW"}, {"nl", "nl-NL"}, {"th", "th-TH"},
        {"tc", "zh-CHT"}, {"fr", "fr-FR"}, {"de", "de-DE"}, {"hu", "hu-HU"}, {"it", "it-IT"},
        {"pl", "pl-PL"}, {"ro", "ro-RO"}, {"tr", "tr-TR"},
    };
    return map;
}

// English text -> message number; empty when the catalog is English or the
// English catalog cannot be read.
std::mutex g_mapLock;
bool g_mapBuilt = false;
std::map<std::string, int> g_englishMap;

constexpr int kFirstShared = 19561;
constexpr int kLastShared = 22648;

void BuildEnglishMap() {
    std::map<std::string, int>& map = g_englishMap;
    map.clear();
    if (!EqualNoCase(CatalogText(kMsgLocaleCode), "en-US")) {
        const std::string path = GetExeFolderString("Msg\\msg_en-US.bin");
        MessageCatalog english = nullptr;
        const int count = ReadMessageCatalog(path.c_str(), &english);
        // Ascending, so that of repeated texts the highest number wins.
        for (int n = kFirstShared; n <= kLastShared && n < count; ++n) map[english[n]] = n;
        FreeMessageCatalog(english);
    }
}

bool IsOneOf(LANGID id, std::initializer_list<LANGID> ids) {
    for (LANGID x : ids)
        if (x == id) return true;
    return false;
}

}  // namespace

const char* LocaleNameOfLanguage(LANGID id, bool* american) {
    if (american != nullptr) *american = false;
    for (const LocaleRow& row : kLocales) {
        if (row.id == id) {
            if (american != nullptr) *american = row.american;
            return row.locale;
        }
    }
    return "en-US";
}

char* GetUserLocaleName(char* out, bool* american) {
    LANGID id = GetUserDefaultLangID();
    if (id == 0x2000) id = GetSystemDefaultLangID();
    return strcpy(out, LocaleNameOfLanguage(id, american));
}

std::map<std::string, std::string> InitLanguageCodeMap() { return LanguageCodeMap(); }

void NormalizeLocaleName(std::string& text) {
    StringToLower(text);
    for (const auto& [code, locale] : LanguageCodeMap()) {
        if (ToLowerString(locale.c_str()) == text) {
            text = code;
            return;
        }
    }
}

void ExpandLanguageCode(std::string& text) {
    StringToLower(text);
    const auto& map = LanguageCodeMap();
    const auto it = map.find(text);
    if (it != map.end()) text = it->second;
}

char* TranslateEnglishText(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return buffer;
    int number = 0;
    {
        std::lock_guard<std::mutex> lock(g_mapLock);
        if (!g_mapBuilt) {
            BuildEnglishMap();
            g_mapBuilt = true;
        }
        if (g_englishMap.empty()) return buffer;
        const auto it = g_englishMap.find(buffer);
        if (it == g_englishMap.end()) return buffer;
        number = it->second;
    }
    const char* text = CatalogEntry(number);
    if (text != nullptr) StrCopyN(buffer, text, size);
    return buffer;
}

void ResetEnglishTextMapForTests() {
    std::lock_guard<std::mutex> lock(g_mapLock);
    g_mapBuilt = false;
    g_englishMap.clear();
}

const char* TranslateMachineTypeName(const char* name) {
    if (name == nullptr) return name;
    int number = 0;
    if (!NotPrefixOfNoCase("Standard ISO 3D", name)) number = 2576;
    else if (!NotPrefixOfNoCase("Standard ISO Turning", name)) number = 2577;
    const char* text = number != 0 ? CatalogEntry(number) : nullptr;
    // Without a catalog the name stays as it is.
    return text != nullptr ? text : name;
}

bool IsAsianLanguageId(LANGID id) {
    return IsOneOf(id, {0x0404, 0x0411, 0x0412, 0x041E, 0x042A, 0x0804, 0x0812, 0x0C04, 0x1004});
}

bool IsAsianLanguage() {
    return IsAsianLanguageId(GetSystemDefaultLangID()) || IsAsianLanguageId(GetUserDefaultLangID());
}

bool IsEnglishNonUkLanguageId(LANGID id) { return IsOneOf(id, {0x0409, 0x0C09, 0x1009}); }

bool IsEnglishNonUkUser() { return IsEnglishNonUkLanguageId(GetUserDefaultLangID()); }

bool IsCatalogFlagSet() {
    const char* flag = CatalogEntry(775);
    return flag != nullptr && strcmp(flag, "1") == 0;
}

bool IsJapaneseCatalog() {
    const char* code = CatalogEntry(kMsgLocaleCode);
    return code != nullptr && EqualNoCase(code, "JP");
}
