#pragma once
// The process-wide holder of the layout data file: the layouts by id, the named colours and
// the font library. Start-up loads one file (picked by the device's screen) once, on its
// loader thread, before any screen reads it; afterwards screens fetch layouts and colours by
// id, text entities fetch their font description on every use, and the options screen marks
// every text stale when the language changes.
//
// Lookups are exact matches of the whole id. The layouts are shared: GetLayout hands out the
// stored object itself.

#include "zo/Color.h"
#include "zo/KorvSTL.h"
#include "zo/layout/FontLibrary.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"
#include "zo/StringTable.h"

#include <memory>

namespace zo {

namespace serialization {
class Object;
}

namespace layout {

class Layout;

class LayoutData
{
public:
    // Case transform numbers of font descriptions and of a text's override.
    enum CaseTransform : int
    {
        None = 0,
        MixedCase = 1,
        UpperCase = 2,
        LowerCase = 3,
    };

    // The current process context's layout data (kLayoutDataSlot); null once the context's
    // parts are destroyed.
    static LayoutData* GetInstance();

    LayoutData() = default;
    LayoutData(const LayoutData&) = delete;
    LayoutData& operator=(const LayoutData&) = delete;

    // Reads the layout data file at the virtual path, its fonts resolved against fontsFolder.
    // False, with the holder unchanged, when the file cannot be opened or is not an object
    // database. Records that cannot work are left out with a line on the "layout data"
    // channel: entities with fewer vertices than their kind reads, and sub-layouts that would
    // contain their own layout (which keep no layout).
    bool Load(const String& path, const String& fontsFolder);
    // The same from a database already read.
    bool Load(const serialization::Object& root, const String& fontsFolder);
    // Marks the display text of every text of every stored layout stale, so that each fetches
    // its string anew (after a language change). Private copies of layouts are not reached.
    void ClearCachedStrings();

    // The colour, or opaque white for an unknown or empty id.
    const Color& GetColorByID(const String& id) const;
    // Empty for an unknown id.
    std::shared_ptr<Layout> GetLayout(const String& id) const;
    // A description without a font for an unknown id.
    FontDescription& GetFontDescription(const String& id) { return fontLibrary.GetFontDescripton(id); }
    FontLibrary& GetFontLibrary() { return fontLibrary; }
    size_t GetLayoutCount() const { return layouts.size(); }

    // The case transform of a keyword string, by substring search (case-sensitive), first
    // match: "UPPERCASE" 2, "LOWERCASE" 3, "MIXEDCASE" 1, else 0.
    static int GetCaseTransformFromString(const String& text);

private:
    void LoadColors(const serialization::Object& root);
    // Layout ids in file order (first appearance).
    korvstl::vector<String> CreateLayouts(const serialization::Object& root);
    void FillLayouts(const serialization::Object& root);
    // Cuts every sub-layout whose layout would contain the layout it sits in.
    void BreakCycles(const korvstl::vector<String>& order);

    const Color defaultColor = Color::WHITE;
    korvstl::hash_map<String, std::shared_ptr<Layout>, StringHashFnv1> layouts;
    korvstl::hash_map<String, Color, StringHashFnv1> colors;
    FontLibrary fontLibrary;
};

inline constinit const ProcessSlot<LayoutData> kLayoutDataSlot{
    "layout data", "loaded on the start-up loader thread before any screen reads it, then read on the main thread"};

inline LayoutData* LayoutData::GetInstance()
{
    return ProcessContext::GetCurrent().Get(kLayoutDataSlot);
}

} // namespace layout
} // namespace zo
