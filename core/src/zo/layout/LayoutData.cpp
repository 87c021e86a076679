/*
 * Builds shared layout objects, colours and fonts from an object database. Loading runs in passes
 * whose order matters: fonts and colours first, then one empty layout per id, then the entities of
 * each layout, and last a walk that cuts sub-layout references leading back to a layout being
 * walked. Entities hold resolved values: a colour id becomes a colour and a layout id becomes a
 * shared pointer into the same map that lookups read. Faulty entity records are skipped one by
 * one, so loading goes on past them.
 */
#include "zo/layout/LayoutData.h"

#include "zo/SystemShutdownItem.h"
#include "zo/TextAlignment.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/HelperPoint.h"
#include "zo/layout/HelperRect.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/ImmutableText.h"
#include "zo/layout/Layout.h"
#include "zo/layout/Log.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/StretchingImageRegion.h"
#include "zo/layout/SubLayout.h"
#include "zo/m3g/ModelLog.h"
#include "zo/serialization/Database.h"
#include "zo/serialization/Handles.h"

#include <string>
#include <unordered_map>

namespace zo {
namespace layout {

namespace {

using serialization::Array;
using serialization::Object;

// Case-sensitive substring test, so a keyword counts wherever it stands in the value and whatever
// separates it from the others.
bool Contains(const String& text, const char16_t* keyword)
{
    return text.find(keyword) != String::npos;
}

// Alignment keywords anywhere in the value, each axis decided on its own; left and top are
// what remains.
TextAlignment::HorizontalAlignment HorizontalFromString(const String& align)
{
    // HCENTER wins when RIGHT is present too. "RIGHT|VCENTER" gives Right here and VCenter from
    // the vertical function; a bare "CENTER" matches neither axis and ends as left and top.
    if (Contains(align, u"HCENTER"))
        return TextAlignment::HCenter;
    if (Contains(align, u"RIGHT"))
        return TextAlignment::Right;
    return TextAlignment::Left;
}

TextAlignment::VerticalAlignment VerticalFromString(const String& align)
{
    // The first match wins in the order VCENTER, BOTTOM, BASELINE, so "BASELINE|BOTTOM" gives
    // Bottom.
    if (Contains(align, u"VCENTER"))
        return TextAlignment::VCenter;
    if (Contains(align, u"BOTTOM"))
        return TextAlignment::Bottom;
    if (Contains(align, u"BASELINE"))
        return TextAlignment::Baseline;
    return TextAlignment::Top;
}

// Compares the whole value, unlike the alignment keywords: "ADD" is also a part of "ALPHA_ADD",
// and a substring test would make the result depend on the order of the checks. Any other value
// falls back to plain alpha blending.
int32_t BlendModeFromString(const String& mode)
{
    if (mode == u"ALPHA_ADD")
        return AbstractColoredEntity::kBlendAlphaAdd;
    if (mode == u"ADD")
        return AbstractColoredEntity::kBlendAdd;
    return AbstractColoredEntity::kBlendAlpha;
}

// The one string id the game shows under another name.
String SubstitutedStringId(const String& stringId)
{
    // Only a whole-id match is changed, to "UI_COPANDRACER_COMPLETE_NO_MG". The entity stores the
    // changed id, so later string fetches need no special case.
    if (stringId == u"UI_COPANDRACER_COMPLETE")
        return stringId + u"_NO_MG";
    return stringId;
}

// Keys of the two image kinds, in file order.
void ReadImageKeys(const Object& record, AbstractImageEntity& image)
{
    image.blendMode = BlendModeFromString(record.Get<String>(u"blendMode"));
}

// Keys of the four text kinds, in file order; the immutable kinds read a string id too.
void ReadTextKeys(const Object& record, AbstractText& text, ImmutableText* immutable)
{
    const String font = record.Get<String>(u"font");
    const String stringId = immutable ? record.Get<String>(u"stringId") : String();
    const String align = record.Get<String>(u"align");
    const bool scrolling = record.Get<bool>(u"isScrolling", false);
    text.SetScrolling(scrolling);
    text.horizontalAlignment = HorizontalFromString(align);
    text.verticalAlignment = VerticalFromString(align);
    text.SetFontDescriptionId(font);
    if (immutable)
        immutable->SetStringId(SubstitutedStringId(stringId));
}

// Result of BuildEntity. The vertex count travels with the entity because the vertices are read
// only afterwards, by FillLayouts, which then checks them against it.
struct BuiltEntity
{
    std::shared_ptr<Entity> entity;
    size_t verticesNeeded = 0; // what the kind's drawing and measuring read
};

// The entity of a record's kind with its kind-specific keys; empty for an unknown kind.
BuiltEntity BuildEntity(const Object& record, const String& type,
                        const korvstl::hash_map<String, std::shared_ptr<Layout>, StringHashFnv1>& layouts)
{
    if (type == u"IMAGE")
    {
        std::shared_ptr<ImageRegion> image(new ImageRegion(record.Get<String>(u"image")));
        ReadImageKeys(record, *image);
        image->width = record.Get<float>(u"width", 0.0f);
        image->height = record.Get<float>(u"height", 0.0f);
        // One vertex is enough because the size comes from the width and height keys; the
        // stretched kind reads no size and needs two.
        return {image, 1};
    }
    if (type == u"STRETCH")
    {
        std::shared_ptr<StretchingImageRegion> image(new StretchingImageRegion(record.Get<String>(u"image")));
        ReadImageKeys(record, *image);
        return {image, 2};
    }
    if (type == u"FILLRECT")
        return {std::shared_ptr<Entity>(new FillRect()), 2};
    if (type == u"SUBLAYOUT")
    {
        // The target may still be empty at this point. Sharing the pointer is what makes entities
        // added to it later visible through this sub-layout. An unknown id still yields an entity,
        // one with no layout in it.
        const auto found = layouts.find(record.Get<String>(u"layout"));
        std::shared_ptr<Layout> referenced = found != layouts.end() ? found->second : nullptr;
        return {std::shared_ptr<Entity>(new SubLayout(referenced)), 2};
    }
    // Needs no vertex, so a helper point without any stays in the layout and is not dropped by the
    // vertex check.
    if (type == u"HELPERPOINT")
        return {std::shared_ptr<Entity>(new HelperPoint()), 0};
    if (type == u"HELPERRECT")
        return {std::shared_ptr<Entity>(new HelperRect()), 2};
    if (type == u"TEXT" || type == u"WRAPTEXT")
    {
        std::shared_ptr<ImmutableText> text(new ImmutableText());
        ReadTextKeys(record, *text, text.get());
        return {text, 0};
    }
    if (type == u"MUTABLETEXT" || type == u"MUTABLEWRAPTEXT")
    {
        std::shared_ptr<MutableText> text(new MutableText());
        ReadTextKeys(record, *text, nullptr);
        return {text, 0};
    }
    // The null entity tells the caller to skip the record.
    return {};
}

void ReadVertices(const Object& record, Entity& entity)
{
    const Array records = record.Get<Array>(u"vertices");
    for (int i = 0; i < records.Size(); ++i)
    {
        const Object v = records.Get<Object>(i);
        // Appends in file order, which matters because vertex 0 gives an entity's position. A
        // missing key reads as 0; the last two of the six values are not read from the record and
        // start at 0.
        entity.GetVertices().push_back(
            {v.Get<float>(u"x", 0.0f), v.Get<float>(u"y", 0.0f), v.Get<float>(u"anchorx", 0.0f),
             v.Get<float>(u"anchory", 0.0f), 0.0f, 0.0f});
    }
}

// Depth-first over the sub-layout references; a reference back to a layout on the current
// path would make every walk of the tree (lookups, hit tests, setters, drawing, copying)
// endless, so it is cut.
class CycleBreaker
{
public:
    void Visit(Layout& layout)
    {
        // Marked before the entities are walked, so that a layout naming itself directly is caught
        // as well.
        m_State[&layout] = kOnPath;
        for (const std::shared_ptr<Entity>& entity : layout.GetEntities())
        {
            auto* sub = dynamic_cast<SubLayout*>(entity.get());
            if (!sub || !sub->referencedLayout)
                continue;
            Layout& target = *sub->referencedLayout;
            // Looking up a layout not met before inserts it with the value 0, which is why
            // kUnvisited must stay 0.
            const int state = m_State[&target];
            if (state == kOnPath)
            {
                m3g::LogLine(warning, "layout " + StringToStdString(layout.GetId()) + ": sub-layout " +
                                          StringToStdString(sub->GetId()) + " would contain layout " +
                                          StringToStdString(target.GetId()) + " inside itself; it shows nothing");
                // Only the reference that closes the loop is dropped. If A holds B and B holds A,
                // a walk from A empties the sub-layout in B, while A still shows B.
                sub->referencedLayout.reset();
            }
            else if (state == kUnvisited)
            {
                Visit(target);
            }
        }
        // A finished layout may be referenced again without being cut: when B and C both hold D,
        // the second meeting finds D done, and both keep it.
        m_State[&layout] = kDone;
    }

    // Having an entry is enough, since Visit follows at once whenever a lookup inserts a new one.
    bool Visited(const Layout& layout) const { return m_State.count(&layout) != 0; }

private:
    static constexpr int kUnvisited = 0;
    static constexpr int kOnPath = 1;
    static constexpr int kDone = 2;
    std::unordered_map<const Layout*, int> m_State;
};

} // namespace

bool LayoutData::Load(const String& path, const String& fontsFolder)
{
    serialization::Database database(path, false);
    if (!database.IsValid())
    {
        m3g::LogLine(warning, "layout data " + StringToStdString(path) + " not read");
        return false;
    }
    // The database is local, so all reading from its root has to finish within this call.
    return Load(database.GetRoot(), fontsFolder);
}

bool LayoutData::Load(const serialization::Object& root, const String& fontsFolder)
{
    // Checked before anything is cleared, so an invalid root leaves the earlier contents in place.
    if (!root.IsValid())
        return false;
    layouts.clear();
    // Fonts and descriptions are complete before any entity is built.
    fontLibrary.Clear();
    fontLibrary.Load(root, fontsFolder);
    // Must come before FillLayouts, which turns colour ids into colours; an id not loaded by then
    // would leave its entity white.
    LoadColors(root);
    const korvstl::vector<String> order = CreateLayouts(root);
    FillLayouts(root);
    BreakCycles(order);
    return true;
}

void LayoutData::LoadColors(const serialization::Object& root)
{
    const Array records = root.Get<Array>(u"colors");
    for (int i = 0; i < records.Size(); ++i)
    {
        const Object record = records.Get<Object>(i);
        // The file holds the colour as a signed number, and the cast keeps its bits: -65536
        // becomes 0xFFFF0000. A repeated id takes the last record's value.
        colors[record.Get<String>(u"colorId")] = Color(uint32_t(record.Get<int32_t>(u"argb", 0)));
    }
}

korvstl::vector<String> LayoutData::CreateLayouts(const serialization::Object& root)
{
    // Every layout exists before any entity is built, so a sub-layout may name a layout that
    // comes later in the file. A later record with the same id replaces the object.
    korvstl::vector<String> order;
    const Array records = root.Get<Array>(u"layouts");
    for (int i = 0; i < records.Size(); ++i)
    {
        const String id = records.Get<Object>(i).Get<String>(u"layoutId");
        std::shared_ptr<Layout> layout(new Layout());
        layout->SetId(id);
        // Tested before the assignment below, so a repeated id enters the order once, at its first
        // place.
        if (layouts.find(id) == layouts.end())
            order.push_back(id);
        layouts[id] = layout;
    }
    return order;
}

void LayoutData::FillLayouts(const serialization::Object& root)
{
    const Array records = root.Get<Array>(u"layouts");
    for (int i = 0; i < records.Size(); ++i)
    {
        const Object layoutRecord = records.Get<Object>(i);
        // CreateLayouts went through the same records, so the id is already present and this
        // lookup inserts nothing.
        const std::shared_ptr<Layout>& layout = layouts[layoutRecord.Get<String>(u"layoutId")];
        const Array entityRecords = layoutRecord.Get<Array>(u"entities");
        for (int e = 0; e < entityRecords.Size(); ++e)
        {
            const Object record = entityRecords.Get<Object>(e);
            const String type = record.Get<String>(u"type");
            const String name = record.Get<String>(u"entityName");
            const int32_t flags = record.Get<int32_t>(u"flags", 0);
            const bool visible = record.Get<bool>(u"isVisible", true);
            const Color& color = GetColorByID(record.Get<String>(u"colorId"));

            const BuiltEntity built = BuildEntity(record, type, layouts);
            if (!built.entity)
                continue; // an unknown kind is no entity: none of its keys are read
            Entity& entity = *built.entity;
            if (auto* colored = dynamic_cast<AbstractColoredEntity*>(&entity))
                colored->SetColor(color);
            if (auto* text = dynamic_cast<AbstractText*>(&entity))
            {
                text->caseTransformOverride = GetCaseTransformFromString(record.Get<String>(u"caseTransformOverride"));
                // The override was changed after the text got its font and string, so the display
                // text has to be made anew.
                text->MarkStale();
            }
            entity.SetId(name);
            entity.flags = flags;
            entity.visible = visible;
            entity.initiallyVisible = visible;
            ReadVertices(record, entity);
            // Can only be checked once the vertices are read, and has to precede the insertion,
            // because drawing and measuring read that many without asking. A STRETCH record with
            // one vertex is logged and dropped.
            if (!entity.HasVertices(built.verticesNeeded))
            {
                m3g::LogLine(warning, "layout " + StringToStdString(layout->GetId()) + ": " + StringToStdString(type) +
                                          " " + StringToStdString(name) + " has " +
                                          std::to_string(entity.GetVertices().size()) + " vertices, needs " +
                                          std::to_string(built.verticesNeeded) + "; left out");
                continue;
            }
            layout->GetEntities().push_back(built.entity);
        }
    }
}

void LayoutData::BreakCycles(const korvstl::vector<String>& order)
{
    CycleBreaker breaker;
    // Follows file order, not the hash map's, so that the same file has the same reference cut
    // each time: in a loop of two, the layout listed first keeps its sub-layout. Layouts already
    // reached through another are not walked again.
    for (const String& id : order)
    {
        const auto found = layouts.find(id);
        if (found != layouts.end() && !breaker.Visited(*found->second))
            breaker.Visit(*found->second);
    }
}

void LayoutData::ClearCachedStrings()
{
    // No descent into sub-layouts is needed: the layouts that loading puts into them come from
    // this same map and get their own turn.
    for (const auto& entry : layouts)
    {
        if (!entry.second)
            continue;
        // A copy: marking a text must not meet a list that changes under it.
        const Layout::EntityList entities = entry.second->GetEntities();
        for (const std::shared_ptr<Entity>& entity : entities)
        {
            if (auto* text = dynamic_cast<AbstractText*>(entity.get()))
                text->MarkStale();
        }
    }
}

const Color& LayoutData::GetColorByID(const String& id) const
{
    const auto found = colors.find(id);
    // Both results are references to colours owned by the holder, so the caller must not keep one
    // longer than the holder lives.
    return found != colors.end() ? found->second : defaultColor;
}

std::shared_ptr<Layout> LayoutData::GetLayout(const String& id) const
{
    const auto found = layouts.find(id);
    return found != layouts.end() ? found->second : nullptr;
}

int LayoutData::GetCaseTransformFromString(const String& text)
{
    // The order of the tests decides when several keywords occur: "MIXEDCASE UPPERCASE" gives
    // UpperCase. Lower-case spelling matches nothing and gives None.
    if (Contains(text, u"UPPERCASE"))
        return UpperCase;
    if (Contains(text, u"LOWERCASE"))
        return LowerCase;
    if (Contains(text, u"MIXEDCASE"))
        return MixedCase;
    return None;
}

} // namespace layout
} // namespace zo
