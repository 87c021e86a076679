#pragma once
// One named screen layout: an ordered list of entities (the drawing, lookup and hit-test
// order) with lookup by entity name, hit testing, per-pointer press and release handling that
// fires tap callbacks, and drawing, updating, tinting and fading of all its entities at once.
// Sub-layout entities embed other layouts, and most operations walk into them.
//
// A layout never stores where it is shown: every operation that needs geometry takes the
// layout area (left x, top y, width w, height h) and hands it to the entities.
//
// Layouts are shared (the layout data, sub-layouts and screens hold the same object), so a
// change made through one user shows in all until someone duplicates it. Filled on the loader
// thread, then used on the main thread (or by a screen that builds itself on a loader
// thread). No lock.

#include "zo/Color.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"
#include "zo/layout/Entity.h"

#include <functional>
#include <memory>

namespace zo {

class SpriteGraphics;
class TexturePack;

namespace layout {

class AbstractColoredEntity;
class AbstractImageEntity;
class AbstractText;
class HelperPoint;
class ImageRegion;
class MutableText;
class SubLayout;

class Layout
{
public:
    using EntityList = korvstl::vector<std::shared_ptr<Entity>>;

    Layout() = default;

    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    void SetId(const String& layoutId) { id = layoutId; }
    const String& GetId() const { return id; }
    EntityList& GetEntities() { return entities; }
    const EntityList& GetEntities() const { return entities; }
    float GetAlphaFactor() const { return alphaFactor; }
    const Color& GetModulationColor() const { return modulationColor; }

    // Lookup by exact name: the layout's own entities of class T first, then, only when none
    // matches, each sub-layout's layout in order (at any depth). An entity of the right name
    // but another class is passed over. Empty or null when nothing matches; the raw-pointer
    // form leaves ownership with the layout and notes the miss on the "layout" channel.
    template <class T>
    std::shared_ptr<T> GetEntityRef(const char16_t* name) const;
    template <class T>
    T* GetEntity(const char16_t* name) const;
    template <class T>
    std::shared_ptr<T> GetEntityRef(const String& name) const
    {
        return GetEntityRef<T>(name.c_str());
    }
    template <class T>
    T* GetEntity(const String& name) const
    {
        return GetEntity<T>(name.c_str());
    }

    std::shared_ptr<Entity> GetEntity(const String& name) const;
    std::shared_ptr<SubLayout> GetSubLayout(const String& name) const;
    std::shared_ptr<ImageRegion> GetImageRegion(const String& name) const;
    std::shared_ptr<AbstractColoredEntity> GetColoredEntity(const String& name) const;
    // Immutable or mutable text.
    std::shared_ptr<AbstractText> GetTextEntity(const String& name) const;

    // Screen position of vertex 0 of the entity (of the helper point); (0, 0) when there is
    // no such entity or it has no vertex.
    Point GetEntityPosition(const String& name, float x, float y, float w, float h) const;
    Point GetHelperPointPosition(const String& name, float x, float y, float w, float h) const;
    // The entity's rectangle; all zero when no entity matches.
    BaseRectangle<float> GetEntityRect(const String& name, float x, float y, float w, float h) const;

    // Setters by name: the first match only; nothing when no entity of the class matches.
    void SetMutableText(const String& name, const String& text);
    void SetEntityVisible(const String& name, bool visible);
    // The rotation centre stays as it was.
    void SetEntityRotation(const String& name, float radians);
    void SetEntityRotation(const String& name, float radians, float centerX, float centerY);
    // Image entities only; the centre goes back to the middle.
    void SetImageRotation(const String& name, float radians);
    void SetEntityScale(const String& name, float scale);
    void SetColoredEntityColor(const String& name, Color color);
    void SetColoredEntityAlpha(const String& name, uint8_t alpha);

    // Whole-tree setters: every coloured entity of this layout and of every sub-layout.
    // Colour groups: entities whose flags share a bit with the mask (flags 0 never match).
    void SetColoredEntityColors(Color color, int mask);
    void OverrideColoredEntityColors(Color color);
    void SetColoredEntityAlphas(uint8_t alpha);
    void SetAlphaFactor(float factor);
    void SetModulationColor(const Color& color);

    // Taps: a press and a release of one pointer over one entity with a callback.
    // False when no entity has that name; an empty function makes the entity untappable.
    bool RegisterOnTapCallback(const String& name, std::function<void()> callback);
    // The tappable entity under the point: own entities first (the earliest in the list), then
    // inside sub-layouts that have no callback of their own. Visibility, rotation and scale
    // play no part.
    std::shared_ptr<Entity> Hit(float x, float y, float w, float h, float px, float py) const;
    // True when the pointer went down on something tappable.
    bool OnPointerPressed(float x, float y, float w, float h, float px, float py, int pointerId);
    // True when the release completed a tap and its callback ran.
    bool OnPointerReleased(float x, float y, float w, float h, float px, float py, int pointerId);
    void ResetPointerState(int pointerId);

    // Every entity, visible or not; the layouts of sub-layouts too when recurse is set.
    void Update(float seconds, bool recurse);
    // Visible entities in order with the same arguments.
    void Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
              int passMask);
    // Each image from the first pack that holds it.
    void Draw(SpriteGraphics& graphics, TexturePackList& packs, float x, float y, float w, float h, int passMask);

    // A private copy: same id and fade factor, copies of the entities in order (tint white, no
    // tap callbacks, not pressed).
    std::shared_ptr<Layout> Duplicate() const;
    // The layout's own factor back to 1 and every entity reset; entities stay faded on screen
    // until SetAlphaFactor is called again.
    void Reset();

private:
    template <class T>
    std::shared_ptr<T> FindOwn(const char16_t* name, size_t length) const;
    // Notes a raw-pointer lookup of class T that found nothing in this layout, once per id.
    template <class T>
    void NoteMiss(const char16_t* name) const;
    // Calls fn on every entity of this layout and its sub-layouts, depth first in order.
    template <class Fn>
    void ForEachInTree(const Fn& fn);
    template <class Fn>
    void ForEachColored(const Fn& fn);
    // Sets the layout's own record of the value and the value of every coloured entity, and
    // does the same in the layout of every sub-layout.
    template <class T>
    void SetOnTree(T Layout::*own, T AbstractColoredEntity::*entityField, const T& value);

    EntityList entities; // owned (shared)
    String id;
    float alphaFactor = 1.0f;             // the last value given to SetAlphaFactor
    Color modulationColor = Color::WHITE; // the last value given to SetModulationColor
};

} // namespace layout
} // namespace zo
