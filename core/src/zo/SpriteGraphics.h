#pragma once
// The process's 2D drawing context, a part of the process context (kSpriteGraphicsSlot). Screens, HUDs, fades, loading screens, the debug
// overlay and text all draw through it as textured, coloured quads batched into one
// preallocated vertex buffer and handed to the 3D renderer as indexed triangle lists. It keeps
// a stack of transforms and a stack of appearance records (blending, colour, line width, clip
// region, font, per-corner colours, two textures) and flushes the batch when the state the
// renderer must use changes, when the batch is full, at Flush and at Unbind.
//
// A drawing pass is Bind(renderer) ... Unbind(); SpriteGraphicsLayer brackets each 2D layer
// so. Coordinates are the layer's pixels, (0, 0) top-left, y down; positive angles turn
// counter-clockwise on screen.
//
// Misuse is harmless: drawing outside a pass discards the batch at its flush, popping the
// last stack entry is refused, a string without a font draws nothing, a zero-length line
// draws nothing, and a colour array shorter than four colours the missing corners with the
// record's colour.
//
// Main thread only.

#include "zo/BaseRectangle.h"
#include "zo/Color.h"
#include "zo/KorvSTL.h"
#include "zo/ProcessContext.h"
#include "zo/String.h"
#include "zo/TextAlignment.h"

#include "microedition/m3g/Texture2D.h"

#include <Vectormath/Matrix4.h>
#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace m3g {
class Appearance;
class IndexBuffer;
class Renderer;
class VertexArray;
class VertexBuffer;
} // namespace m3g

namespace zo {

class GlyphBuffer;
class IClipRegion;
class IFont;
class TextureImage;
struct Glyph;

class SpriteGraphics
{
public:
    // Blending modes of the renderer's compositing mode.
    static constexpr int kBlendAlpha = 64;
    static constexpr int kBlendAlphaAdd = 65;
    static constexpr int kBlendAdd = 69;
    static constexpr int kBlendPremultipliedAlpha = 71; // set by Bind

    // Quads of the index buffer; a batch holds one less, so that a flush always has room.
    static constexpr int kMaxQuads = 512;
    static constexpr int kMaxVertices = 4 * kMaxQuads;
    static constexpr int kFlushVertexCount = kMaxVertices - 4;
    // z step between quads, so that later quads lie above earlier ones.
    static constexpr float kDepthStep = 0.0001f;

    // One entry of the appearance stack.
    struct Attribute
    {
        int32_t blending = 0;
        bool alphaWriteEnable = true;
        bool colorWriteEnable = true;
        bool depthWriteEnable = false;
        bool depthTestEnable = false;
        Color color = Color::WHITE;
        float lineWidth = 1.0f;
        std::shared_ptr<IClipRegion> clipRegion; // quads go through it when set
        std::shared_ptr<IFont> font;
        korvstl::vector<Color> colorArray; // the four corners of every quad while useColorArray
        bool useColorArray = false;
        boost::intrusive_ptr<::m3g::Texture2D> texture0;
        boost::intrusive_ptr<::m3g::Texture2D> texture1;
    };

    // Draws the glyphs of one line from a pen position, advancing its own pen.
    struct GlyphRenderer
    {
        void operator()(const Glyph* glyph);

        SpriteGraphics& graphics;
        float penX;
        float penY;
    };

    // Draws the lines of a layout into a rectangle, advancing its own pen y by the font's line
    // height.
    struct LineRenderer
    {
        template <class Line>
        void operator()(const Line& line);

        SpriteGraphics& graphics;
        BaseRectangle<int> rect;
        float penY;
        TextAlignment alignment;
    };

    // The current process context's: the program makes it before the shell starts and the
    // engine's end destroys it after the game's parts (the screens draw until they go).
    static SpriteGraphics& GetSpriteGraphics() { return *GetInstance(); }
    // The same, or null once the engine's end has destroyed it.
    static SpriteGraphics* GetInstance();

    SpriteGraphics();
    ~SpriteGraphics();

    SpriteGraphics(const SpriteGraphics&) = delete;
    SpriteGraphics& operator=(const SpriteGraphics&) = delete;

    // Starts a pass: depth 0; the current record gets blending 71, WHITE, line width 1 and no
    // clip region; the current transform becomes the identity; the glyph pages may be
    // recycled again.
    void Bind(const boost::intrusive_ptr<::m3g::Renderer>& renderer);
    // Flushes and releases the renderer.
    void Unbind();
    // Sends the pending batch to the renderer.
    void Flush();
    // Makes the renderer's appearance match the current record, flushing first only when
    // something it sees changes.
    void UpdateAppearance();

    void Push();
    void Pop();
    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);
    void Rotate(float angle);
    void RotateAlongPoint(float angle, float x, float y, float z);

    void PushAppearance();
    void PopAppearance();
    void SetBlending(int blending);
    void SetClip(const BaseRectangle<float>& rect);
    void SetClipRegion(std::shared_ptr<IClipRegion> region);
    void SetFont(std::shared_ptr<IFont> font);
    void SetColor(Color color);
    void MultiplyColor(Color color);
    void SetColorArray(korvstl::vector<Color> colors);
    void SetTextures(::m3g::Texture2D* texture0, ::m3g::Texture2D* texture1);

    // Four (x, y) corners and four (u, v) pairs in corner order: (x0, y0), (x0, y1), (x1, y1),
    // (x1, y0) for a rectangle.
    void FillQuad(const float positions[8], const float texCoords[8]);
    void FillTransformedQuad(const Vectormath::Aos::Vector4 points[4], const float texCoords[8]);
    void FillClippedQuad(const Vectormath::Aos::Vector4 points[4], const float texCoords0[8], const float texCoords1[8]);

    void DrawLine(float x0, float y0, float x1, float y1, bool arrow = false);
    void DrawArrow(float x0, float y0, float x1, float y1) { DrawLine(x0, y0, x1, y1, true); }
    void DrawRect(float left, float top, float right, float bottom);
    void DrawRect(const BaseRectangle<int>& rect);
    void FillRect(float left, float top, float right, float bottom);
    void FillRect(const BaseRectangle<int>& rect);
    void DrawImage(const std::shared_ptr<TextureImage>& image, float x0, float y0, float x1, float y1);
    void DrawImage(const std::shared_ptr<TextureImage>& image, float x, float y);
    void DrawTexture(float x0, float y0, float x1, float y1, ::m3g::Texture2D* texture);
    void DrawTextureRegion(float x0, float y0, float x1, float y1, ::m3g::Texture2D* texture, float u0, float v0,
                           float u1, float v1);
    void DrawTextureRegion(float x0, float y0, float x1, float y1, ::m3g::Texture2D* texture0,
                           ::m3g::Texture2D* texture1, float u0, float v0, float u1, float v1);

    // The cached glyphs of the text in the current font (or the given one); valid until the
    // next call. Empty without a font.
    const korvstl::vector<Glyph*>& GetGlyphs(const String& text);
    const korvstl::vector<Glyph*>& GetGlyphs(const String& text, const IFont& font);
    // One line aligned at a point.
    void DrawString(const String& text, float x, float y, const TextAlignment& alignment);
    // Text broken into lines inside a rectangle.
    void DrawString(const String& text, const BaseRectangle<int>& rect, const TextAlignment& alignment);

    GlyphBuffer* GetGlyphBuffer() const { return m_GlyphBuffer.get(); }

    // Read access for layers and tests.
    const Attribute& GetAppearance() const { return m_AppearanceStack.back(); }
    const Vectormath::Aos::Matrix4& GetTransform() const { return m_TransformStack.back(); }
    size_t GetAppearanceDepth() const { return m_AppearanceStack.size(); }
    size_t GetTransformDepth() const { return m_TransformStack.size(); }
    int GetVertexCount() const { return m_VertexCount; }
    float GetDepth() const { return m_Depth; }
    const ::m3g::VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer.get(); }
    const ::m3g::Appearance* GetRendererAppearance() const { return m_Appearance.get(); }

private:
    Attribute& Current() { return m_AppearanceStack.back(); }
    // Both textures replaced, which the renderer must see.
    void SetDrawTextures(::m3g::Texture2D* texture0, ::m3g::Texture2D* texture1);
    // The record's colour alpha is 0 under an alpha blending mode: nothing would show.
    static bool IsInvisible(int blending, Color color);
    void FillRectangle(float x0, float y0, float x1, float y1, const float texCoords[8]);
    // The font of DrawString; empty when there is none or the string would not show.
    std::shared_ptr<IFont> PrepareString();

    boost::intrusive_ptr<::m3g::Renderer> m_Renderer; // null outside Bind/Unbind
    boost::intrusive_ptr<::m3g::IndexBuffer> m_IndexBuffer;
    boost::intrusive_ptr<::m3g::VertexBuffer> m_VertexBuffer;
    boost::intrusive_ptr<::m3g::VertexArray> m_Positions; // x, y, z, w floats
    boost::intrusive_ptr<::m3g::VertexArray> m_Colors;    // red, green, blue, alpha bytes
    boost::intrusive_ptr<::m3g::VertexArray> m_TexCoords0;
    boost::intrusive_ptr<::m3g::VertexArray> m_TexCoords1;
    boost::intrusive_ptr<::m3g::Appearance> m_Appearance;

    korvstl::vector<Attribute> m_AppearanceStack; // last: current
    bool m_AppearanceDirty = false;
    korvstl::vector<Vectormath::Aos::Matrix4> m_TransformStack; // last: current
    int m_VertexCount = 0; // a multiple of 4
    float m_Depth = 0.0f;  // z of the next quad

    std::unique_ptr<GlyphBuffer> m_GlyphBuffer;
    korvstl::vector<Glyph*> m_GlyphList; // reused by GetGlyphs
};

inline constinit const ProcessSlot<SpriteGraphics> kSpriteGraphicsSlot{"2D drawing context", "main thread"};

} // namespace zo
