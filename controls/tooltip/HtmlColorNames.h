// The colour names of the tooltip mark-up: the 140 HTML/CSS colour keywords
// and the 28 CSS system colour keywords, extendable per drawer.
#pragma once

#include <windows.h>

#include <map>
#include <string>

// Names are compared without regard to case, folded as the mark-up folds
// its tag text (the system code page), so a name set as "Brand" is found as
// "brand" and "BRAND" too; every built-in name is lower case.
class HtmlColorNames {
public:
    // Filled by InitColorNames.
    HtmlColorNames() { InitColorNames(); }

    // Adds the named colours, then the system colours with the values that
    // GetSysColor gives now (they are not refreshed later).
    void InitColorNames();
    // Adds name, or gives a name already present (in any case) the new colour.
    void SetColorName(const std::string& name, COLORREF color);
    // The name's colour, or fallback when the name is unknown.
    COLORREF GetColorByName(const std::string& name, COLORREF fallback) const;

    size_t size() const { return names_.size(); }

private:
    std::map<std::string, COLORREF> names_;
};
