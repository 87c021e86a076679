/*
 * Turns rectangles, lines, images and text into textured quads, gathers them in shared vertex
 * arrays and hands them to the bound Renderer in as few draws as the state changes allow. Setters
 * alter only the top record of the appearance stack; FillQuad compares that record with the live
 * Appearance just before it writes, and a real difference flushes the pending quads first. A quad
 * goes through FillQuad, which transforms it, then FillTransformedQuad, which clips it, then
 * FillClippedQuad, which stores it. Drawing belongs between Bind and Unbind, since Flush drops
 * what is pending when no renderer is bound.
 */
#include "zo/SpriteGraphics.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/Renderer.h"
#include "zo/ClipRegion.h"
#include "zo/Glyph.h"
#include "zo/GlyphBuffer.h"
#include "zo/IFont.h"
#include "zo/TextLayout.h"
#include "zo/TexturePack.h"
#include "zo/log/Log.h"

#include <cmath>
#include <cstring>

namespace zo {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;
using Vectormath::Aos::Vector4;

namespace {

log::LogBuffer s_SpriteWarn(u"SpriteGraphics", &log::warn, true, false);

// Untextured quads.
constexpr float kDefaultQuadTexCoords[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// Rotation about z by -angle: (1, 0) goes to (cos a, -sin a), counter-clockwise on the y-down
// screen.
Matrix4 ScreenRotation(float angle)
{
    // At 90 degrees c is 0 and s is 1, so the first column becomes (0, -1): a point right of the
    // origin moves to above it.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix4(Vector4(c, -s, 0.0f, 0.0f), Vector4(s, c, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                   Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace

// Looks in the current context on each call, so the object changes when a ScopedProcessContext is
// set. In a kOnlyWhatIsMade context the answer is null until the part is made and again after
// DestroyParts.
SpriteGraphics* SpriteGraphics::GetInstance()
{
    return ProcessContext::GetCurrent().Get(kSpriteGraphicsSlot);
}

SpriteGraphics::SpriteGraphics()
    : m_AppearanceStack(KorvSTLAllocator<Attribute>("SpriteGraphics::appearances", "2d")),
      m_TransformStack(KorvSTLAllocator<Matrix4>("SpriteGraphics::transforms", "2d")),
      m_GlyphBuffer(std::make_unique<GlyphBuffer>())
{
    // The indices are written once here, and Flush only changes how many are used. Quad q owns
    // vertices 4q to 4q + 3 and is split along the diagonal from its first to its third corner:
    // quad 1 gives 4, 5, 6 and 4, 6, 7. FillClippedQuad must therefore store the corners in order
    // around the edge.
    midp::array<int> indices(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q)
    {
        const int v = 4 * q;
        const int quad[6] = {v, v + 1, v + 2, v, v + 2, v + 3};
        for (int i = 0; i < 6; ++i)
            indices[6 * q + i] = quad[i];
    }
    m_IndexBuffer = new ::m3g::IndexBuffer(::m3g::IndexBuffer::TRIANGLES, kMaxQuads, indices);

    m_Positions = new ::m3g::VertexArray(kMaxVertices, 4, ::m3g::VertexArray::FLOAT);
    m_Colors = new ::m3g::VertexArray(kMaxVertices, 4, ::m3g::VertexArray::BYTE);
    m_TexCoords0 = new ::m3g::VertexArray(kMaxVertices, 2, ::m3g::VertexArray::FLOAT);
    m_TexCoords1 = new ::m3g::VertexArray(kMaxVertices, 2, ::m3g::VertexArray::FLOAT);
    // Texture coordinates of quads without a unit-1 texture are never read; they start as
    // zeros rather than whatever the storage held.
    std::memset(m_TexCoords1->GetData(), 0, sizeof(float) * 2 * kMaxVertices);
    // Every batch writes its quads in place.
    for (::m3g::VertexArray* array : {m_Positions.get(), m_Colors.get(), m_TexCoords0.get(), m_TexCoords1.get()})
        array->SetDynamic(true);
    m_VertexBuffer = new ::m3g::VertexBuffer();
    // Scale 1 and no bias mean the floats written by FillClippedQuad are used as they stand.
    m_VertexBuffer->SetPositions(m_Positions.get(), 1.0f, static_cast<const float*>(nullptr));
    m_VertexBuffer->SetColors(m_Colors.get());
    m_VertexBuffer->SetTexCoords(0, m_TexCoords0.get(), 1.0f, static_cast<const float*>(nullptr));
    m_VertexBuffer->SetTexCoords(1, m_TexCoords1.get(), 1.0f, static_cast<const float*>(nullptr));

    m_Appearance = new ::m3g::Appearance();
    auto* polygonMode = new ::m3g::PolygonMode();
    // DrawImage accepts swapped corners to mirror an image, which reverses the winding; culling
    // would make such quads vanish.
    polygonMode->SetCulling(::m3g::PolygonMode::CULL_NONE);
    m_Appearance->SetPolygonMode(polygonMode);
    auto* compositingMode = new ::m3g::CompositingMode();
    compositingMode->SetAlphaWriteEnable(true);
    compositingMode->SetColorWriteEnable(true);
    // With depth writing and testing off, what is drawn later covers what was drawn earlier, so
    // quads must reach the renderer in call order.
    compositingMode->SetDepthWriteEnable(false);
    compositingMode->SetDepthTestEnable(false);
    m_Appearance->SetCompositingMode(compositingMode);
    auto* fog = new ::m3g::Fog();
    fog->SetMode(-1); // no fog
    m_Appearance->SetFog(fog);

    // Each stack starts with one element and the two pop methods refuse to remove it, so reading
    // back() is valid from here on.
    m_AppearanceStack.emplace_back();
    m_TransformStack.push_back(Matrix4::identity());
}

// Quads still pending are drawn if a renderer is bound, otherwise Flush reports them as dropped.
SpriteGraphics::~SpriteGraphics()
{
    if (m_VertexCount > 0)
        Flush();
}

// Starts a pass by resetting depth, the top transform and part of the top appearance record.
// Textures, font and colour array stay as they were, and so do records lower in either stack, so
// pushes left open by an earlier pass are not undone here.
void SpriteGraphics::Bind(const boost::intrusive_ptr<::m3g::Renderer>& renderer)
{
    m_Renderer = renderer;
    m_Depth = 0.0f;
    Attribute& current = Current();
    current.blending = kBlendPremultipliedAlpha;
    current.color = Color::WHITE;
    current.lineWidth = 1.0f;
    current.clipRegion.reset();
    UpdateAppearance();
    m_TransformStack.back() = Matrix4::identity();
    m_GlyphBuffer->ReleaseAllGlyphs();
}

// The flush has to come before the reset: without a renderer the last batch would be dropped.
void SpriteGraphics::Unbind()
{
    Flush();
    m_Renderer.reset();
}

// Ends the current batch. It touches neither the stacks nor m_Depth, so it may happen between two
// quads without changing how the second one looks.
void SpriteGraphics::Flush()
{
    if (m_VertexCount <= 0)
        return;
    if (m_Renderer)
    {
        // Four vertices make two triangles, so the triangle count is half the vertex count: 3
        // quads are 12 vertices and 6 triangles.
        m_IndexBuffer->SetPrimitiveCount(m_VertexCount / 2);
        // No transform is passed because FillQuad has already applied the stack's transform to the
        // points.
        m_Renderer->Render(m_VertexBuffer.get(), m_IndexBuffer.get(), m_Appearance.get(), 1.0f, nullptr);
    }
    else if (s_SpriteWarn.enabled)
    {
        s_SpriteWarn.stream << m_VertexCount / 4 << " quads drawn outside a drawing pass; dropped\n";
    }
    // Cleared for dropped quads too, or they would turn up in the next pass.
    m_VertexCount = 0;
}

// Brings the live Appearance in line with the top record. The dirty flag only says that something
// was set; comparing the values lets a setter that repeats the current state, such as the same
// texture for glyph after glyph, go by without ending the batch.
void SpriteGraphics::UpdateAppearance()
{
    const Attribute& wanted = Current();
    ::m3g::CompositingMode* mode = m_Appearance->GetCompositingMode();
    if (mode->GetBlending() == wanted.blending && mode->IsAlphaWriteEnabled() == wanted.alphaWriteEnable &&
        mode->IsColorWriteEnabled() == wanted.colorWriteEnable &&
        mode->IsDepthWriteEnabled() == wanted.depthWriteEnable &&
        mode->IsDepthTestEnabled() == wanted.depthTestEnable && m_Appearance->GetTexture(0) == wanted.texture0.get() &&
        m_Appearance->GetTexture(1) == wanted.texture1.get())
    {
        m_AppearanceDirty = false;
        return;
    }
    // The pending quads were stored under the old settings, and the Appearance is changed in
    // place, so they must be drawn before the first setter below.
    Flush();
    mode->SetBlending(wanted.blending);
    mode->SetAlphaWriteEnable(wanted.alphaWriteEnable);
    mode->SetColorWriteEnable(wanted.colorWriteEnable);
    mode->SetDepthWriteEnable(wanted.depthWriteEnable);
    mode->SetDepthTestEnable(wanted.depthTestEnable);
    m_Appearance->SetTexture(0, wanted.texture0.get());
    m_Appearance->SetTexture(1, wanted.texture1.get());
    if (m_Renderer)
        m_Renderer->ClearAppearanceCache();
    m_AppearanceDirty = false;
}

void SpriteGraphics::Push()
{
    m_TransformStack.push_back(m_TransformStack.back());
}

void SpriteGraphics::Pop()
{
    if (m_TransformStack.size() <= 1)
    {
        if (s_SpriteWarn.enabled)
            s_SpriteWarn.stream << "Pop of the last transform refused\n";
        return;
    }
    m_TransformStack.pop_back();
}

// The new matrix is multiplied on the right, so it acts on points before those already there.
// After Translate(10, 0, 0) and then Scale(2, 1, 1), x = 3 becomes 3 * 2 + 10 = 16.
void SpriteGraphics::Translate(float x, float y, float z)
{
    m_TransformStack.back() = m_TransformStack.back() * Matrix4::translation(Vector3(x, y, z));
}

void SpriteGraphics::Scale(float x, float y, float z)
{
    m_TransformStack.back() = m_TransformStack.back() * Matrix4::scale(Vector3(x, y, z));
}

void SpriteGraphics::Rotate(float angle)
{
    m_TransformStack.back() = m_TransformStack.back() * ScreenRotation(angle);
}

// Read from right to left: the pivot is moved to the origin, the turn is made, and the pivot is
// moved back, so it stays where it was. With 90 degrees about (10, 10), the point (11, 10) goes to
// (10, 9).
void SpriteGraphics::RotateAlongPoint(float angle, float x, float y, float z)
{
    m_TransformStack.back() = m_TransformStack.back() * Matrix4::translation(Vector3(x, y, z)) *
                              ScreenRotation(angle) * Matrix4::translation(Vector3(-x, -y, -z));
}

// The copy equals the record below it, so nothing becomes dirty; PopAppearance has to set the flag
// because the record it uncovers may differ.
void SpriteGraphics::PushAppearance()
{
    m_AppearanceStack.push_back(m_AppearanceStack.back());
}

void SpriteGraphics::PopAppearance()
{
    if (m_AppearanceStack.size() <= 1)
    {
        if (s_SpriteWarn.enabled)
            s_SpriteWarn.stream << "PopAppearance of the last record refused\n";
        return;
    }
    m_AppearanceStack.pop_back();
    m_AppearanceDirty = true;
}

void SpriteGraphics::SetBlending(int blending)
{
    Current().blending = blending;
    m_AppearanceDirty = true;
}

// Clipping is done on each quad after its transform, so the rectangle is in transformed
// coordinates and a later Translate does not move it. A new region is made rather than the old one
// altered, because pushed records may share that one. No flush is needed: stored quads are already
// clipped.
void SpriteGraphics::SetClip(const BaseRectangle<float>& rect)
{
    Current().clipRegion = std::make_shared<ClipRectangle>(rect);
}

void SpriteGraphics::SetClipRegion(std::shared_ptr<IClipRegion> region)
{
    Current().clipRegion = std::move(region);
}

void SpriteGraphics::SetFont(std::shared_ptr<IFont> font)
{
    Current().font = std::move(font);
}

// Colour is stored with each vertex, so changing it neither splits the batch nor affects quads
// already stored. It also turns off a colour array set earlier.
void SpriteGraphics::SetColor(Color color)
{
    Current().color = color;
    Current().useColorArray = false;
}

void SpriteGraphics::MultiplyColor(Color color)
{
    Current().color *= color;
    Current().useColorArray = false;
}

// One colour for each corner, in the order the quad's corners are given; FillRectangle's order is
// left top, left bottom, right bottom, right top. With fewer than four, the remaining corners take
// the record's plain colour.
void SpriteGraphics::SetColorArray(korvstl::vector<Color> colors)
{
    Current().colorArray = std::move(colors);
    Current().useColorArray = true;
}

void SpriteGraphics::SetTextures(::m3g::Texture2D* texture0, ::m3g::Texture2D* texture1)
{
    SetDrawTextures(texture0, texture1);
}

// Only records the choice; FillQuad applies it when a quad is really drawn. The textures stay in
// the top record afterwards, so a caller that wants its own back must push and pop the appearance.
void SpriteGraphics::SetDrawTextures(::m3g::Texture2D* texture0, ::m3g::Texture2D* texture1)
{
    Attribute& current = Current();
    current.texture0 = texture0;
    current.texture1 = texture1;
    m_AppearanceDirty = true;
}

// Tells whether a quad can be skipped because its alpha is 0. Only the three listed modes count:
// under kBlendAdd, for example, a colour with alpha 0 is still drawn.
bool SpriteGraphics::IsInvisible(int blending, Color color)
{
    return color.a == 0 && (blending == kBlendAlpha || blending == kBlendAlphaAdd || blending == kBlendPremultipliedAlpha);
}

void SpriteGraphics::FillQuad(const float positions[8], const float texCoords[8])
{
    const Attribute& current = Current();
    if (IsInvisible(current.blending, current.color))
        return;
    // A quad of no area (a rectangle of zero width or height, an empty bar) covers no pixel;
    // drawn, it would still cost a draw and, when its texture differs, split the batch around it.
    float area = 0.0f;
    // The sum is twice the signed area. Corners (0, 0), (0, 5), (10, 5), (10, 0) give -100 for an
    // area of 50, and a mirrored rectangle gives +100, so only an exact zero is rejected and not a
    // sign.
    for (int i = 0; i < 4; ++i)
    {
        const int j = (i + 1) % 4;
        area += positions[2 * i] * positions[2 * j + 1] - positions[2 * j] * positions[2 * i + 1];
    }
    if (area == 0.0f)
        return;
    // Done after the early returns, so a skipped quad never ends a batch, and before any vertex is
    // stored, so the quad joins a batch with its own settings.
    if (m_AppearanceDirty)
        UpdateAppearance();
    const Matrix4& transform = m_TransformStack.back();
    Vector4 points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = transform * Vector4(positions[2 * i], positions[2 * i + 1], m_Depth, 1.0f);
    FillTransformedQuad(points, texCoords);
}

void SpriteGraphics::FillTransformedQuad(const Vector4 points[4], const float texCoords[8])
{
    // Unit 1, when it has a texture, samples where unit 0 does; without one its coordinates
    // are never read.
    const float* texCoords1 = Current().texture1 ? texCoords : kDefaultQuadTexCoords;
    if (IClipRegion* region = Current().clipRegion.get())
        region->Clip(points, texCoords, texCoords1, *this);
    else
        FillClippedQuad(points, texCoords, texCoords1);
}

// Appends one quad, already transformed and clipped, to the batch.
void SpriteGraphics::FillClippedQuad(const Vector4 points[4], const float texCoords0[8], const float texCoords1[8])
{
    // Checked before writing, so that the four new vertices fit in the arrays. The Appearance is
    // already up to date here, so the flushed quads and this one share the same settings.
    if (m_VertexCount >= kFlushVertexCount)
        Flush();
    const Attribute& current = Current();
    Color corners[4] = {current.color, current.color, current.color, current.color};
    if (current.useColorArray)
    {
        for (size_t i = 0; i < 4 && i < current.colorArray.size(); ++i)
            corners[i] = current.colorArray[i];
    }
    // Index of the first new vertex. For the third quad v is 8: its colours start at byte 32, its
    // positions at float 32 and its texture coordinates at float 16.
    const int v = m_VertexCount;
    std::memcpy(static_cast<uint8_t*>(m_Colors->GetData()) + 4 * v, corners, sizeof corners);
    float* positions = static_cast<float*>(m_Positions->GetData()) + 4 * v;
    for (int i = 0; i < 4; ++i)
    {
        positions[4 * i + 0] = points[i].getX();
        positions[4 * i + 1] = points[i].getY();
        positions[4 * i + 2] = points[i].getZ();
        positions[4 * i + 3] = points[i].getW();
    }
    std::memcpy(static_cast<float*>(m_TexCoords0->GetData()) + 2 * v, texCoords0, sizeof(float) * 8);
    std::memcpy(static_cast<float*>(m_TexCoords1->GetData()) + 2 * v, texCoords1, sizeof(float) * 8);
    m_VertexCount += 4;
    // Moves on for each stored quad and returns to 0 only in Bind, so the depth keeps advancing
    // across the flushes of a pass.
    m_Depth += kDepthStep;
}

// Sets the corner order that texture coordinates and colour arrays must follow: (x0, y0), (x0,
// y1), (x1, y1), (x1, y0).
void SpriteGraphics::FillRectangle(float x0, float y0, float x1, float y1, const float texCoords[8])
{
    const float positions[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    FillQuad(positions, texCoords);
}

// Draws the line as a quad lineWidth wide, and leaves the current record without textures.
void SpriteGraphics::DrawLine(float x0, float y0, float x1, float y1, bool arrow)
{
    SetDrawTextures(nullptr, nullptr);
    const float w = Current().lineWidth;
    if (w < 2.0f)
    {
        // Thin lines lie on pixel centres.
        x0 += 0.5f;
        y0 += 0.5f;
        x1 += 0.5f;
        y1 += 0.5f;
    }
    const float length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    // Written as a negated test so that a NaN length is turned away as well as zero, before the
    // division below.
    if (!(length > 0.0f))
        return; // no direction, no line
    // (b, a) is the line's direction scaled to half the width, and (-a, b) is the same length
    // across it. From (0, 0) to (100, 0) with width 4, k is 0.02, a is 0 and b is 2, so the shaft
    // runs from y = -2 to y = 2.
    const float k = w * 0.5f / length;
    const float a = (y1 - y0) * k;
    const float b = (x1 - x0) * k;
    if (arrow)
    {
        // The shaft stops 12 half widths short to leave room for the head. In the same example it
        // ends at x = 76, and the head spreads from y = -24 to y = 24 there and comes to its point
        // at x = 100.
        x1 -= 12.0f * b;
        y1 -= 12.0f * a;
    }
    const float shaft[8] = {x0 - a, y0 + b, x0 + a, y0 - b, x1 + a, y1 - b, x1 - a, y1 + b};
    FillQuad(shaft, kDefaultQuadTexCoords);
    if (arrow)
    {
        // The head's third corner is the end point the caller gave.
        const float head[8] = {x1, y1, x1 - 12.0f * a, y1 + 12.0f * b, x1 + 12.0f * b, y1 + 12.0f * a,
                               x1 + 12.0f * a, y1 - 12.0f * b};
        FillQuad(head, kDefaultQuadTexCoords);
    }
}

void SpriteGraphics::DrawRect(float left, float top, float right, float bottom)
{
    SetDrawTextures(nullptr, nullptr);
    DrawLine(left, top, left, bottom);
    DrawLine(left, bottom, right, bottom);
    DrawLine(right, top, right, bottom);
    // Thin lines start and end on pixel centres; the extra unit carries the top line across the
    // whole pixel at the top right corner.
    DrawLine(left, top, right + 1.0f, top);
}

// The right and bottom lines lie on x + width and y + height, one pixel beyond what FillRect
// covers: with x = 0, width = 10 and thin lines, the right line is in column 10 while FillRect
// ends with column 9.
void SpriteGraphics::DrawRect(const BaseRectangle<int>& rect)
{
    DrawRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.x + rect.width),
             static_cast<float>(rect.y + rect.height));
}

void SpriteGraphics::FillRect(float left, float top, float right, float bottom)
{
    SetDrawTextures(nullptr, nullptr);
    FillRectangle(left, top, right, bottom, kDefaultQuadTexCoords);
}

void SpriteGraphics::FillRect(const BaseRectangle<int>& rect)
{
    FillRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.x + rect.width),
             static_cast<float>(rect.y + rect.height));
}

// The box given is for the whole untrimmed image; it is first narrowed to the part the texture
// holds. Swapped coordinates mirror the image.
void SpriteGraphics::DrawImage(const std::shared_ptr<TextureImage>& image, float x0, float y0, float x1, float y1)
{
    if (!image)
        return;
    SetDrawTextures(image->texture.get(), nullptr);
    const BaseRectangle<int>& trim = image->trimRect;
    // The margins cut away from the source image, in the image's logical units.
    const float left = static_cast<float>(trim.x);
    const float right = static_cast<float>(image->width - trim.x - trim.width);
    const float top = static_cast<float>(trim.y);
    const float bottom = static_cast<float>(image->height - trim.y - trim.height);
    // The margins move inwards from whichever side x0 is on. With width 64, trim.x 4 and
    // trim.width 50 they are 4 and 10: a box from 100 to 164 becomes 104 to 154, and the mirrored
    // box from 164 to 100 becomes 160 to 110. Both are 50 wide.
    if (x0 <= x1)
    {
        x0 += left;
        x1 -= right;
    }
    else
    {
        x0 -= left;
        x1 += right;
    }
    if (y0 <= y1)
    {
        y0 += top;
        y1 -= bottom;
    }
    else
    {
        y0 -= top;
        y1 += bottom;
    }
    const float u0 = image->textureBox[0];
    const float v0 = image->textureBox[1];
    const float u1 = image->textureBox[2];
    const float v1 = image->textureBox[3];
    const Attribute& current = Current();
    // A ring or frame draws only the pieces where it shows: what a clear texel blends in under
    // these modes is nothing, and a software renderer pays for every pixel of the whole quad.
    const bool clearDrawsNothing = (current.blending == kBlendAlpha || current.blending == kBlendAlphaAdd ||
                                    current.blending == kBlendAdd || current.blending == kBlendPremultipliedAlpha) &&
                                   image->texture && (image->texture->GetBlending() == ::m3g::Texture2D::FUNC_MODULATE ||
                                                      image->texture->GetBlending() == ::m3g::Texture2D::FUNC_REPLACE);
    // A colour array rules the pieces out because its four colours would start afresh in every
    // piece instead of spanning the image. Depth writing rules them out because clear texels would
    // write depth too.
    if (!image->shownPieces.empty() && clearDrawsNothing && !current.useColorArray && !current.depthWriteEnable)
    {
        // Pieces are given as fractions of the trimmed box. The same fraction is used for position
        // and texture, so a piece shows the texels it would have in the whole quad: 0.25 between
        // 104 and 154 is 116.5. It also works when the ends are swapped.
        const auto along = [](float from, float to, float f) { return from + (to - from) * f; };
        for (const TextureImage::Piece& piece : image->shownPieces)
        {
            const float pu0 = along(u0, u1, piece.x0), pu1 = along(u0, u1, piece.x1);
            const float pv0 = along(v0, v1, piece.y0), pv1 = along(v0, v1, piece.y1);
            const float texCoords[8] = {pu0, pv0, pu0, pv1, pu1, pv1, pu1, pv0};
            FillRectangle(along(x0, x1, piece.x0), along(y0, y1, piece.y0), along(x0, x1, piece.x1),
                          along(y0, y1, piece.y1), texCoords);
        }
        return;
    }
    const float texCoords[8] = {u0, v0, u0, v1, u1, v1, u1, v0};
    FillRectangle(x0, y0, x1, y1, texCoords);
}

// Uses the untrimmed size, so the visible part lands at x + trim.x and images trimmed differently
// still line up.
void SpriteGraphics::DrawImage(const std::shared_ptr<TextureImage>& image, float x, float y)
{
    if (!image)
        return;
    DrawImage(image, x, y, x + static_cast<float>(image->width), y + static_cast<float>(image->height));
}

void SpriteGraphics::DrawTexture(float x0, float y0, float x1, float y1, ::m3g::Texture2D* texture)
{
    SetDrawTextures(texture, nullptr);
    // v runs upwards: v = 1 is the top edge.
    const float texCoords[8] = {0, 1, 0, 0, 1, 0, 1, 1};
    FillRectangle(x0, y0, x1, y1, texCoords);
}

void SpriteGraphics::DrawTextureRegion(float x0, float y0, float x1, float y1, ::m3g::Texture2D* texture, float u0,
                                       float v0, float u1, float v1)
{
    DrawTextureRegion(x0, y0, x1, y1, texture, nullptr, u0, v0, u1, v1);
}

void SpriteGraphics::DrawTextureRegion(float x0, float y0, float x1, float y1, ::m3g::Texture2D* texture0,
                                       ::m3g::Texture2D* texture1, float u0, float v0, float u1, float v1)
{
    SetDrawTextures(texture0, texture1);
    // Here v1 belongs to the y0 edge, the reverse of DrawImage, whose textureBox has its first v
    // there. The range 0, 0, 1, 1 gives the same coordinates as DrawTexture.
    const float texCoords[8] = {u0, v1, u0, v0, u1, v0, u1, v1};
    FillRectangle(x0, y0, x1, y1, texCoords);
}

const korvstl::vector<Glyph*>& SpriteGraphics::GetGlyphs(const String& text)
{
    if (!Current().font)
    {
        m_GlyphList.clear();
        return m_GlyphList;
    }
    const std::shared_ptr<IFont> font = Current().font; // kept alive through the call
    return GetGlyphs(text, *font);
}

// The result is the member list itself, which the next call of either overload overwrites; use it
// before asking for other glyphs.
const korvstl::vector<Glyph*>& SpriteGraphics::GetGlyphs(const String& text, const IFont& font)
{
    m_GlyphList.clear();
    m_GlyphList.reserve(text.size());
    m_GlyphBuffer->GetGlyphs(font, text, m_GlyphList);
    return m_GlyphList;
}

// Checks shared by both DrawString methods; an empty pointer means there is nothing to draw. The
// returned pointer keeps the font alive while the string is drawn.
std::shared_ptr<IFont> SpriteGraphics::PrepareString()
{
    const Attribute& current = Current();
    if (!current.font)
    {
        if (s_SpriteWarn.enabled)
            s_SpriteWarn.stream << "string drawn without a font; nothing drawn\n";
        return {};
    }
    // Tested with the font's blending and not the record's, because DrawString switches to the
    // font's before it draws.
    if (IsInvisible(current.font->GetBlending(), current.color))
        return {};
    return current.font;
}

// Draws one glyph relative to the pen and moves the pen on. A glyph with empty bounds is skipped
// by FillQuad, yet its advance still counts.
void SpriteGraphics::GlyphRenderer::operator()(const Glyph* glyph)
{
    graphics.SetDrawTextures(glyph->texture.get(), nullptr);
    const float x0 = penX + static_cast<float>(glyph->bounds.x);
    const float y0 = penY + static_cast<float>(glyph->bounds.y);
    const float x1 = x0 + static_cast<float>(glyph->bounds.width);
    const float y1 = y0 + static_cast<float>(glyph->bounds.height);
    const float texCoords[8] = {glyph->texLeft,  glyph->texTop,    glyph->texLeft,  glyph->texBottom,
                                glyph->texRight, glyph->texBottom, glyph->texRight, glyph->texTop};
    graphics.FillRectangle(x0, y0, x1, y1, texCoords);
    penX += glyph->advance;
}

// Every line gets a fresh glyph renderer, so it is aligned by its own width, and penY moves down
// even after a line without glyphs. The current record must hold a font.
template <class Line>
void SpriteGraphics::LineRenderer::operator()(const Line& line)
{
    GlyphRenderer glyphs{graphics, alignment.GetX(line.lineWidth, rect), penY};
    for (const Glyph* glyph : line.glyphs)
        glyphs(glyph);
    penY += graphics.GetAppearance().font->GetLineHeight();
}

void SpriteGraphics::DrawString(const String& text, float x, float y, const TextAlignment& alignment)
{
    const std::shared_ptr<IFont> font = PrepareString();
    if (!font)
        return;
    const korvstl::vector<Glyph*>& glyphs = GetGlyphs(text, *font);
    // The full width is measured before the first glyph is drawn, since the alignment needs it to
    // find where the pen starts.
    GlyphRenderer renderer{*this, alignment.GetX(TextLayout::GetGlyphsWidth(glyphs), x), alignment.GetY(*font, y)};
    // The glyphs change blending and textures, and the push keeps both changes away from the
    // caller's record. Font, colour and clip are copied along with it and still apply.
    PushAppearance();
    SetBlending(font->GetBlending());
    for (const Glyph* glyph : glyphs)
        renderer(glyph);
    PopAppearance();
}

void SpriteGraphics::DrawString(const String& text, const BaseRectangle<int>& rect, const TextAlignment& alignment)
{
    const std::shared_ptr<IFont> font = PrepareString();
    if (!font)
        return;
    // The layout comes first because the vertical alignment depends on the number of lines.
    const TextLayout layout(GetGlyphs(text, *font), static_cast<float>(rect.width));
    LineRenderer renderer{*this, rect, alignment.GetY(*font, static_cast<int>(layout.lines.size()), rect), alignment};
    PushAppearance();
    SetBlending(font->GetBlending());
    for (const TextLayout::Line& line : layout.lines)
        renderer(line);
    PopAppearance();
}

} // namespace zo
