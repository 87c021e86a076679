#pragma once
// The root of every layout entity: a named thing placed by vertices relative to the area in
// which its layout is shown, that can be drawn, hit-tested, shown and hidden, transformed,
// given a tap callback and reset. Entities store only relative data: every geometric
// operation takes the layout area (left x, top y, width w, height h, screen pixels).
//
// A vertex lies at trunc(x + vertex.x + (anchor + anchorOffset) * w) (likewise for y), the sum
// formed in that order in single precision and truncated toward zero, so positions are whole
// pixels. One vertex makes a point-like entity, two the opposite corners of a rectangle.
// Operations that need a vertex the entity lacks answer as if it were absent (nothing drawn,
// nothing hit, zero sizes) rather than reading past the list.
//
// Entities are built on the loader thread that loads the layout data and afterwards used on
// the main thread (or on the loader thread of a screen that builds itself there). No lock.

#include "zo/BaseRectangle.h"
#include "zo/KorvSTL.h"
#include "zo/String.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zo {

class IClipRegion;
class SpriteGraphics;
class TexturePack;

namespace layout {

// Texture packs searched in order for an entity's image.
using TexturePackList = korvstl::vector<std::shared_ptr<TexturePack>>;

struct Vertex
{
    float x = 0.0f; // pixel offset from the anchor point
    float y = 0.0f;
    float anchorX = 0.0f; // fraction of the layout area's width (0 left edge, 1 right edge)
    float anchorY = 0.0f;
    float anchorOffsetX = 0.0f; // run-time shift of the anchor, same fractions
    float anchorOffsetY = 0.0f;
};

struct Point
{
    float x = 0.0f;
    float y = 0.0f;
};

// Draw pass mask bits: images and filled rectangles, texts. 255 draws everything.
constexpr int kPassImages = 1;
constexpr int kPassTexts = 2;

class AbstractColoredEntity;
class SubLayout;

class Entity
{
public:
    Entity() = default;
    virtual ~Entity() = default;

    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    virtual void Draw(SpriteGraphics& graphics, std::shared_ptr<TexturePack>& pack, float x, float y, float w, float h,
                      int passMask);
    // Entities that need no image: Draw with an empty pack.
    virtual void DrawFromPackList(SpriteGraphics& graphics, TexturePackList& packs, float x, float y, float w, float h,
                                  int passMask);
    // The rectangle of vertices 0 and 1, right and bottom edges outside; false unless the
    // entity has exactly two vertices.
    virtual bool ContainsPoint(float x, float y, float w, float h, float px, float py);
    virtual void Update(float seconds);
    // A new entity of the same class holding a copy of this one's state (no tap callback, not
    // pressed).
    virtual std::shared_ptr<Entity> Duplicate() = 0;
    virtual float GetHeight();
    virtual float GetWidth();
    virtual float GetHeight(float top, float layoutHeight);
    virtual float GetWidth(float left, float layoutWidth);
    // Left, top, width, height: nothing for no vertex, zero size for one, else the normalised
    // rectangle of vertices 0 and 1.
    virtual BaseRectangle<float> GetRect(float x, float y, float w, float h);
    virtual bool IsPoint();
    virtual bool IsRectangle();
    // Back to the loaded state: anchor offsets, tap callback, visibility and rotation centre.
    // Rotation, scale, clipping, pointer state and colours stay.
    virtual void Reset();
    // The entity as the kind that takes a layout's fade and tint, or as a sub-layout; null
    // when it is not one. The layouts' walks over their trees (a fade set every frame on a
    // whole HUD) ask each entity this instead of casting.
    virtual AbstractColoredEntity* AsColored() { return nullptr; }
    virtual SubLayout* AsSubLayout() { return nullptr; }

    korvstl::vector<Vertex>& GetVertices() { return vertices; }
    const korvstl::vector<Vertex>& GetVertices() const { return vertices; }
    // Null when the entity has no vertex i.
    Vertex* GetVertex(int i);
    bool HasVertices(size_t count) const { return vertices.size() >= count; }

    void SetId(const String& name) { id = name; }
    const String& GetId() const { return id; }

    // Vertex 0's anchor offset; 0 without vertices.
    float GetAnchorOffsetX() const;
    float GetAnchorOffsetY() const;
    void SetAnchorOffset(float ox, float oy);
    void SetClipRegion(std::shared_ptr<IClipRegion> region) { clipRegion = std::move(region); }

    // Screen position of vertex i for the layout area (the vertex must exist).
    Point GetVertexPosition(size_t i, float x, float y, float w, float h) const;
    float GetVertexX(size_t i, float x, float w) const;
    float GetVertexY(size_t i, float y, float h) const;
    // X1 - X0 and Y1 - Y0 of vertices 0 and 1, truncated before the subtraction so the span
    // is whole pixels and negative when vertex 1 lies left of or above vertex 0; 0 without
    // both vertices.
    float GetSpanWidth(float left, float layoutWidth) const;
    float GetSpanHeight(float top, float layoutHeight) const;

    // Copies the geometry, transform, clipping, name, flags and visibility into the target,
    // replacing its vertices; not the tap callback or the pointer state.
    void DuplicateTo(const std::shared_ptr<Entity>& target) const;

    // Geometry.
    korvstl::vector<Vertex> vertices;
    // Transform: used by images, texts and sub-layouts only while `transformed` is set. The
    // centre is a fraction of the entity's own drawn size.
    float rotationCenterX = 0.5f;
    float rotationCenterY = 0.5f;
    float rotation = 0.0f; // radians, counter-clockwise on screen
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool transformed = false;
    // Clipping: a shared region (never copied), and whether an image clip rectangle was set.
    std::shared_ptr<IClipRegion> clipRegion;
    bool clipEnabled = false;
    // Identity: the name need not be unique; flags are the colour-group bits of the layout.
    String id;
    int32_t flags = 0;
    // Visibility: invisible entities are not drawn but are still updated and hit-tested.
    bool visible = true;
    bool initiallyVisible = true;
    // Input: only entities with a callback can be hit; the pointer that went down on it.
    std::function<void()> onTap;
    int32_t pressedPointerId = -1;
};

} // namespace layout
} // namespace zo
