// The colour names of the tooltip mark-up: the 140 HTML/CSS colour keywords
// and the 28 CSS system colour keywords, extendable per drawer.
#pragma once

#include <windows.h>

#include <map>
#include <string>

// Names are compared exactly (case-sensitive, byte order); every built-in
// name is lower case.
class HtmlColorNames {
public:
    // Filled by InitColorNames.
    HtmlColorNames() { InitColorNames(); }

    // Adds the named colours, then the system colours with the values that
    // GetSysColor gives now (they are not refreshed later).
    void InitColorNames();
    // Adds name, or gives a name already present the new colour.
    void SetColorName(const std::string& name, COLORREF color);
    // The name's colour, or fallback when the name is unknown.
    COLORREF GetColorByName(const std::string& name, COLORREF fallback) const;

    size_t size() const { return names_.size(); }

private:
    std::map<std::string, COLORREF> names_;
};
