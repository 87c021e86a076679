#include "zo/layout/FontLibrary.h"

#include "zo/FatalLoadFailure.h"
#include "zo/IFont.h"
#include "zo/IInputStream.h"
#include "zo/layout/LayoutData.h"
#include "zo/layout/Log.h"
#include "zo/m3g/ModelLog.h"
#include "zo/Path.h"
#include "zo/serialization/Handles.h"
#include "zo/VFS.h"

#include <set>
#include <string>

namespace zo {
namespace layout {

namespace {

// True when following the fallback chain from `start` comes back to `font`. The set stops a
// chain that already loops (it cannot come from this library) from running on forever.
bool ChainReaches(const std::shared_ptr<IFont>& start, const IFont* font)
{
    std::set<const IFont*> seen;
    for (std::shared_ptr<IFont> f = start; f; f = f->GetFallback())
    {
        if (f.get() == font)
            return true;
        if (!seen.insert(f.get()).second)
            return false;
    }
    return false;
}

} // namespace

void FontLibrary::Clear()
{
    fonts.clear();
    std::lock_guard<std::mutex> guard(descriptionsLock);
    descriptions.clear();
}

void FontLibrary::Load(const serialization::Object& root, const String& fontsFolder)
{
    LoadFonts(root, fontsFolder);
    LoadDescriptions(root);
}

void FontLibrary::LoadFonts(const serialization::Object& root, const String& fontsFolder)
{
    const serialization::Array records = root.Get<serialization::Array>(u"fonts");
    std::set<String> refused;
    for (int i = 0; i < records.Size(); ++i)
    {
        const serialization::Object record = records.Get<serialization::Object>(i);
        const float size = record.Get<float>(u"size", 0.0f);
        const String fileName = record.Get<String>(u"fileName");
        std::shared_ptr<IFont> font;
        if (fileName.empty())
        {
            font = IFont::CreatePlatformFont(record.Get<String>(u"face"), size);
        }
        else
        {
            // The joined path keys the font-file cache: several sizes of one file read it once.
            const String path = Path::Join(fontsFolder, fileName);
            VFS* vfs = VFS::GetVFS();
            if (std::unique_ptr<IInputStream> stream = vfs ? vfs->OpenInputStream(path) : nullptr)
                font = IFont::CreateFontFromStream(path, *stream, size);
        }
        if (!font)
            m3g::LogLine(warning, "font " + std::to_string(i) + " (" + StringToStdString(fileName) + ") not made");
        // The game's texts are drawn in these fonts: one that does not load would turn them
        // into rows of boxes, so the game does not go on without it (named once a file).
        if (!fileName.empty() && (!font || !font->HasFace()) && refused.insert(fileName).second)
            ReportFatalLoadFailure("the font " + VFS::RealPath(Path::Join(fontsFolder, fileName)) +
                                   " is missing, empty or damaged (its text would be drawn as boxes)");
        fonts.push_back(font);
    }
}

std::shared_ptr<IFont> FontLibrary::FontAt(int32_t index, const String& descriptionId, const char* key) const
{
    if (index >= 0 && size_t(index) < fonts.size())
        return fonts[size_t(index)];
    m3g::LogLine(warning, "font description " + StringToStdString(descriptionId) + ": " + key + " " +
                              std::to_string(index) + " names no font");
    return {};
}

void FontLibrary::LoadDescriptions(const serialization::Object& root)
{
    const serialization::Array records = root.Get<serialization::Array>(u"fontdescriptions");
    for (int i = 0; i < records.Size(); ++i)
    {
        const serialization::Object record = records.Get<serialization::Object>(i);
        const String id = record.Get<String>(u"descriptionId");
        FontDescription description;
        description.color = Color(uint32_t(record.Get<int32_t>(u"argb", 0)));
        description.dropShadow = record.Get<int32_t>(u"useDropShadow", 0) != 0;
        description.dropShadowColor = Color(uint32_t(record.Get<int32_t>(u"dropShadowColor", 0)));
        description.dropShadowOffsetX = float(record.Get<int32_t>(u"dropShadowXOffset", 0));
        description.dropShadowOffsetY = float(record.Get<int32_t>(u"dropShadowYOffset", 0));
        description.caseTransform = LayoutData::GetCaseTransformFromString(record.Get<String>(u"caseTransform"));
        description.font = FontAt(record.Get<int32_t>(u"fontIndex", 0), id, "fontIndex");

        // Both indexes default to 0, so a description that gives neither would make its font
        // its own fallback: that is skipped quietly, while a fallback the file asks for and
        // that cannot be set is reported.
        const bool fallbackGiven = record.HasField(u"fallbackFontIndex");
        const int32_t fallbackIndex = record.Get<int32_t>(u"fallbackFontIndex", 0);
        if (fallbackIndex >= 0 && description.font)
        {
            const std::shared_ptr<IFont> fallback =
                fallbackGiven ? FontAt(fallbackIndex, id, "fallbackFontIndex")
                              : (size_t(fallbackIndex) < fonts.size() ? fonts[size_t(fallbackIndex)] : nullptr);
            if (fallback && !ChainReaches(fallback, description.font.get()))
                description.font->SetFallback(fallback);
            else if (fallback && fallbackGiven)
                m3g::LogLine(warning, "font description " + StringToStdString(id) + ": fallback font " +
                                          std::to_string(fallbackIndex) + " would lead back to its own font; not set");
        }

        std::lock_guard<std::mutex> guard(descriptionsLock);
        descriptions[id] = description;
    }
}

FontDescription& FontLibrary::GetFontDescripton(const String& id)
{
    std::lock_guard<std::mutex> guard(descriptionsLock);
    return descriptions[id];
}

} // namespace layout
} // namespace zo
