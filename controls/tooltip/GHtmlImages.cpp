// Images and resource strings of the mark-up: the tags "bmp", "icon", "ilst"
// and "string", the tiled background of tables, the drawer's image list and
// resource library, and the loaders behind them.
//
// Everything a text names is loaded so that the text cannot reach further
// than pictures: a library named by "srcdll" is a bare file name in the
// product's Dll folder and is loaded as data (its code never runs), and
// files named by UNC or device paths are refused.
#include "controls/tooltip/GHtmlDrawer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Afx.h"
#include "system/ProductFolders.h"

namespace {

// Ends an unquoted attribute value: ReadValue stops at the next blank, while a value in double
// quotes may contain blanks.
const char kBlanks[] = " ";
constexpr DWORD kDataLibrary = LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE;
// Drawn images are kept to a size GDI can make a work bitmap of.
constexpr int kMaxImageSide = 4096;

struct IconTraits {
    using Handle = HICON;
    static Handle None() noexcept { return nullptr; }
    static bool Close(Handle h) noexcept { return ::DestroyIcon(h) != FALSE; }
};
using OwnedIcon = Owned<IconTraits>;

// Lower-cases by the rules of the system code page, in place on the by-value copy, so the caller's
// string stays as it was.
std::string Lower(std::string text) {
    if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// a * b / 100 for a percentage, b for pixels, within what is drawn.
int Scaled(int size, int value, bool percent) {
    // Widened to 64 bits because size times value can pass the range of int. A 32 pixel side at
    // 150 percent gives 48; the division drops fractions, so 33 at 50 percent gives 16.
    const int64_t v = percent ? int64_t{size} * value / 100 : value;
    return static_cast<int>(std::clamp<int64_t>(v, 0, kMaxImageSide));
}

// Paths a text may name: no UNC or device path ("\\server\...", "\\.\...",
// "//..."), and no device by its DOS name ("com1", "nul", "lpt1.txt").
bool IsSafeFilePath(const std::string& path) {
    // Works on the text of the path alone and touches no file. An empty path is refused here, so
    // the indexing below has characters to look at.
    if (path.empty()) return false;
    const auto slash = [](char c) { return c == '\\' || c == '/'; };
    // Either slash counts in either place, since Windows takes both as separators: a path starting
    // with a backslash and a forward slash is refused too.
    if (path.size() >= 2 && slash(path[0]) && slash(path[1])) return false;
    // The colon counts as a separator so that a device name behind a drive letter is seen as well:
    // "c:nul" gives the base "nul".
    size_t start = path.find_last_of("\\/:");
    start = start == std::string::npos ? 0 : start + 1;
    std::string base = Lower(path.substr(start));
    // Device names keep their meaning with an extension and with blanks before it, so both are cut
    // off before the comparison: "NUL .bmp" becomes "nul " here and "nul" after the loop.
    base = base.substr(0, base.find('.'));
    while (!base.empty() && (base.back() == ' ')) base.pop_back();
    static const char* const devices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
    for (const char* d : devices)
        if (base == d) return false;
    // Only exactly four characters match: "com1" and "lpt9" are refused, "com10" and "comx" pass
    // as ordinary file names.
    if (base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) && base[3] >= '0' &&
        base[3] <= '9')
        return false;
    return true;
}

// The whole string id of module: the buffer grows by 256 characters until
// the string fits with two to spare, so nothing is ever cut.
std::string LoadWholeString(HMODULE module, UINT id) {
    // The null check matters because LoadStringA takes a null module as the running program and
    // would answer from the wrong resources.
    if (!module || id == 0) return std::string();
    // The length of a string resource is stored in 16 bits, so it has at most 65535 characters;
    // the last size tried is 66048, which lies above that.
    for (int size = 256; size <= 65536 + 512; size += 256) {
        std::string buffer(static_cast<size_t>(size), '\0');
        const int n = LoadStringA(module, id, buffer.data(), size);
        if (n <= 0) return std::string();
        // A string that does not fit is cut without an error, so a nearly full buffer means
        // another try. With 256 bytes, 253 characters are accepted and 254 or 255 lead to the 512
        // byte buffer; the spare byte covers a two-byte character that was dropped at the cut.
        if (n + 2 < size) return buffer.substr(0, static_cast<size_t>(n));
    }
    return std::string();
}

// The id is the number of the resource itself; for RT_STRING that is the number of the string
// block, not of the string.
HMODULE FindApplicationResource(UINT id, LPCSTR type) {
    return AfxFindResourceHandle(MAKEINTRESOURCEA(id), type);
}

// A new 32-bit bitmap of cell (x, y, w, h) of strip; the caller owns it.
HBITMAP CopyCell(HBITMAP strip, int x, int y, int w, int h) {
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height makes a bottom-up bitmap. BitBlt works in DC coordinates, so the copy
    // below needs no flipping.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP cell = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (cell && from && to) {
        HGDIOBJ oldFrom = SelectObject(from, strip);
        HGDIOBJ oldTo = SelectObject(to, cell);
        BitBlt(to, 0, 0, w, h, from, x, y, SRCCOPY);
        // Both bitmaps must leave their DCs: a bitmap can be selected into one DC at a time and
        // cannot be deleted while selected, and the caller goes on to draw the cell and reuse the
        // strip.
        SelectObject(to, oldTo);
        SelectObject(from, oldFrom);
    }
    if (to) DeleteDC(to);
    if (from) DeleteDC(from);
    ReleaseDC(nullptr, screen);
    return cell;
}

}  // namespace

// ---- Image list and resource library ------------------------------------------------

void GHtmlDrawer::SetImageList(HBITMAP bitmap, int width, int height, int count, COLORREF mask) {
    // The old list goes first, so every early return below leaves no list and a size of 0 x 0
    // rather than a list that does not match the new arguments.
    if (imageList_) ImageList_Destroy(imageList_);
    imageList_ = nullptr;
    imageWidth_ = imageHeight_ = 0;
    if (!bitmap || width <= 0 || height <= 0) return;
    // ILC_MASK is needed for ImageList_AddMasked to build the masks from the transparent colour.
    // The count is just the initial room; a negative one is taken as 0.
    imageList_ = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, std::max(count, 0), 1);
    if (!imageList_) return;
    imageWidth_ = width;
    imageHeight_ = height;
    // The number of images follows from the bitmap's width, not from count: a strip 96 pixels wide
    // with a width of 16 gives 6 images. The list keeps its own copy of the pixels.
    ImageList_AddMasked(imageList_, bitmap, mask);
}

// The loaded bitmap is needed only until the list has copied it and is freed on return. A failed
// load passes null on, which makes SetImageList delete the list.
void GHtmlDrawer::SetImageListFromResource(UINT id, int width, int height, int count, COLORREF mask) {
    OwnedGdiObject bitmap(LoadBitmapFromResource(id));
    SetImageList(static_cast<HBITMAP>(bitmap.get()), width, height, count, mask);
}

// Replaces the drawer's library by file name. The outcome depends on who owns the present one: an
// own library is freed in every case, one set by handle is dropped without freeing, and only when
// a new name is given. Callers must not keep using a module handle taken from GetResourceDll
// across this call.
bool GHtmlDrawer::SetResourceDll(const char* fileName, DWORD flags) {
    // An empty name means the same as null: free an own library and load nothing.
    if (fileName && !*fileName) fileName = nullptr;
    if (resourceDll_ && ownsResourceDll_) FreeLibrary(resourceDll_);
    if (ownsResourceDll_ || fileName) {
        // An own library is gone; one set by handle gives way to a new one
        // (and is not freed: it is the caller's).
        resourceDll_ = nullptr;
        ownsResourceDll_ = false;
    }
    // False here means that nothing was loaded, even when an own library has just been freed.
    if (!fileName) return false;
    resourceDll_ = LoadLibraryExA(fileName, nullptr, flags);
    // Ownership follows success. After a failed load there is no library at all, since the earlier
    // one is already gone, and SetResourceDllHandle is free to set one.
    ownsResourceDll_ = resourceDll_ != nullptr;
    return resourceDll_ != nullptr;
}

void GHtmlDrawer::SetResourceDllHandle(HMODULE module) {
    // A library set by handle also blocks a null module, so this method cannot clear it;
    // SetResourceDll with a file name can take its place.
    if (resourceDll_ && !ownsResourceDll_) return;
    // Reached only with an own library, so this frees nothing of the caller's. With a null module
    // the method simply drops the own library.
    if (resourceDll_) FreeLibrary(resourceDll_);
    resourceDll_ = module;
    ownsResourceDll_ = false;
}

HMODULE GHtmlDrawer::LoadDataLibrary(const std::string& name) const {
    // A bare file name only: no folder of the text's choosing.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:") != std::string::npos) return nullptr;
    // The full path keeps the loader to this folder instead of its usual search order. The caller
    // must free the module; the users here hold it in an OwnedModule.
    const std::string path = GetDllFolderString(nullptr) + "\\" + name;
    return LoadLibraryExA(path.c_str(), nullptr, kDataLibrary);
}

// ---- Strings ------------------------------------------------------------------------

std::string GHtmlDrawer::LoadStringFromDll(UINT id, const char* library) {
    if (id == 0) return std::string();
    if (library && *library) {
        // The module has to live until LoadWholeString has copied the text out; it is released
        // when this block ends.
        OwnedModule module(LoadDataLibrary(library));
        return LoadWholeString(module.get(), id);
    }
    // With no resource library set, the null module gives an empty string.
    return LoadWholeString(resourceDll_, id);
}

// The search looks for the block, not for the string. Id 100 lies in block 100 / 16 + 1 = 7, which
// holds ids 96 to 111; a module that has block 7 but no text for 100 ends the search with an empty
// string.
std::string GHtmlDrawer::LoadStringFromResource(UINT id) {
    if (id == 0) return std::string();
    // Strings live in blocks of 16; the chain finds the module that has it.
    return LoadWholeString(FindApplicationResource(id / 16 + 1, RT_STRING), id);
}

void GHtmlDrawer::SetStyleSheetFromResource(UINT id, const char* library) {
    const std::string sheet = library && *library ? LoadStringFromDll(id, library) : LoadStringFromResource(id);
    // The pointer is never null, so a string that was not found installs an empty sheet without
    // rules and not the built-in one.
    SetStyleSheet(sheet.c_str());
}

// ---- Loaders ------------------------------------------------------------------------

HBITMAP GHtmlDrawer::LoadBitmapFromResource(UINT id) {
    if (id == 0) return nullptr;
    HMODULE module = FindApplicationResource(id, RT_BITMAP);
    if (!module) return nullptr;
    // Sizes of 0 without LR_DEFAULTSIZE keep the bitmap at its own size; scaling is left to the
    // drawing. Without LR_SHARED the caller gets a bitmap of its own to delete.
    return static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
}

HBITMAP GHtmlDrawer::LoadBitmapFromFile(const std::string& path) {
    if (!IsSafeFilePath(path)) return nullptr;
    return static_cast<HBITMAP>(
        LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

HBITMAP GHtmlDrawer::LoadBitmapFromDll(UINT id, const std::string& library) {
    if (id == 0) return nullptr;
    OwnedModule named(library.empty() ? nullptr : LoadDataLibrary(library));
    // The resource library stands in only when no name is given. A named library that does not
    // load gives null and does not fall back on it. The resource library is borrowed here and not
    // released.
    HMODULE module = library.empty() ? resourceDll_ : named.get();
    if (!module) return nullptr;
    // The bitmap is a copy, so it stays valid after the named library is released on return.
    return static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

HICON GHtmlDrawer::LoadIconFromResource(UINT id, int width, int height) {
    if (id == 0) return nullptr;
    HMODULE module = FindApplicationResource(id, RT_GROUP_ICON);
    if (!module) return nullptr;
    // LoadImageA picks and scales the icon to the size asked for; 0 means the size stored in the
    // resource. The result is not shared and needs DestroyIcon.
    return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, 0));
}

HICON GHtmlDrawer::LoadIconFromFile(const std::string& path, int width, int height) {
    if (!IsSafeFilePath(path)) return nullptr;
    return static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, width, height, LR_LOADFROMFILE));
}

HICON GHtmlDrawer::LoadIconFromDll(UINT id, const std::string& library, int width, int height) {
    if (id == 0) return nullptr;
    OwnedModule named(library.empty() ? nullptr : LoadDataLibrary(library));
    HMODULE module = library.empty() ? resourceDll_ : named.get();
    if (!module) return nullptr;
    return static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, 0));
}

// ---- Attributes ---------------------------------------------------------------------

int GHtmlDrawer::ParseImageStyle(const std::string& value) const {
    // Letters add up in any order, so "gs" gives grey with a shadow, and other characters are
    // skipped. An "s" has no effect while both shadow offsets are 0; otherwise the gradient
    // setting picks one of the two shadow flags.
    int flags = 0;
    for (const char c : value) {
        if (c == 'g')
            flags |= GDrawEffects::kGrey;
        else if (c == 'd')
            flags |= GDrawEffects::kDarker;
        else if (c == 'l')
            flags |= GDrawEffects::kLighter;
        else if (c == 's' && (shadow_.offsetX != 0 || shadow_.offsetY != 0))
            flags |= shadowGradient_ ? GDrawEffects::kGradientShadow : GDrawEffects::kShadow;
    }
    return flags;
}

// The current content of attrs serves as the fallback of each value, so the caller must fill in
// its defaults first. Attributes are taken from left to right and a later one overrides an earlier
// one.
void GHtmlDrawer::ReadImageAttributes(const std::string& tag, size_t pos, HtmlImageAttrs& attrs) {
    while (FindIdentifier(tag, pos)) {
        const std::string name = ReadAttributeName(tag, pos);
        const std::string value = ReadValue(tag, pos, '=', kBlanks);
        if (name == "index") {
            attrs.index = ParseLength(value, attrs.index);
        } else if (name == "idres") {
            attrs.resourceId = ParseLength(value, attrs.resourceId);
        } else if (name == "iddll") {
            attrs.dllResourceId = ParseLength(value, attrs.dllResourceId);
        } else if (name == "handle") {
            // Handles are 64 bits wide: read whole, in C notation.
            if (!value.empty()) attrs.handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(strtoull(value.c_str(), nullptr, 0)));
        } else if (name == "cx") {
            attrs.cellWidth = ParseLength(value, attrs.cellWidth);
        } else if (name == "cy") {
            attrs.cellHeight = ParseLength(value, attrs.cellHeight);
        } else if (name == "width") {
            // The percent flag and the number are set separately. For "bmp" the default is 100, so
            // "50%" parses to 50 with the flag set and Scaled later halves the real width. For
            // "icon" the default is the system icon width, so "50%" of 32 is already 16 pixels and
            // the flag is not read.
            attrs.widthPercent = IsPercent(value);
            attrs.width = ParseLength(value, attrs.width);
        } else if (name == "height") {
            attrs.heightPercent = IsPercent(value);
            attrs.height = ParseLength(value, attrs.height);
        } else if (name == "style") {
            // Sets both styles, so a "hotstyle" has effect only when it stands after "style" in
            // the tag.
            attrs.style = attrs.hotStyle = ParseImageStyle(value);
        } else if (name == "hotstyle") {
            attrs.hotStyle = ParseImageStyle(value);
        } else if (name == "mask") {
            // The attribute switches masking on even when its colour is not understood; the
            // default mask colour is used then.
            attrs.maskColor = ParseColor(value, attrs.maskColor);
            attrs.mask = 1;
        } else if (name == "file") {
            if (!value.empty()) attrs.file = value;
        } else if (name == "srcdll") {
            if (!value.empty()) attrs.library = value;
        }
    }
}

// ---- The tags -----------------------------------------------------------------------

HANDLE GHtmlDrawer::LoadImageOnce(const std::string& key, bool icon, const std::function<HANDLE()>& load) {
    const auto found = images_.find(key);
    // Failed loads are stored with a null handle, so a missing file is tried once in a pass and
    // not for every tag that names it.
    if (found != images_.end()) return found->second.handle;
    // Failed loads, icons and cut-out cells count towards the limit too. Sources already in the
    // map are still found once it is reached.
    if (images_.size() >= kMaxImageLoads) return nullptr;  // takes no room, as an image that does not load
    // The loader runs before this method returns, which is why callers may pass lambdas that
    // capture their locals by reference.
    const HANDLE handle = load();
    images_[key] = LoadedImage{handle, icon};
    return handle;
}

// Destroys what the map owns and empties it, so the next pass loads afresh. Handles given in a
// "handle" attribute are not entered in the map and so are left alone.
void GHtmlDrawer::ReleaseImages() {
    for (const auto& [key, image] : images_) {
        if (!image.handle) continue;
        if (image.icon)
            DestroyIcon(static_cast<HICON>(image.handle));
        else
            DeleteObject(image.handle);
    }
    images_.clear();
}

void GHtmlDrawer::PlaceImageItem(int w, int h, const HtmlImageAttrs& attrs, bool drawing,
                                 const std::function<void(int x, int y, int flags)>& draw) {
    const int shadowFlags = GDrawEffects::kShadow | GDrawEffects::kGradientShadow;
    int itemW = w, itemH = h;
    // Room for the shadow is taken when either style has one, so the layout does not move when a
    // link turns hot. A 32 x 32 image with offsets of 4 takes 36 x 36.
    if (w && h && ((attrs.style | attrs.hotStyle) & shadowFlags)) {
        itemW += shadow_.offsetX;
        itemH += shadow_.offsetY;
    }
    if (!drawing) {
        PlaceImage(itemH, false);
    } else {
        const int y = PlaceImage(itemH, true);
        if (w && h) {
            // Inside a link, the image takes its hot style when the link being drawn is the one
            // recorded as hot.
            const bool hot = style_.linkKind && linkCounter_ == hotLink_;
            const RECT item{pos_.x, y, pos_.x + itemW, y + itemH};
            // The link area is recorded before the clip test, and so also for an image that is not
            // painted. It includes the room for the shadow.
            if (style_.linkKind) AddLinkArea(item);
            // The shadow's blur reaches past the item.
            RECT reach = item, shown{};
            InflateRect(&reach, shadow_.depthX, shadow_.depthY);
            // Painting is skipped when nothing of the image or its blur lies in the clip; the
            // position moves on all the same.
            if (IntersectRect(&shown, &reach, &clip_)) draw(pos_.x, y, hot ? attrs.hotStyle : attrs.style);
        }
    }
    // Done in both passes, so text after the image starts at the same distance whether measured or
    // drawn.
    Advance(pos_.x, itemW);
}

// Runs in both passes and must come to the same sizes in each. It fills in the defaults of the
// tag, reads the attributes, finds the image by its source and leaves the layout and painting to
// PlaceImageItem. An early return means that the tag takes no room.
void GHtmlDrawer::DrawImageTag(const std::string& name, const std::string& tag, size_t pos, bool drawing) {
    if (name == "string") {
        HtmlImageAttrs attrs;
        ReadImageAttributes(tag, pos, attrs);
        std::string text;
        // "idres" wins over "iddll"; the library name is used only with the latter.
        if (attrs.resourceId)
            text = LoadStringFromResource(static_cast<UINT>(attrs.resourceId));
        else if (attrs.dllResourceId)
            text = LoadStringFromDll(static_cast<UINT>(attrs.dllResourceId),
                                     attrs.library.empty() ? nullptr : attrs.library.c_str());
        if (text.empty()) return;
        // One text item, without text transform and without overline.
        const int transform = style_.textTransform, overline = style_.overline;
        style_.textTransform = 0;
        style_.overline = 0;
        // DoText reads the shared current style, so the two values changed above have to be put
        // back right after it or they would leak into the following text.
        DoText(text, drawing);
        style_.textTransform = transform;
        style_.overline = overline;
        return;
    }

    HtmlImageAttrs attrs;
    const int iconW = GetSystemMetrics(SM_CXICON), iconH = GetSystemMetrics(SM_CYICON);
    if (name == "icon") {
        attrs.width = iconW;
        attrs.height = iconH;
    } else {
        // Bitmaps and list images default to 100 percent of their own size. The cell size, used by
        // "ilst" to cut a bitmap, defaults to the system icon size.
        attrs.width = attrs.height = 100;
        attrs.widthPercent = attrs.heightPercent = 1;
        attrs.cellWidth = iconW;
        attrs.cellHeight = iconH;
    }
    ReadImageAttributes(tag, pos, attrs);
    // The order is "idres", then "file", then "iddll", and it must be the same in the key below
    // and in the loading lambdas; otherwise an image would be stored under the key of another
    // source.
    const UINT idres = static_cast<UINT>(attrs.resourceId), iddll = static_cast<UINT>(attrs.dllResourceId);

    // Each source is loaded once a pass (see LoadImageOnce).
    const std::string source = idres                ? "r" + std::to_string(idres)
                               : !attrs.file.empty() ? "f" + attrs.file
                               : iddll               ? "d" + std::to_string(iddll) + ":" + attrs.library
                                                     : std::string();

    if (name == "icon") {
        // The size is limited before it enters the key. It is part of the key because icons are
        // scaled while loading: one icon asked for at 16 x 16 and at 32 x 32 makes two entries.
        const int w = std::clamp(attrs.width, 0, kMaxImageSide), h = std::clamp(attrs.height, 0, kMaxImageSide);
        HICON icon = nullptr;
        if (!source.empty())
            icon = static_cast<HICON>(LoadImageOnce("icon " + std::to_string(w) + "x" + std::to_string(h) + source, true, [&] {
                if (idres) return LoadIconFromResource(idres, w, h);
                if (!attrs.file.empty()) return LoadIconFromFile(attrs.file, w, h);
                return LoadIconFromDll(iddll, attrs.library, w, h);
            }));
        ICONINFO info{};
        // A handle counts only when no other source is named. It is a number from the text, so
        // GetIconInfo first has to accept it as an icon.
        if (!idres && attrs.file.empty() && !iddll && attrs.handle && GetIconInfo(static_cast<HICON>(attrs.handle), &info)) {
            // GetIconInfo hands out new copies of the icon's bitmaps, which have to be deleted
            // each time. The colour one is null for a black-and-white icon.
            if (info.hbmMask) DeleteObject(info.hbmMask);
            if (info.hbmColor) DeleteObject(info.hbmColor);
            icon = static_cast<HICON>(attrs.handle);  // the caller's
        }
        if (!icon) return;
        // The real size is asked for, since a width or height of 0 and an icon given by handle do
        // not tell it.
        const SIZE size = GDrawEffects::GetIconSize(icon);
        const int sw = std::clamp<int>(size.cx, 0, kMaxImageSide), sh = std::clamp<int>(size.cy, 0, kMaxImageSide);
        PlaceImageItem(sw, sh, attrs, drawing, [&](int x, int y, int flags) {
            drawManager_.DrawIconEffect(dc_, x, y, sw, sh, icon, flags, shadow_);
        });
        return;
    }

    // "bmp" and "ilst" with a source: a bitmap.
    HBITMAP bitmap = nullptr;
    // No size in this key, unlike that of icons: a bitmap is loaded at its own size and scaled
    // when drawn, so one entry serves tags of different sizes.
    if (!source.empty())
        bitmap = static_cast<HBITMAP>(LoadImageOnce("bitmap " + source, false, [&] {
            if (idres) return LoadBitmapFromResource(idres);
            if (!attrs.file.empty()) return LoadBitmapFromFile(attrs.file);
            return LoadBitmapFromDll(iddll, attrs.library);
        }));
    // The object type is checked first, so a handle value that is not a bitmap is ignored.
    if (source.empty() && attrs.handle && GetObjectType(attrs.handle) == OBJ_BITMAP)
        bitmap = static_cast<HBITMAP>(attrs.handle);  // the caller's

    if (name == "ilst" && !bitmap) {
        // The drawer's image list is used only when the tag names no source at all.
        if (idres || !attrs.file.empty() || iddll || attrs.handle) return;  // a source that did not load
        if (!imageList_ || attrs.index < 0 || attrs.index >= ImageList_GetImageCount(imageList_)) return;
        // ImageList_GetIcon makes a new icon, so it is stored as an owned one and destroyed at the
        // end of the pass.
        HICON icon = static_cast<HICON>(LoadImageOnce("list " + std::to_string(attrs.index), true, [&] {
            return ImageList_GetIcon(imageList_, attrs.index, ILD_NORMAL);
        }));
        if (!icon) return;
        const int w = Scaled(imageWidth_, attrs.width, attrs.widthPercent);
        const int h = Scaled(imageHeight_, attrs.height, attrs.heightPercent);
        PlaceImageItem(w, h, attrs, drawing, [&](int x, int y, int flags) {
            drawManager_.DrawIconEffect(dc_, x, y, w, h, icon, flags, shadow_);
        });
        return;
    }
    if (!bitmap) return;
    const SIZE size = GDrawEffects::GetBitmapSize(bitmap);

    if (name == "ilst") {
        const int cx = attrs.cellWidth, cy = attrs.cellHeight;
        // Must come before the divisions below, as a cell size of 0 can be given in the tag.
        if (cx <= 0 || cy <= 0) return;
        // Only whole cells count: a strip of 100 x 32 with cells of 32 x 32 has 3 columns and 1
        // row, and its last 4 pixels are not used.
        const int columns = size.cx / cx, rows = size.cy / cy;
        if (columns <= 0 || rows <= 0 || attrs.index < 0 || int64_t{attrs.index} >= int64_t{columns} * rows) return;
        // A bitmap given by handle has no source text, so its handle value tells its cells apart
        // from those of other strips in the same pass.
        const std::string strip = source.empty() ? "h" + std::to_string(reinterpret_cast<uintptr_t>(bitmap)) : source;
        // Cells are numbered row by row. With 4 columns of 32 x 32 cells, index 5 is column 1, row
        // 1 and is copied from (32, 32). The strip and each cell cut from it are separate entries
        // in the map.
        HBITMAP cell = static_cast<HBITMAP>(LoadImageOnce(
            "cell " + std::to_string(attrs.index) + " " + std::to_string(cx) + "x" + std::to_string(cy) + strip, false,
            [&] { return CopyCell(bitmap, attrs.index % columns * cx, attrs.index / columns * cy, cx, cy); }));
        if (!cell) return;
        // Percentages refer to one cell, not to the whole strip.
        const int w = Scaled(cx, attrs.width, attrs.widthPercent);
        const int h = Scaled(cy, attrs.height, attrs.heightPercent);
        PlaceImageItem(w, h, attrs, drawing, [&](int x, int y, int flags) {
            drawManager_.DrawTransparentImage(dc_, x, y, w, h, cell, attrs.mask != 0, attrs.maskColor, flags, shadow_);
        });
        return;
    }

    const int w = Scaled(size.cx, attrs.width, attrs.widthPercent);
    const int h = Scaled(size.cy, attrs.height, attrs.heightPercent);
    PlaceImageItem(w, h, attrs, drawing, [&](int x, int y, int flags) {
        drawManager_.DrawTransparentImage(dc_, x, y, w, h, bitmap, attrs.mask != 0, attrs.maskColor, flags, shadow_);
    });
}

// ---- Table backgrounds --------------------------------------------------------------

void GHtmlDrawer::DrawTableBackground(HDC dc, const std::string& value, const RECT& rect) {
    // Nothing is loaded for a table the DC does not show.
    const RECT clip = GDrawEffects::ClipBox(dc);
    RECT shown{};
    // The shortest value that can name something is "file:" and one more character, which makes 6.
    if (value.size() <= 5 || !IntersectRect(&shown, &rect, &clip)) return;
    size_t pos = 0;
    if (!FindIdentifier(value, pos)) return;
    const size_t start = pos;
    FindOneOf(value, pos, " :");
    const std::string name = value.substr(start, pos - start);
    // The value has the form of a declaration: "idres: 120;" gives the name "idres" and the entry
    // "120".
    const std::string entry = ReadValue(value, pos, ':', ";");
    // Loaded for this call and freed at its end; it does not pass through the map of images and
    // does not count towards its limit.
    OwnedGdiObject bitmap;
    if (name == "idres")
        bitmap.reset(LoadBitmapFromResource(static_cast<UINT>(ParseLength(entry, 0))));
    else if (name == "iddll")
        bitmap.reset(LoadBitmapFromDll(static_cast<UINT>(ParseLength(entry, 0)), std::string()));
    else if (name == "file")
        bitmap.reset(LoadBitmapFromFile(entry));
    if (!bitmap) return;
    const SIZE size = GDrawEffects::GetBitmapSize(static_cast<HBITMAP>(bitmap.get()));
    if (size.cx <= 0 || size.cy <= 0) return;
    // Tiled from the top left corner; the last row and column are cut. Only
    // the tiles the DC shows are drawn, from a tile of the bitmap repeated
    // to at least 256 pixels a side, so a small bitmap is not a blit per
    // pixel.
    const int tileW = static_cast<int>(size.cx * ((255 + size.cx) / size.cx));
    // The height rounded up to whole repeats that reach 256: 100 gives 100 * 3 = 300, 1 gives 256,
    // and 300 stays 300.
    const int tileH = static_cast<int>(size.cy * ((255 + size.cy) / size.cy));
    // A bitmap of at least 256 pixels on both sides is used directly, and then tile and memory are
    // the same DC.
    const bool repeat = tileW != size.cx || tileH != size.cy;
    // Memory DCs of the screen, not of dc: a metafile's would not take the
    // bitmap, which then could not be deleted.
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ oldMemory = memory ? SelectObject(memory, bitmap.get()) : nullptr;
    HDC tile = repeat ? CreateCompatibleDC(nullptr) : memory;
    // The bitmap has to be selected into memory by now: a fresh memory DC holds a monochrome
    // bitmap, and a tile made compatible with that would lose the colours.
    OwnedGdiObject tiles(repeat && oldMemory ? CreateCompatibleBitmap(memory, tileW, tileH) : nullptr);
    HGDIOBJ oldTile = repeat && tile && tiles ? SelectObject(tile, tiles.get()) : nullptr;
    if (oldMemory && (!repeat || oldTile)) {
        if (repeat) {
            BitBlt(tile, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
            // Each blit doubles the filled width. From 100 to 300: the first copies 100 pixels to
            // x = 100, the second the 100 still missing to x = 200.
            for (int w = size.cx; w < tileW; w *= 2) BitBlt(tile, w, 0, std::min(w, tileW - w), size.cy, tile, 0, 0, SRCCOPY);
            // Copies whole rows of the tile, so the first row must already be filled across its
            // full width.
            for (int h = size.cy; h < tileH; h *= 2) BitBlt(tile, 0, h, tileW, std::min(h, tileH - h), tile, 0, 0, SRCCOPY);
        }
        // Steps down to the tile edge at or left of the shown part, counted from the table's edge,
        // so the pattern stays in place whatever is repainted. With rect.left 10, shown.left 700
        // and a width of 300 it starts at 10 + 2 * 300 = 610.
        const int firstX = rect.left + (shown.left - rect.left) / tileW * tileW;
        const int firstY = rect.top + (shown.top - rect.top) / tileH * tileH;
        for (int y = firstY; y < shown.bottom; y += tileH)
            for (int x = firstX; x < shown.right; x += tileW)
                BitBlt(dc, x, y, std::min<int>(tileW, rect.right - x), std::min<int>(tileH, rect.bottom - y), tile, 0, 0,
                       SRCCOPY);
    }
    // The bitmaps must leave the DCs before their owners delete them at the end of the function,
    // as GDI does not delete a selected bitmap.
    if (oldTile) SelectObject(tile, oldTile);
    if (oldMemory) SelectObject(memory, oldMemory);
    // Without repeating, tile is just another name for memory, which is deleted once below.
    if (repeat && tile) DeleteDC(tile);
    if (memory) DeleteDC(memory);
}
