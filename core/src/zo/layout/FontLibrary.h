#pragma once
// The fonts and named font descriptions of the layout data file. Texts of layouts name a
// description, which supplies the font, the case transform and the drop shadow. The layout
// data clears and loads the library at the start of its one load, before any layout is built.
//
// Filled on the start-up loader thread; read afterwards on the main thread and on loader
// threads. A lookup of an id the file lacks stores a default description, so the table is
// guarded by one lock; descriptions themselves are not changed after they are stored and
// their addresses stay put.

#include "zo/Color.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/StringTable.h"

#include <memory>

#include <mutex>

namespace zo {

class IFont;

namespace serialization {
class Object;
}

namespace layout {

// What a text of a layout is drawn and measured with. Texts draw in their entity's own
// colour; `color` is only kept with the description.
struct FontDescription
{
    std::shared_ptr<IFont>& GetFont() { return font; }
    const Color& GetDropShadowColor() const { return dropShadowColor; }
    bool HasDropShadow() const { return dropShadow; }
    float GetDropShadowOffsetX() const { return dropShadowOffsetX; }
    float GetDropShadowOffsetY() const { return dropShadowOffsetY; }

    std::shared_ptr<IFont> font; // empty: texts of this description are not drawn
    Color color = Color::WHITE;
    int32_t caseTransform = 0; // LayoutData::CaseTransform; applies where a text's override is 0
    bool dropShadow = false;
    Color dropShadowColor = Color::WHITE;
    float dropShadowOffsetX = 0.0f; // logical pixels
    float dropShadowOffsetY = 0.0f;
};

class FontLibrary
{
public:
    FontLibrary() = default;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Releases every font and removes every description.
    void Clear();
    // Appends the fonts of "fonts" (file names joined to fontsFolder, else platform fonts by
    // face) and stores the descriptions of "fontdescriptions". A font that cannot be made
    // leaves an empty entry, so indexes keep their record's position. A fallback that would
    // make a font its own fallback, close a cycle, or that names no font is not set.
    void Load(const serialization::Object& root, const String& fontsFolder);

    // The description stored under the id; for an id the file lacks, a description without a
    // font is stored first, so the same id always yields the same object.
    FontDescription& GetFontDescripton(const String& id);

    const korvstl::vector<std::shared_ptr<IFont>>& GetFonts() const { return fonts; }

private:
    void LoadFonts(const serialization::Object& root, const String& fontsFolder);
    void LoadDescriptions(const serialization::Object& root);
    // The font at the index; empty (with a line naming the description) when the index lies
    // outside the array.
    std::shared_ptr<IFont> FontAt(int32_t index, const String& descriptionId, const char* key) const;

    korvstl::vector<std::shared_ptr<IFont>> fonts;     // one per font record, in file order
    std::mutex descriptionsLock;                       // guards descriptions
    korvstl::hash_map<String, FontDescription, StringHashFnv1> descriptions;
};

} // namespace layout
} // namespace zo
