#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <propidl.h>

#include <string>

#include "system/StructuredStorage.h"
#include "system/TempFolder.h"

namespace {

// Makes a compound file; with a sub-storage and a stream of those names
// holding data when they are given.
bool MakeCompoundFile(const std::string& path, const wchar_t* storage, const wchar_t* stream,
                      const std::string& data) {
    const std::wstring wide(path.begin(), path.end());
    IStorage* root = nullptr;
    if (FAILED(StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root)))
        return false;
    bool ok = true;
    if (storage != nullptr) {
        IStorage* sub = nullptr;
        ok = SUCCEEDED(root->CreateStorage(storage, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub));
        if (ok && stream != nullptr) {
            IStream* s = nullptr;
            ok = SUCCEEDED(sub->CreateStream(stream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &s));
            ULONG written = 0;
            if (ok && !data.empty())
                ok = SUCCEEDED(s->Write(data.data(), static_cast<ULONG>(data.size()), &written));
            if (s != nullptr) s->Release();
        }
        if (sub != nullptr) sub->Release();
    }
    root->Release();
    return ok;
}

TEST(ExtractStorageStream, CopiesTheDocumentStreamIntoATemporaryFile) {
    TempFolder dir;
    std::string data(5000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    const std::string path = dir.Sub("doc.cmp");
    ASSERT_TRUE(MakeCompoundFile(path, L"MorvaneDocs", L"Tesmar", data));
    for (bool check : {false, true}) {
        char out[1024] = "x";
        ASSERT_TRUE(ExtractStorageStream(path.c_str(), out, check)) << check;
        EXPECT_NE(strstr(out, "~CC"), nullptr) << out;  // one of the system's temporary names
        EXPECT_EQ(TempFolder::Read(out), data);
        DeleteFileA(out);
    }
}

TEST(ExtractStorageStream, RefusesWhatIsNotADocument) {
    TempFolder dir;
    const std::string plain = dir.Write("plain.txt", "not a compound file");
    const std::string noStorage = dir.Sub("nostorage.cmp");
    ASSERT_TRUE(MakeCompoundFile(noStorage, nullptr, nullptr, ""));
    const std::string noStream = dir.Sub("nostream.cmp");
    ASSERT_TRUE(MakeCompoundFile(noStream, L"MorvaneDocs", nullptr, ""));
    const std::string emptyStream = dir.Sub("empty.cmp");
    ASSERT_TRUE(MakeCompoundFile(emptyStream, L"MorvaneDocs", L"Tesmar", ""));
    struct Case {
        std::string path;
        bool check;
        const char* why;
    };
    const Case cases[] = {
        {"", false, "empty path"},
        {plain, true, "no compound-file signature"},
        {plain, false, "not a storage"},
        {dir.Sub("missing.cmp"), false, "no file"},
        {noStorage, true, "no MorvaneDocs storage"},
        {noStream, true, "no Tesmar stream"},
        {emptyStream, true, "empty stream"},
    };
    for (const Case& c : cases) {
        char out[1024] = "x";
        EXPECT_FALSE(ExtractStorageStream(c.path.c_str(), out, c.check)) << c.why;
        EXPECT_STREQ(out, "") << c.why;
    }
    EXPECT_FALSE(ExtractStorageStream(plain.c_str(), nullptr, false));
}

TEST(SetFileSummaryProperty, WritesTheTitle) {
    TempFolder dir;
    const std::string path = dir.Write("part.nc", "G0 X0\r\n");
    if (!SetFileSummaryProperty(path.c_str(), "Flange \xE4")) {
        // Wine has no property-set storage on plain files (STGFMT_FILE).
        GTEST_SKIP() << "the system offers no summary information on plain files";
    }
    const std::wstring wide(path.begin(), path.end());
    IPropertySetStorage* sets = nullptr;
    ASSERT_TRUE(SUCCEEDED(StgOpenStorageEx(wide.c_str(), STGM_READ | STGM_SHARE_EXCLUSIVE, STGFMT_FILE, 0,
                                           nullptr, nullptr, IID_IPropertySetStorage,
                                           reinterpret_cast<void**>(&sets))));
    IPropertyStorage* summary = nullptr;
    ASSERT_TRUE(SUCCEEDED(sets->Open(FMTID_SummaryInformation, STGM_READ | STGM_SHARE_EXCLUSIVE, &summary)));
    PROPSPEC prop = {};
    prop.ulKind = PRSPEC_PROPID;
    prop.propid = PIDSI_TITLE;
    PROPVARIANT value;
    PropVariantInit(&value);
    ASSERT_TRUE(SUCCEEDED(summary->ReadMultiple(1, &prop, &value)));
    EXPECT_EQ(value.vt, VT_LPWSTR);
    EXPECT_STREQ(value.pwszVal, L"Flange \u00E4");
    PropVariantClear(&value);
    summary->Release();
    sets->Release();
}

TEST(SetFileSummaryProperty, MissingFileFails) {
    TempFolder dir;
    EXPECT_FALSE(SetFileSummaryProperty(dir.Sub("missing.nc").c_str(), "t"));
    EXPECT_FALSE(SetFileSummaryProperty("", "t"));
    EXPECT_FALSE(SetFileSummaryProperty(nullptr, "t"));
}

}  // namespace
