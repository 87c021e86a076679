/*
 * Runs a layout as a tree: it finds entities by name, changes them, hit-tests, updates, draws,
 * duplicates and resets them. A sub-layout entity leads to another Layout through
 * referencedLayout, and lookups, colour changes and pointer handling follow those links by
 * recursion, so the links must not form a cycle. A setter given a name that nothing matches has no
 * effect. A tap takes two calls: the press marks the entity it hits with the pointer's id, and the
 * release runs the callback only if it hits an entity carrying that id. Draw and Reset visit the
 * layout's own list and leave nested contents to the sub-layout entity.
 */
#include "zo/layout/Layout.h"

#include "zo/layout/AbstractImageEntity.h"
#include "zo/layout/FillRect.h"
#include "zo/layout/HelperPoint.h"
#include "zo/layout/HelperRect.h"
#include "zo/layout/ImageRegion.h"
#include "zo/layout/ImmutableText.h"
#include "zo/layout/Log.h"
#include "zo/layout/MutableText.h"
#include "zo/layout/StretchingImageRegion.h"
#include "zo/layout/SubLayout.h"
#include "zo/m3g/ModelLog.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

namespace zo {
namespace layout {

namespace {

// The length is compared first, so std::equal never reads past the end of name.
bool NameIs(const String& id, const char16_t* name, size_t length)
{
    return id.size() == length && std::equal(id.begin(), id.end(), name);
}

// A null name counts as empty and so matches entities whose id is empty.
size_t NameLength(const char16_t* name)
{
    return name ? std::char_traits<char16_t>::length(name) : 0;
}

// Accepts an empty pointer, so loops over the entity list need no separate test for empty slots.
SubLayout* AsSubLayout(const std::shared_ptr<Entity>& entity)
{
    return entity ? entity->AsSubLayout() : nullptr;
}

} // namespace

template <class T>
std::shared_ptr<T> Layout::FindOwn(const char16_t* name, size_t length) const
{
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        if (entity && NameIs(entity->id, name, length))
        {
            // Names may repeat, so an entity of the right name but another class does not end the
            // search; a later one of class T is still found.
            if (std::shared_ptr<T> found = std::dynamic_pointer_cast<T>(entity))
                return found;
        }
    }
    return {};
}

// The layout's own entities are all tried before any sub-layout, so a name at this level wins over
// the same name in a sub-layout listed earlier. Sub-layouts are then searched one after the other,
// each to its full depth. A miss is silent, unlike in GetEntity.
template <class T>
std::shared_ptr<T> Layout::GetEntityRef(const char16_t* name) const
{
    const size_t length = NameLength(name);
    if (std::shared_ptr<T> own = FindOwn<T>(name, length))
        return own;
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        const SubLayout* sub = AsSubLayout(entity);
        if (sub && sub->referencedLayout)
        {
            if (std::shared_ptr<T> found = sub->referencedLayout->GetEntityRef<T>(name))
                return found;
        }
    }
    return {};
}

template <class T>
T* Layout::GetEntity(const char16_t* name) const
{
    // The temporary shared pointer is gone after this condition, but the entity list still owns
    // the object. The returned pointer is good only as long as some owner keeps the entity.
    if (T* own = FindOwn<T>(name, NameLength(name)).get())
        return own;
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        const SubLayout* sub = AsSubLayout(entity);
        if (sub && sub->referencedLayout)
        {
            if (T* found = sub->referencedLayout->GetEntity<T>(name))
                return found;
        }
    }
    // Nested calls come through here too, so a search that succeeds in a later sub-layout has
    // already noted a miss for the earlier ones.
    NoteMiss<T>(name);
    return nullptr;
}

template <class T>
void Layout::NoteMiss(const char16_t* name) const
{
    // One set of layout ids per looked-up class; lookups run on loader threads too.
    static std::mutex lock;
    static std::set<String> noted;
    {
        // The first miss per class and layout id is the only one that can be logged, whatever name
        // was asked for, so a lookup repeated every frame does not flood the log. The id is noted
        // even while tracing is off. The guard ends with this block, before the line is built and
        // written.
        std::lock_guard<std::mutex> guard(lock);
        if (!noted.insert(id).second)
            return;
    }
    if (trace.enabled)
        m3g::LogLine(trace, StringToStdString(String(name ? name : u"")) + " not found in layout " + StringToStdString(id));
}

std::shared_ptr<Entity> Layout::GetEntity(const String& name) const
{
    return GetEntityRef<Entity>(name);
}

std::shared_ptr<SubLayout> Layout::GetSubLayout(const String& name) const
{
    return GetEntityRef<SubLayout>(name);
}

std::shared_ptr<ImageRegion> Layout::GetImageRegion(const String& name) const
{
    return GetEntityRef<ImageRegion>(name);
}

std::shared_ptr<AbstractColoredEntity> Layout::GetColoredEntity(const String& name) const
{
    return GetEntityRef<AbstractColoredEntity>(name);
}

std::shared_ptr<AbstractText> Layout::GetTextEntity(const String& name) const
{
    return GetEntityRef<AbstractText>(name);
}

// The area is applied to the found entity as given, so for an entity inside a sub-layout the
// caller must pass that sub-layout's area. A missing entity and one without vertices both give (0,
// 0), which a real position can also be.
Point Layout::GetEntityPosition(const String& name, float x, float y, float w, float h) const
{
    const std::shared_ptr<Entity> entity = GetEntityRef<Entity>(name);
    if (!entity || !entity->HasVertices(1))
        return {};
    return entity->GetVertexPosition(0, x, y, w, h);
}

Point Layout::GetHelperPointPosition(const String& name, float x, float y, float w, float h) const
{
    const HelperPoint* point = GetEntity<HelperPoint>(name);
    if (!point || !point->HasVertices(1))
        return {};
    return point->GetVertexPosition(0, x, y, w, h);
}

// The entity's own GetRect decides the result, so an image answers with its stored box and a plain
// entity with its two vertices.
BaseRectangle<float> Layout::GetEntityRect(const String& name, float x, float y, float w, float h) const
{
    const std::shared_ptr<Entity> entity = GetEntityRef<Entity>(name);
    if (!entity)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    return entity->GetRect(x, y, w, h);
}

void Layout::SetMutableText(const String& name, const String& text)
{
    if (MutableText* entity = GetEntity<MutableText>(name))
        entity->SetText(text);
}

void Layout::SetEntityVisible(const String& name, bool visible)
{
    if (const std::shared_ptr<Entity> entity = GetEntityRef<Entity>(name))
        entity->visible = visible;
}

// Leaves the rotation centre as it is; the overload with a centre replaces it.
void Layout::SetEntityRotation(const String& name, float radians)
{
    if (const std::shared_ptr<Entity> entity = GetEntityRef<Entity>(name))
    {
        entity->rotation = radians;
        // Without this flag the stored angle has no effect on drawing.
        entity->transformed = true;
    }
}

void Layout::SetEntityRotation(const String& name, float radians, float centerX, float centerY)
{
    if (const std::shared_ptr<Entity> entity = GetEntityRef<Entity>(name))
    {
        entity->rotation = radians;
        entity->transformed = true;
        entity->rotationCenterX = centerX;
        entity->rotationCenterY = centerY;
    }
}

void Layout::SetImageRotation(const String& name, float radians)
{
    // Only image entities are considered, so another kind of entity sharing the name is passed
    // over, and the turn is always about the middle of the image's box.
    if (AbstractImageEntity* image = GetEntity<AbstractImageEntity>(name))
    {
        image->rotation = radians;
        image->transformed = true;
        image->rotationCenterX = 0.5f;
        image->rotationCenterY = 0.5f;
    }
}

void Layout::SetEntityScale(const String& name, float scale)
{
    if (const std::shared_ptr<Entity> entity = GetEntityRef<Entity>(name))
    {
        entity->scaleX = scale;
        entity->scaleY = scale;
        // The flag stays set even for a scale of 1, since a rotation may be stored as well.
        entity->transformed = true;
    }
}

void Layout::SetColoredEntityColor(const String& name, Color color)
{
    if (AbstractColoredEntity* entity = GetEntity<AbstractColoredEntity>(name))
        entity->SetColor(color);
}

void Layout::SetColoredEntityAlpha(const String& name, uint8_t alpha)
{
    if (AbstractColoredEntity* entity = GetEntity<AbstractColoredEntity>(name))
        entity->SetAlpha(alpha);
}

// Calls fn on a sub-layout entity before the entities inside it, and on hidden entities too. The
// list is being iterated meanwhile, so fn must not add or remove entities.
template <class Fn>
void Layout::ForEachInTree(const Fn& fn)
{
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        if (!entity)
            continue;
        fn(*entity);
        SubLayout* sub = AsSubLayout(entity);
        if (sub && sub->referencedLayout)
            sub->referencedLayout->ForEachInTree(fn);
    }
}

template <class Fn>
void Layout::ForEachColored(const Fn& fn)
{
    ForEachInTree([&fn](Entity& entity) {
        if (auto* colored = entity.AsColored())
            fn(*colored);
    });
}

void Layout::SetColoredEntityColors(Color color, int mask)
{
    ForEachColored([&](AbstractColoredEntity& entity) {
        // One shared bit is enough: flags 6 with mask 2 takes the colour, flags 4 with mask 2 does
        // not. An entity with flags 0 is never reached this way.
        if ((entity.flags & mask) != 0)
            entity.SetColor(color);
    });
}

void Layout::OverrideColoredEntityColors(Color color)
{
    ForEachColored([&](AbstractColoredEntity& entity) { entity.SetColor(color); });
}

void Layout::SetColoredEntityAlphas(uint8_t alpha)
{
    ForEachColored([&](AbstractColoredEntity& entity) { entity.SetAlpha(alpha); });
}

// Writes one value into the layout's own field and into the matching field of the coloured
// entities below it. The value replaces what was there rather than being multiplied in: setting
// 0.5 on the outer layout turns a nested layout's 0.8 into 0.5.
template <class T>
void Layout::SetOnTree(T Layout::*own, T AbstractColoredEntity::*entityField, const T& value)
{
    this->*own = value;
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        // An entity that answers as coloured takes the value and is not entered; only the others
        // are tried as sub-layouts.
        if (auto* colored = entity ? entity->AsColored() : nullptr)
            colored->*entityField = value;
        else if (SubLayout* sub = AsSubLayout(entity); sub && sub->referencedLayout)
            sub->referencedLayout->SetOnTree(own, entityField, value);
    }
}

void Layout::SetAlphaFactor(float factor)
{
    SetOnTree(&Layout::alphaFactor, &AbstractColoredEntity::alphaFactor, factor);
}

void Layout::SetModulationColor(const Color& color)
{
    SetOnTree(&Layout::modulationColor, &AbstractColoredEntity::modulationColor, color);
}

bool Layout::RegisterOnTapCallback(const String& name, std::function<void()> callback)
{
    Entity* entity = GetEntity<Entity>(name);
    if (!entity)
        return false;
    // Replaces an earlier callback. An empty function makes the entity impossible to hit, since
    // Hit skips entities without one.
    entity->onTap = std::move(callback);
    return true;
}

// Entities of this level are tried before the contents of any sub-layout, and the first match in
// list order wins, not the one drawn last. Visibility is not asked.
std::shared_ptr<Entity> Layout::Hit(float x, float y, float w, float h, float px, float py) const
{
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        if (entity && entity->onTap && entity->ContainsPoint(x, y, w, h, px, py))
            return entity;
    }
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        SubLayout* sub = AsSubLayout(entity);
        // A sub-layout with its own callback acts as one target: the first loop has already tested
        // it, so its contents are not searched.
        if (!sub || sub->onTap || !sub->referencedLayout)
            continue;
        // The sub-layout's rectangle becomes the area in which its contents are placed. The point
        // is not tested against that rectangle, so contents reaching outside it can still be hit.
        const BaseRectangle<float> area = sub->GetRect(x, y, w, h);
        if (std::shared_ptr<Entity> hit = sub->referencedLayout->Hit(area.x, area.y, area.width, area.height, px, py))
            return hit;
    }
    return {};
}

bool Layout::OnPointerPressed(float x, float y, float w, float h, float px, float py, int pointerId)
{
    // Clearing old marks first leaves at most one entity in the tree marked with this pointer,
    // even when the new press hits nothing.
    ResetPointerState(pointerId);
    const std::shared_ptr<Entity> hit = Hit(x, y, w, h, px, py);
    if (!hit)
        return false;
    // A second pointer pressing the same entity takes over the mark, so the first pointer's
    // release no longer taps it.
    hit->pressedPointerId = pointerId;
    return true;
}

bool Layout::OnPointerReleased(float x, float y, float w, float h, float px, float py, int pointerId)
{
    // The point is tested again, so a pointer that slid from the pressed entity onto another or
    // onto nothing causes no tap.
    const std::shared_ptr<Entity> hit = Hit(x, y, w, h, px, py);
    if (!hit || hit->pressedPointerId != pointerId)
        return false;
    // The callback may replace itself or release this layout: it runs from a copy, the entity
    // is held by `hit`, and nothing of the layout is touched afterwards.
    const std::function<void()> tap = hit->onTap;
    tap();
    return true;
}

// The value -1 means not pressed, so it cannot serve as a pointer id.
void Layout::ResetPointerState(int pointerId)
{
    ForEachInTree([pointerId](Entity& entity) {
        if (entity.pressedPointerId == pointerId)
            entity.pressedPointerId = -1;
    });
}

void Layout::Update(float seconds, bool recurse)
{
    // The size is read again at each step and the entity is held by a copy of its pointer, so an
    // Update that changes the list neither breaks the loop nor destroys the entity while it runs.
    for (size_t i = 0; i < entities.size(); ++i)
    {
        const std::shared_ptr<Entity> entity = entities[i];
        if (!entity)
            continue;
        entity->Update(seconds);
        SubLayout* sub = AsSubLayout(entity);
        // With recurse false, nested contents get no call from here; the sub-layout entity itself
        // has still been updated.
        if (recurse && sub && sub->referencedLayout)
            sub->referencedLayout->Update(seconds, true);
    }
}

void Layout::Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
                  int passMask)
{
    // List order is drawing order, so later entities are drawn over earlier ones.
    for (size_t i = 0; i < entities.size(); ++i)
    {
        const std::shared_ptr<Entity> entity = entities[i];
        if (entity && entity->visible)
            entity->Draw(graphics, pack, x, y, w, h, passMask);
    }
}

void Layout::Draw(SpriteGraphics& graphics, TexturePackList& packs, float x, float y, float w, float h, int passMask)
{
    for (size_t i = 0; i < entities.size(); ++i)
    {
        const std::shared_ptr<Entity> entity = entities[i];
        // The whole list of packs is handed on, and each entity looks for its image itself; the
        // inherited version falls back to Draw with an empty pack.
        if (entity && entity->visible)
            entity->DrawFromPackList(graphics, packs, x, y, w, h, passMask);
    }
}

std::shared_ptr<Layout> Layout::Duplicate() const
{
    std::shared_ptr<Layout> copy(new Layout());
    copy->id = id;
    copy->alphaFactor = alphaFactor;
    copy->entities.reserve(entities.size());
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        // Empty slots are dropped, so a list of A, empty, B becomes A, B and positions in the copy
        // can differ from those in the source.
        if (!entity)
            continue;
        if (std::shared_ptr<Entity> duplicate = entity->Duplicate())
            copy->entities.push_back(std::move(duplicate));
    }
    return copy;
}

void Layout::Reset()
{
    alphaFactor = 1.0f;
    for (const std::shared_ptr<Entity>& entity : entities)
    {
        // Reset is virtual, so each class decides what else goes back, including whether a
        // sub-layout resets its contents.
        if (entity)
            entity->Reset();
    }
}

// The classes looked up by name.
template std::shared_ptr<Entity> Layout::GetEntityRef<Entity>(const char16_t*) const;
// The template bodies live in this source file, so a class looked up from another one must be
// listed here or the program does not link.
template std::shared_ptr<SubLayout> Layout::GetEntityRef<SubLayout>(const char16_t*) const;
template std::shared_ptr<ImageRegion> Layout::GetEntityRef<ImageRegion>(const char16_t*) const;
template std::shared_ptr<StretchingImageRegion> Layout::GetEntityRef<StretchingImageRegion>(const char16_t*) const;
template std::shared_ptr<FillRect> Layout::GetEntityRef<FillRect>(const char16_t*) const;
template std::shared_ptr<AbstractColoredEntity> Layout::GetEntityRef<AbstractColoredEntity>(const char16_t*) const;
template std::shared_ptr<AbstractImageEntity> Layout::GetEntityRef<AbstractImageEntity>(const char16_t*) const;
template std::shared_ptr<AbstractText> Layout::GetEntityRef<AbstractText>(const char16_t*) const;
template std::shared_ptr<ImmutableText> Layout::GetEntityRef<ImmutableText>(const char16_t*) const;
template std::shared_ptr<MutableText> Layout::GetEntityRef<MutableText>(const char16_t*) const;
template std::shared_ptr<HelperPoint> Layout::GetEntityRef<HelperPoint>(const char16_t*) const;
template std::shared_ptr<HelperRect> Layout::GetEntityRef<HelperRect>(const char16_t*) const;
// The raw-pointer form is a separate template, so each class has to be named again.
template Entity* Layout::GetEntity<Entity>(const char16_t*) const;
template SubLayout* Layout::GetEntity<SubLayout>(const char16_t*) const;
template ImageRegion* Layout::GetEntity<ImageRegion>(const char16_t*) const;
template StretchingImageRegion* Layout::GetEntity<StretchingImageRegion>(const char16_t*) const;
template FillRect* Layout::GetEntity<FillRect>(const char16_t*) const;
template AbstractColoredEntity* Layout::GetEntity<AbstractColoredEntity>(const char16_t*) const;
template AbstractImageEntity* Layout::GetEntity<AbstractImageEntity>(const char16_t*) const;
template AbstractText* Layout::GetEntity<AbstractText>(const char16_t*) const;
template ImmutableText* Layout::GetEntity<ImmutableText>(const char16_t*) const;
template MutableText* Layout::GetEntity<MutableText>(const char16_t*) const;
template HelperPoint* Layout::GetEntity<HelperPoint>(const char16_t*) const;
template HelperRect* Layout::GetEntity<HelperRect>(const char16_t*) const;

} // namespace layout
} // namespace zo
