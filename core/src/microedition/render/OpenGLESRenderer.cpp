/*
 * Draws vertex and index buffers through OpenGL ES, with a model-view stack and the state that an
 * appearance asks for. Bind selects a target and resets the cached state, each Render goes through
 * PerformRender, and Release ends the pass. The m_Last and m_Bound members mirror what GL was last
 * told, so code that changes such GL state elsewhere must reset the matching member. Records of
 * buffer objects form a linked list guarded by m_ResidentLock; a record that dies only queues its
 * GL name, and a later draw deletes it.
 */
#include "microedition/render/OpenGLESRenderer.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/render/OpenGLESManager.h"
#include "microedition/render/RendererAPI.h"
#include "zo/debug/DebugMenu.h"
#include "zo/gles/GLES.h"
#include "microedition/render/RendererLog.h"
#include "zo/m3g/FrameBufferGLES.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace m3g {

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector3;

namespace {

// Marks a cache slot in which nothing has been applied yet: distinct from null, which is a
// state of its own (no fog, the default compositing mode, ...).
const void* const kNothingApplied = reinterpret_cast<const void*>(intptr_t(-1));

// The static_cast is valid only because the class id was checked first. Null comes back for a null
// appearance and for any other class, and callers then use their defaults.
const Appearance* AppearanceOf(const AppearanceBase* appearance)
{
    if (appearance && appearance->GetM3GUniqueClassID() == classid::APPEARANCE)
        return static_cast<const Appearance*>(appearance);
    return nullptr;
}

GLenum ArrayType(int type)
{
    switch (type)
    {
    case VertexArray::BYTE: return GL_BYTE;
    case VertexArray::SHORT: return GL_SHORT;
    case VertexArray::FIXED: return GL_FIXED;
    default: return GL_FLOAT;
    }
}

// Colours are unsigned where positions and normals are signed: a byte of 0xFF must reach GL as
// 255, full intensity, and not as -1.
GLenum ColorArrayType(int type)
{
    switch (type)
    {
    case VertexArray::BYTE: return GL_UNSIGNED_BYTE;
    case VertexArray::SHORT: return GL_UNSIGNED_SHORT;
    case VertexArray::FIXED: return GL_FIXED;
    default: return GL_FLOAT;
    }
}

// The colour is packed as 0xAARRGGBB and 0.003921569 is about 1/255: 0x80FF0000 keeps red, clears
// green and blue and roughly halves alpha. -1 has all bits set, which is opaque white and would
// change nothing, so it also serves as the value for a missing vertex buffer.
void MultiplyByDefaultColour(const VertexBuffer* vb, float* colour)
{
    const int defaultColor = vb ? vb->GetDefaultColor() : -1;
    if (defaultColor == -1)
        return;
    const auto argb = static_cast<uint32_t>(defaultColor);
    colour[0] *= ((argb >> 16) & 0xFF) * 0.003921569f;
    colour[1] *= ((argb >> 8) & 0xFF) * 0.003921569f;
    colour[2] *= (argb & 0xFF) * 0.003921569f;
    colour[3] *= ((argb >> 24) & 0xFF) * 0.003921569f;
}

} // namespace

OpenGLESRenderer::OpenGLESRenderer()
    : m_LastFog(kNothingApplied), m_LastCompositingMode(kNothingApplied), m_LastPolygonMode(kNothingApplied)
{
    for (Matrix4& m : m_ModelViewStack)
        m = Matrix4::identity();
    for (const void*& bound : m_BoundTextures)
        bound = kNothingApplied;
    m_DefaultAppearance = new Appearance();
    m_API.reset(RendererAPI::Create(this));
    // The menu keeps this pointer and the address of m_UseBufferObjects, so the destructor has to
    // remove both entries.
    zo::debug::DebugMenu::Add(kDebugDumpTextureNamesPath, [this] { DumpTextureNames(); });
    zo::debug::DebugMenu::Add(kDebugBufferObjectsPath, &m_UseBufferObjects);
}

// The order matters. The menu entries go first because they point into this object, and the buffer
// flush comes before m_API.reset() because it calls m_API. What remains is to detach the texture
// records, which can outlive the renderer and must not keep pointing at it.
OpenGLESRenderer::~OpenGLESRenderer()
{
    zo::debug::DebugMenu::Remove(kDebugDumpTextureNamesPath);
    zo::debug::DebugMenu::Remove(kDebugBufferObjectsPath);
    FlushDeletedBuffers();
    ForgetResidentBuffers();
    // Names queued since the last draw belong to this context; deleting them later, in
    // another context, could take textures that reuse the names there.
    midp::OpenGLESManager::flushDeletedTextures();
    m_API.reset();
    // Locked only at this point: FlushDeletedBuffers and ForgetResidentBuffers take the same mutex
    // themselves, and a std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> lock(m_ResidentLock);
    for (Image2DPlatformData* data = m_ResidentTextures; data;)
    {
        Image2DPlatformData* next = data->m_Next;
        data->m_Renderer = nullptr;
        data->m_Previous = data->m_Next = nullptr;
        // The name dies with this context: a later renderer, in another context, uploads the
        // image afresh instead of binding a name that is empty or someone else's there.
        data->m_TextureName = 0;
        data->m_MagFilter = data->m_MinFilter = data->m_WrapS = data->m_WrapT = 0;
        data->m_SizeEstimate = 0;
        data = next;
    }
    m_ResidentTextures = nullptr;
}

void OpenGLESRenderer::SetDefaultTarget(unsigned int framebufferName, int width, int height)
{
    m_DefaultFramebuffer = framebufferName;
    m_DefaultWidth = width;
    m_DefaultHeight = height;
}

// The orientation matrix stands on the left, so it acts on the result of the projection. The view
// becomes the bottom stack entry, and pushes left over from before, refused ones included, are
// forgotten.
void OpenGLESRenderer::SetProjectionAndViewTransform(const Matrix4& projection, const Matrix4& view)
{
    m_API->SetProjection(m_OrientationMatrix * projection);
    m_ModelViewTop = 0;
    m_ModelViewOverflow = 0;
    m_ModelViewStack[0] = view;
}

// The new entry is parent * transform, so a vertex goes through the new transform first and then
// through those already on the stack. The counter of refused pushes also limits the warning to the
// first refusal in a row.
void OpenGLESRenderer::PushModelTransform(const Matrix4& transform)
{
    if (m_ModelViewTop + 1 >= kModelViewStackSize)
    {
        // Deeper nesting than any draw needs: refuse it rather than write past the stack.
        if (m_ModelViewOverflow++ == 0 && g_RendererWarn.enabled)
            g_RendererWarn.stream << "model-view stack full (" << kModelViewStackSize << " entries); push refused\n";
        return;
    }
    m_ModelViewStack[m_ModelViewTop + 1] = m_ModelViewStack[m_ModelViewTop] * transform;
    ++m_ModelViewTop;
}

// Unlike PushModelTransform, this ignores the entry below, so the transform must already contain
// the view. The entry below stays in place and is current again after the pop.
void OpenGLESRenderer::PushAndReplaceModelTransform(const Matrix4& transform)
{
    if (m_ModelViewTop + 1 >= kModelViewStackSize)
    {
        if (m_ModelViewOverflow++ == 0 && g_RendererWarn.enabled)
            g_RendererWarn.stream << "model-view stack full (" << kModelViewStackSize << " entries); push refused\n";
        return;
    }
    m_ModelViewStack[++m_ModelViewTop] = transform;
}

void OpenGLESRenderer::PopModelTransform()
{
    // Refused pushes are undone first: after two of them, the next two pops only lower the counter
    // and the third removes a real entry. Without the counter those pops would take away
    // transforms that enclosing callers still use. Entry 0, the view, is not popped.
    if (m_ModelViewOverflow > 0)
        --m_ModelViewOverflow;
    else if (m_ModelViewTop > 0)
        --m_ModelViewTop;
}

void OpenGLESRenderer::SetViewport(int x, int y, int width, int height)
{
    zo::gles::Viewport(x, y, width, height);
}

void OpenGLESRenderer::GetViewport(int& x, int& y, int& width, int& height)
{
    // The values are read back from GL, since both SetViewport and SetFrameBuffer change them. The
    // zeros are what the caller gets if the query writes nothing.
    GLint viewport[4] = {0, 0, 0, 0};
    zo::gles::GetIntegerv(GL_VIEWPORT, viewport);
    x = viewport[0];
    y = viewport[1];
    width = viewport[2];
    height = viewport[3];
}

// A null background clears colour and depth, using the fog colour or, without fog, opaque red. A
// background with both clears switched off returns before any GL state is touched.
void OpenGLESRenderer::Clear(const Background* background)
{
    GLbitfield bits = 0;
    auto setClearColour = [](uint32_t argb) {
        zo::gles::ClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                             ((argb >> 24) & 0xFF) / 255.0f);
    };
    if (background)
    {
        if (background->IsColorClearEnabled())
        {
            // The fog colour wins over the background's own, so that fully fogged geometry matches
            // the empty space behind it.
            setClearColour(static_cast<uint32_t>(m_Fog ? m_Fog->GetColor() : background->GetColor()));
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (background->IsDepthClearEnabled())
            bits |= GL_DEPTH_BUFFER_BIT;
        if (bits == 0)
            return;
    }
    else
    {
        if (m_Fog)
            setClearColour(static_cast<uint32_t>(m_Fog->GetColor()));
        else
            zo::gles::ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    }
    // glClear obeys the write masks: if the last draw had switched depth or colour writes off, the
    // old contents would survive the clear.
    zo::gles::DepthMask(GL_TRUE);
    zo::gles::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The compositing state cached for the last appearance no longer matches the masks.
    m_LastCompositingMode = kNothingApplied;
    // This has to go too: PerformRender skips ActivateAppearance for an unchanged appearance, and
    // the reset compositing slot would then not be looked at.
    m_LastAppearance = nullptr;
    zo::gles::Clear(bits);
}

void OpenGLESRenderer::SetFrameBuffer(const std::shared_ptr<zo::m3g::IFrameBuffer>& frameBuffer)
{
    // The cast gives null both for an empty pointer and for another kind of frame buffer; either
    // one selects the default target.
    auto* gl = dynamic_cast<zo::m3g::FrameBufferGLES*>(frameBuffer.get());
    if (gl)
    {
        zo::gles::BindFramebuffer(GL_FRAMEBUFFER_OES, gl->GetName());
        zo::gles::Viewport(0, 0, frameBuffer->GetViewportWidth(), frameBuffer->GetViewportHeight());
    }
    else
    {
        zo::gles::BindFramebuffer(GL_FRAMEBUFFER_OES, m_DefaultFramebuffer);
        zo::gles::Viewport(0, 0, m_DefaultWidth, m_DefaultHeight);
    }
    if (m_TextureUnits == 0)
    {
        // The limit is clamped because unit numbers index arrays of kMaxTextureUnits entries. It
        // is kept once it is above 0; after a result of 0 the next call asks again.
        m_TextureUnits = std::clamp<int>(RendererAPI::QueryTextureUnitLimit(), 0, kMaxTextureUnits);
    }
}

// The marker decides what the slots claim to hold. Bind passes kNothingApplied, which equals
// neither a texture nor null, while ClearAppearanceCache passes null.
void OpenGLESRenderer::ForgetUnitState(const void* boundMarker)
{
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
    {
        m_BoundTextures[unit] = boundMarker;
        m_UnitAppearances[unit] = nullptr;
    }
}

// Starts a pass without relying on earlier GL state: every cached slot is reset, and the basic
// cull and depth state is then set outright. The first draw therefore applies its compositing
// mode, polygon mode and fog even where they are null.
void OpenGLESRenderer::Bind(const std::shared_ptr<zo::m3g::IFrameBuffer>& frameBuffer)
{
    m_FrameBuffer = frameBuffer;
    SetFrameBuffer(frameBuffer);

    m_LastFog = m_LastCompositingMode = m_LastPolygonMode = kNothingApplied;
    m_LastAppearance = nullptr;
    m_LastVertexBuffer = nullptr;
    ForgetUnitState(kNothingApplied);
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        m_TexCoordEnabled[unit] = m_UnitEnabled[unit] = false;
    // These point into the last skinned draw's data, which need not exist any more.
    m_SkinIndices = m_SkinWeights = nullptr;
    m_BoneTransforms = nullptr;

    zo::gles::Enable(GL_CULL_FACE);
    zo::gles::CullFace(GL_BACK);
    zo::gles::FrontFace(GL_CCW);
    zo::gles::Enable(GL_DEPTH_TEST);
    zo::gles::DepthMask(GL_TRUE);
    m_API->Begin();
    // ~0u stands for an unknown binding. It differs from any name a draw asks for, 0 included, so
    // the next BindElementBuffer call does reach GL.
    m_BoundElementBuffer = ~0u;
}

// Ends the pass begun by Bind, with End matching its Begin. The reference to the frame buffer is
// dropped, but GL's own frame buffer binding stays as it is.
void OpenGLESRenderer::Release()
{
    m_FrameBuffer.reset();
    for (int unit = 0; unit < m_TextureUnits; ++unit)
    {
        m_API->DisableTextureUnit(unit);
        m_UnitEnabled[unit] = false;
    }
    m_API->End();
    // Whoever draws next with client arrays finds no buffer object bound.
    m_API->BindArrayBuffer(0);
    BindElementBuffer(0);
}

const std::shared_ptr<zo::m3g::IFrameBuffer>& OpenGLESRenderer::GetFrameBuffer() const
{
    return m_FrameBuffer;
}

void OpenGLESRenderer::SetFog(Fog* fog)
{
    m_Fog = fog;
}

void OpenGLESRenderer::Render(const VertexBuffer* vertexBuffer, const IndexBuffer* indexBuffer,
                              const AppearanceBase* appearance, float alphaFactor, const MeshExtensions* extensions)
{
    // The flag outlasts a draw, so the plain overload has to clear what the skinned one set.
    m_Skinning = false;
    PerformRender(vertexBuffer, indexBuffer, appearance, alphaFactor, extensions);
}

// The two unnamed arrays are ignored: skin indices and weights come from the vertex buffer. The
// bone transforms are kept by address, not copied, so the vector must live until the draw is done.
void OpenGLESRenderer::Render(const VertexBuffer* vertexBuffer, const VertexArray*, const VertexArray*,
                              const std::vector<Transform>& boneTransforms, const IndexBuffer* indexBuffer,
                              const AppearanceBase* appearance, float alphaFactor, const MeshExtensions* extensions)
{
    m_SkinIndices = vertexBuffer ? vertexBuffer->GetSkinIndices() : nullptr;
    m_SkinWeights = vertexBuffer ? vertexBuffer->GetSkinWeights() : nullptr;
    m_BoneTransforms = &boneTransforms;
    m_AdditionalSlotsUsed = 0;
    m_Skinning = true;
    PerformRender(vertexBuffer, indexBuffer, appearance, alphaFactor, extensions);
}

// The order of steps counts. ActivateVertexBuffer runs before ActivateTextures because it raises
// m_VertexBufferChanged, which is lowered again at the end of the draw. BindProgram comes after
// fog, textures and colour have been handed to m_API, and directly before the draw call. A missing
// vertex or index buffer makes the whole call do nothing.
void OpenGLESRenderer::PerformRender(const VertexBuffer* vb, const IndexBuffer* ib, const AppearanceBase* appearance,
                                     float alphaFactor, const MeshExtensions* extensions)
{
    if (!vb || !ib)
        return;
    // A relaxed read is enough: if another thread has just set the flag, a later draw sees it, and
    // the list of names has its own lock.
    if (m_HaveDeletedBuffers.load(std::memory_order_relaxed))
        FlushDeletedBuffers();
    UploadTransformMatrix(vb);
    ActivateVertexBuffer(vb, ib->GetIndexRanges());
    if (!appearance)
        appearance = m_DefaultAppearance.get();
    if (appearance != m_LastAppearance)
    {
        ActivateAppearance(appearance);
        m_LastAppearance = appearance;
    }
    // This stands outside the appearance check because the result also depends on the vertex
    // buffer and the matrix: two draws with the same appearance can differ in whether they need
    // fog.
    ActivateFog(vb, FogOf(appearance));
    ActivateTextures(appearance, vb);
    ModulateColours(vb, appearance, extensions, alphaFactor);
    m_API->BindProgram();
    RenderIndexBuffer(ib, vb);
    midp::OpenGLESManager::flushDeletedTextures();
    if (vb->m_NormalsEnabled && vb->GetNormals())
        m_API->DisableNormalArray();
    m_VertexBufferChanged = false;
}

void OpenGLESRenderer::UploadTransformMatrix(const VertexBuffer* vb)
{
    // The position scale and bias go into the matrix handed to GL, not into the stack entry:
    // a draw that pushed nothing must not leave its scale on the view for the next one.
    Matrix4 modelView = m_ModelViewStack[m_ModelViewTop];
    if (!m_Skinning)
    {
        // A vertex is scaled first, then moved by the bias, then transformed: with scale 0.5 and
        // bias 10, a stored 4 becomes 12. Skinned draws hand over the stack entry unchanged.
        const float scale = vb->GetPositionScale();
        const float* bias = vb->GetPositionBias();
        modelView = modelView * Matrix4::translation(Vector3(bias[0], bias[1], bias[2])) *
                    Matrix4::scale(Vector3(scale, scale, scale));
    }
    m_API->SetModelView(modelView);
}

void OpenGLESRenderer::ActivateVertexBuffer(const VertexBuffer* vb, const std::vector<IndexBuffer::IndexRange>& ranges)
{
    // The arrays stay set between draws, so they are set again only for another vertex buffer or
    // when a buffer object no longer matches its array.
    const bool changed = vb != m_LastVertexBuffer || HasStaleBuffer(vb);
    if (m_Skinning)
    {
        // Skinning runs for every draw, even with an unchanged vertex buffer, since the bones may
        // have moved.
        SkinVertexBuffer(vb, ranges);
    }
    else if (changed)
    {
        if (const VertexArray* positions = vb->GetPositions(nullptr))
        {
            // ArraySource has to run before SetPositionArray because it also tells m_API which
            // buffer the pointer belongs to. As an argument of the same call it would be evaluated
            // in no fixed order with the others, which is why it gets a statement of its own.
            const void* source = ArraySource(positions);
            m_API->SetPositionArray(positions->GetComponentCount(), ArrayType(positions->GetComponentType()),
                                    positions->GetByteStride(), source);
        }
    }
    if (changed && vb->m_NormalsEnabled)
    {
        const VertexArray* normals = vb->GetNormals();
        if (!normals)
            m_API->DisableNormalArray();
        else if (m_Skinning && normals->m_SkinningKind != VertexArray::SKIN_NONE)
        {
            static const float kIdentity[4] = {1.0f, 0.0f, 0.0f, 0.0f};
            const float* data = SkinAdditionalVertexArray(vb, normals, kIdentity);
            // Skinned normals are tightly packed floats: 3 components give a stride of 12 bytes,
            // whatever the stride of the source array.
            m_API->SetNormalArray(GL_FLOAT, normals->GetComponentCount() * 4, data);
        }
        else
        {
            const void* source = ArraySource(normals);
            m_API->SetNormalArray(ArrayType(normals->GetComponentType()), normals->GetByteStride(), source);
        }
    }
    if (changed)
    {
        m_VertexBufferChanged = true;
        if (const VertexArray* colors = vb->GetColors())
        {
            const void* source = ArraySource(colors);
            m_API->SetColorArray(colors->GetComponentCount(), ColorArrayType(colors->GetComponentType()),
                                 colors->GetByteStride(), source);
        }
        else
            m_API->DisableColorArray();
    }
    m_LastVertexBuffer = vb;
}

void OpenGLESRenderer::ModulateColours(const VertexBuffer* vb, const AppearanceBase* appearance,
                                       const MeshExtensions* extensions, float alphaFactor)
{
    float colour[4] = {1.0f, 1.0f, 1.0f, alphaFactor};
    if (const Appearance* a = AppearanceOf(appearance))
    {
        a->GetColor(colour);
        // If GetColor gives an alpha of 0.8, a gain of 0.5 and an alphaFactor of 0.5 bring it to
        // 0.2. Mesh extensions and the default colour are multiplied in afterwards.
        colour[3] = colour[3] * a->GetAlphaGain() * alphaFactor;
    }
    if (extensions)
        for (int c = 0; c < 4; ++c)
            colour[c] *= extensions->m_Color[c];
    MultiplyByDefaultColour(vb, colour);
    m_API->SetColor(colour);
}

// Modes are compared by pointer, so two appearances that share a mode object cost no GL calls when
// drawn in turn. A mode whose contents change is applied again only after its slot has been reset.
void OpenGLESRenderer::ActivateAppearance(const AppearanceBase* appearance)
{
    const CompositingMode* compositing = appearance->GetCompositingMode();
    if (compositing != m_LastCompositingMode)
    {
        ActivateCompositingMode(compositing);
        m_LastCompositingMode = compositing;
    }
    const PolygonMode* polygon = appearance->GetPolygonMode();
    if (polygon != m_LastPolygonMode)
    {
        ActivatePolygonMode(polygon);
        m_LastPolygonMode = polygon;
    }
    const Appearance* full = AppearanceOf(appearance);
    const Fog* fog = FogOf(appearance);
    // Becomes true only if unit 0 has an image that allows mipmaps and the draw has a fog whose
    // mode is not -1.
    bool flag = false;
    if (full && full->GetTexture(0) && full->GetTexture(0)->GetImage())
        flag = (full->GetTexture(0)->GetImage()->GetFormat() & Image2D::NO_MIPMAPS) == 0 && fog &&
               fog->GetMode() != -1;
    // The constant shifts every draw towards sharper mipmap levels: an appearance bias of 0.5
    // gives -1.5, and no Appearance gives -2.
    m_API->SetLODBias((full ? full->m_LODBias : 0.0f) - 2.0f, flag);
}

// The appearance's own fog goes before the one from SetFog; null means that neither is there.
const Fog* OpenGLESRenderer::FogOf(const AppearanceBase* appearance) const
{
    const Appearance* full = AppearanceOf(appearance);
    return full && full->GetFog() ? full->GetFog() : m_Fog.get();
}

void OpenGLESRenderer::ActivateFog(const VertexBuffer* vb, const Fog* fog)
{
    // Linear fog leaves everything nearer than its start as it is: a draw that lies wholly
    // before the start looks the same without fog, and is then drawn without it, which
    // spares every one of its pixels the fog's blend.
    if (fog && vb && fog->GetMode() == Fog::LINEAR && !m_Skinning && LiesWhollyNearerThan(vb, fog->GetNearDistance()))
        fog = nullptr;
    // If the distance test has dropped the fog, null is stored here, so a run of near draws
    // switches it off once and the next distant draw switches it on again.
    if (fog != m_LastFog)
    {
        m_API->SetFog(fog);
        m_LastFog = fog;
    }
}

// False means "not nearer" or "cannot tell", and the fog then stays on, which is correct in both
// cases. That is the answer for missing positions, for positions without a bounding sphere and for
// a start distance of 0 or less.
bool OpenGLESRenderer::LiesWhollyNearerThan(const VertexBuffer* vb, float distance) const
{
    const VertexArray* positions = vb->GetPositions(nullptr);
    float centre[3];
    float radius = 0.0f;
    if (distance <= 0.0f || !positions || !positions->GetBoundingSphere(centre, radius))
        return false;
    // The sphere in eye space: the draw's model view with the positions' scale and bias. A
    // distance from the eye is never more than the centre's plus the radius stretched by the
    // transform's largest axis, whether the fog measures depth or the distance itself.
    const Matrix4& modelView = m_ModelViewStack[m_ModelViewTop];
    const float scale = vb->GetPositionScale();
    const float* bias = vb->GetPositionBias();
    const Vector3 local(centre[0] * scale + bias[0], centre[1] * scale + bias[1], centre[2] * scale + bias[2]);
    const Vectormath::Aos::Vector4 eye = modelView * Vectormath::Aos::Point3(local);
    float stretch = 0.0f;
    // Each of the first three columns is the image of one axis, so its length tells how much the
    // transform stretches that axis.
    for (int axis = 0; axis < 3; ++axis)
        stretch = std::max(stretch, static_cast<float>(Vectormath::Aos::length(modelView.getCol(axis).getXYZ())));
    // For a centre 50 from the eye, radius 10, scale 0.5 and stretch 2 the reach is 50 + 10 * 0.5
    // * 2 = 60: fog that starts at 100 can be dropped, fog that starts at 55 cannot. fabs keeps a
    // mirroring, negative scale from shrinking the sphere, and a result that is not finite keeps
    // the fog.
    const float reach = Vectormath::Aos::length(eye.getXYZ()) + radius * std::fabs(scale) * stretch;
    // A margin for the rounding of the GL's own sums.
    return std::isfinite(reach) && reach < distance * 0.999f;
}

// Each path sets the alpha test, the masks, the depth state, the polygon offset and the blend
// switch, because the mode applied before may have changed any of them. Null stands for an opaque
// draw with depth test and all writes on.
void OpenGLESRenderer::ActivateCompositingMode(const CompositingMode* mode)
{
    if (!mode)
    {
        m_API->DisableAlphaThreshold();
        zo::gles::Disable(GL_POLYGON_OFFSET_FILL);
        zo::gles::Enable(GL_DEPTH_TEST);
        zo::gles::DepthMask(GL_TRUE);
        zo::gles::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        zo::gles::Disable(GL_BLEND);
        return;
    }
    if (mode->GetAlphaThresholdFixed() != 0)
        m_API->SetAlphaThreshold(mode->GetAlphaThreshold());
    else
        m_API->DisableAlphaThreshold();
    const GLboolean colour = mode->IsColorWriteEnabled() ? GL_TRUE : GL_FALSE;
    zo::gles::ColorMask(colour, colour, colour, mode->IsAlphaWriteEnabled() ? GL_TRUE : GL_FALSE);
    const float factor = mode->GetDepthOffsetFactor();
    const float units = mode->GetDepthOffsetUnits();
    // One non-zero value is enough to need the offset. Otherwise it is switched off, so that the
    // previous mode's offset does not carry over.
    if (factor != 0.0f || units != 0.0f)
    {
        zo::gles::PolygonOffset(factor, units);
        zo::gles::Enable(GL_POLYGON_OFFSET_FILL);
    }
    else
    {
        zo::gles::Disable(GL_POLYGON_OFFSET_FILL);
    }
    if (mode->IsDepthTestEnabled())
        zo::gles::Enable(GL_DEPTH_TEST);
    else
        zo::gles::Disable(GL_DEPTH_TEST);
    zo::gles::DepthMask(mode->IsDepthWriteEnabled() ? GL_TRUE : GL_FALSE);

    // GL adds new colour * source and old colour * destination. With value 64 and an alpha of 0.25
    // the result is a quarter of the new colour and three quarters of the old; value 65 keeps all
    // of the old colour and adds the quarter to it.
    GLenum source = 0, destination = 0;
    switch (mode->GetBlending())
    {
    case 64: source = GL_SRC_ALPHA; destination = GL_ONE_MINUS_SRC_ALPHA; break;
    case 65: source = GL_SRC_ALPHA; destination = GL_ONE; break;
    case 66: source = GL_DST_COLOR; destination = GL_ZERO; break;
    case 67: source = GL_DST_COLOR; destination = GL_SRC_COLOR; break;
    case 69: source = GL_ONE; destination = GL_ONE; break;
    case 70: source = GL_ZERO; destination = GL_SRC_ALPHA; break;
    case 71: source = GL_ONE; destination = GL_ONE_MINUS_SRC_ALPHA; break;
    case 80: source = GL_DST_COLOR; destination = GL_ONE_MINUS_SRC_ALPHA; break;
    case 81: source = GL_DST_COLOR; destination = GL_ONE; break;
    case 82: source = GL_SRC_COLOR; destination = GL_ONE_MINUS_SRC_COLOR; break;
    case 83: source = GL_SRC_COLOR; destination = GL_ONE; break;
    case 84: source = GL_ONE_MINUS_DST_COLOR; destination = GL_ONE_MINUS_SRC_COLOR; break;
    case 85: source = GL_ONE; destination = GL_ONE_MINUS_SRC_COLOR; break;
    case 86: source = GL_ONE_MINUS_SRC_ALPHA; destination = GL_SRC_ALPHA; break;
    case 87: source = GL_ONE_MINUS_SRC_ALPHA; destination = GL_ONE; break;
    // A value without a case, such as 68, draws without blending. The return skips the Enable call
    // below.
    default:
        zo::gles::Disable(GL_BLEND);
        return;
    }
    zo::gles::BlendFunc(source, destination);
    zo::gles::Enable(GL_BLEND);
}

// Null gives the same state as Bind: back faces culled, counter-clockwise triangles in front.
void OpenGLESRenderer::ActivatePolygonMode(const PolygonMode* mode)
{
    if (!mode)
    {
        zo::gles::Enable(GL_CULL_FACE);
        zo::gles::CullFace(GL_BACK);
        zo::gles::FrontFace(GL_CCW);
        return;
    }
    switch (mode->GetCulling())
    {
    case PolygonMode::CULL_BACK:
        zo::gles::Enable(GL_CULL_FACE);
        zo::gles::CullFace(GL_BACK);
        break;
    case PolygonMode::CULL_FRONT:
        zo::gles::Enable(GL_CULL_FACE);
        zo::gles::CullFace(GL_FRONT);
        break;
    // Any other culling value draws both sides.
    default:
        zo::gles::Disable(GL_CULL_FACE);
        break;
    }
    // The winding decides which side counts as the front, and so which triangles the culling above
    // removes.
    zo::gles::FrontFace(mode->GetWinding() == PolygonMode::WINDING_CW ? GL_CW : GL_CCW);
}

void OpenGLESRenderer::RenderIndexBuffer(const IndexBuffer* ib, const VertexBuffer* vb)
{
    // A budget of 0 drops the draw, while a negative one passes this test. Statistics count only
    // the calls that are issued.
    if (m_DrawCallBudget == 0)
        return;
    const int type = ib->GetPrimitiveType();
    const bool strips = !ib->GetStripLengths().IsEmpty();
    GLenum mode = GL_POINTS;
    if (type == IndexBuffer::TRIANGLES)
        mode = strips ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
    else if (type == IndexBuffer::LINES)
        mode = strips ? GL_LINE_STRIP : GL_LINES;

    // GL reads the client-side arrays at every index it is given: a draw whose indices or
    // counts run past the arrays is left out instead of reading foreign memory.
    const int vertexCount = vb->GetVertexCount();
    // A negative first index means that the buffer has an index list; otherwise the vertices are
    // taken in sequence, starting at that number.
    const bool explicitIndices = ib->GetFirstIndex() < 0;
    const int indexCount = ib->GetIndexCount();
    const unsigned short* indices = explicitIndices ? ib->GetIndices().Data() : nullptr;
    // From a buffer object the indices are addressed by their byte offset into it.
    bool fromBuffer = false;
    if (explicitIndices)
    {
        const unsigned int buffer = IndexBufferFor(ib);
        // Binding 0 matters as well: while an element buffer is bound, GL takes the index pointer
        // as an offset into it, and a client address would be misread.
        BindElementBuffer(buffer);
        fromBuffer = buffer != 0;
    }
    if (explicitIndices)
    {
        for (const IndexBuffer::IndexRange& range : ib->GetIndexRanges())
        {
            // The sum is formed in 64 bits so that it cannot wrap. With 100 vertices, a range of
            // 20 from vertex 90 ends at 110 and the whole draw is dropped; empty ranges are passed
            // over.
            if (range.m_VertexCount > 0 &&
                (range.m_FirstVertex < 0 || int64_t(range.m_FirstVertex) + range.m_VertexCount > vertexCount))
            {
                // Once per renderer: the same bad buffer comes back every frame.
                if (!m_ReportedBadIndices && g_RendererWarn.enabled)
                    g_RendererWarn.stream << "indices address vertex " << range.m_FirstVertex + range.m_VertexCount - 1
                                  << " of " << vertexCount << "; draw left out\n";
                m_ReportedBadIndices = true;
                return;
            }
        }
    }

    if (!strips)
    {
        // Primitives become indices: 12 triangles need 36, 12 lines need 24 and 12 points need 12.
        int count = ib->GetPrimitiveCount();
        if (type == IndexBuffer::TRIANGLES)
            count *= 3;
        else if (type == IndexBuffer::LINES)
            count *= 2;
        if (count <= 0)
            return;
        if (explicitIndices)
        {
            // The count is cut to the indices that exist. A sequential draw that runs past the
            // vertices is left out whole instead.
            count = std::min(count, indexCount);
            zo::gles::DrawElements(mode, count, GL_UNSIGNED_SHORT, fromBuffer ? nullptr : indices);
        }
        else
        {
            if (int64_t(ib->GetFirstIndex()) + count > vertexCount)
                return;
            zo::gles::DrawArrays(mode, ib->GetFirstIndex(), count);
        }
        m_Statistics.indices += count;
        ++m_Statistics.drawCalls;
        --m_DrawCallBudget;
        return;
    }

    // Strips lie one after another: lengths 4 and 6 start at offsets 0 and 4. From a buffer object
    // the second strip then begins at byte 8, as an index has 2 bytes.
    int offset = explicitIndices ? 0 : ib->GetFirstIndex();
    int issued = 0;
    for (unsigned short length : ib->GetStripLengths())
    {
        const int end = offset + length;
        // The first strip that does not fit ends the loop, while the strips before it stay drawn
        // and counted.
        if ((explicitIndices && end > indexCount) || (!explicitIndices && end > vertexCount))
            break;
        if (explicitIndices)
            zo::gles::DrawElements(mode, length, GL_UNSIGNED_SHORT,
                                   fromBuffer ? reinterpret_cast<const void*>(uintptr_t(offset) * sizeof(unsigned short))
                                              : static_cast<const void*>(indices + offset));
        else
            zo::gles::DrawArrays(mode, offset, length);
        m_Statistics.indices += length;
        ++issued;
        offset = end;
    }
    m_Statistics.drawCalls += issued;
    // One call can issue more strips than the budget has left, for example 5 with 3 remaining, so
    // the result stops at 0. Below 0 it would pass the test at the top and let further draws
    // through.
    if (m_DrawCallBudget > 0)
        m_DrawCallBudget = std::max(0, m_DrawCallBudget - issued);
}

// Draws triangles that were merged beforehand. It goes round PerformRender, so it sets the matrix,
// appearance, fog, textures and colour itself, and it uses the stack entry as it is, without a
// position scale or bias.
void OpenGLESRenderer::RenderVBO(zo::m3g::VBO& vbo, const std::vector<short>& indices, const Appearance* appearance)
{
    if (indices.empty() || vbo.vertices.empty() || m_DrawCallBudget == 0)
        return;
    m_API->SetModelView(m_ModelViewStack[m_ModelViewTop]);
    const AppearanceBase* base = appearance ? static_cast<const AppearanceBase*>(appearance) : m_DefaultAppearance.get();
    if (base != m_LastAppearance)
    {
        ActivateAppearance(base);
        m_LastAppearance = base;
    }
    // The merged vertices change every frame: their reach is not known, so the fog is kept.
    ActivateFog(nullptr, FogOf(base));
    ActivateTextures(base, nullptr);
    vbo.dirty = false;

    // Built anew every frame: read from client memory.
    const auto* bytes = reinterpret_cast<const unsigned char*>(vbo.vertices.data());
    constexpr int kStride = sizeof(zo::m3g::VBO::Vertex);
    // Each vertex holds three position floats at byte 0, four colour bytes at 12 and two texture
    // coordinates at 16.
    m_API->SetPositionArray(3, GL_FLOAT, kStride, bytes);
    m_API->SetColorArray(4, GL_UNSIGNED_BYTE, kStride, bytes + 12);
    m_API->SetTexCoordArray(0, 2, GL_FLOAT, kStride, bytes + 16);
    // The indices are passed as a client address, which GL accepts only while no element buffer is
    // bound.
    BindElementBuffer(0);
    m_TexCoordEnabled[0] = true;
    // The merged coordinates are final: an identity transform.
    static const float kIdentityScaleBias[3] = {1.0f, 0.0f, 0.0f};
    m_API->SetTextureScaleBias(0, kIdentityScaleBias);
    // Colours, alpha and the mesh colour are already in the vertices.
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_API->SetColor(kWhite);
    m_API->BindProgram();
    zo::gles::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    m_Statistics.indices += static_cast<int>(indices.size());
    ++m_Statistics.drawCalls;
    --m_DrawCallBudget;
    midp::OpenGLESManager::flushDeletedTextures();
    // The arrays of the last vertex buffer have been replaced, so the next Render must set its own
    // again, even for the same vertex buffer.
    m_VertexBufferChanged = true;
    m_LastVertexBuffer = nullptr;
}

// Makes the next draw apply its state again, even if it uses the same objects as the last one.
void OpenGLESRenderer::ClearAppearanceCache()
{
    // Null is enough for these two, unlike the slots below: a null appearance is replaced by the
    // default one before the comparison, and a null vertex buffer does not get as far as one.
    m_LastAppearance = nullptr;
    m_LastVertexBuffer = nullptr;
    m_LastFog = m_LastCompositingMode = m_LastPolygonMode = kNothingApplied;
    ForgetUnitState(nullptr);
    m_API->ClearCache();
    m_API->ForgetArrayBufferBinding();
    m_BoundElementBuffer = ~0u;
}

int OpenGLESRenderer::GetMaxSamples()
{
    // The value queried below belongs to this extension, so without it the answer is 0.
    if (!zo::gles::HasExtension("GL_APPLE_framebuffer_multisample"))
        return 0;
    GLint samples = 0;
    zo::gles::GetIntegerv(GL_MAX_SAMPLES_APPLE, &samples);
    return samples;
}

std::shared_ptr<zo::m3g::IFrameBuffer> OpenGLESRenderer::CreateFrameBuffer()
{
    return std::make_shared<zo::m3g::FrameBufferGLES>();
}

std::shared_ptr<zo::m3g::IRenderBuffer> OpenGLESRenderer::CreateColorRenderBuffer(int width, int height, int samples)
{
    GLuint name = 0;
    zo::gles::GenRenderbuffers(1, &name);
    // The storage calls act on the bound renderbuffer, not on a name, so the bind has to come
    // first.
    zo::gles::BindRenderbuffer(GL_RENDERBUFFER_OES, name);
    // Multisampled storage is refused here (with a log line); single-sampled storage keeps
    // the target usable.
    if (samples >= 2)
        zo::gles::RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, samples, GL_RGBA8_OES, width, height);
    zo::gles::RenderbufferStorage(GL_RENDERBUFFER_OES, GL_RGBA8_OES, width, height);
    return std::make_shared<zo::m3g::RenderBufferGLES>(static_cast<int>(name), -1, -1);
}

// The unnamed parameter is ignored: the storage asked for has 16-bit depth in every case.
std::shared_ptr<zo::m3g::IRenderBuffer> OpenGLESRenderer::CreateDepthRenderBuffer(int width, int height, int,
                                                                                  int samples)
{
    GLuint name = 0;
    zo::gles::GenRenderbuffers(1, &name);
    zo::gles::BindRenderbuffer(GL_RENDERBUFFER_OES, name);
    if (samples >= 2)
        zo::gles::RenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, samples, GL_DEPTH_COMPONENT16_OES, width,
                                                      height);
    zo::gles::RenderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, width, height);
    return std::make_shared<zo::m3g::RenderBufferGLES>(static_cast<int>(name), -1, -1);
}

void OpenGLESRenderer::SetUseBufferObjects(bool use)
{
    m_UseBufferObjects = use;
    // The arrays may now have to move between buffer offsets and client addresses, so the next
    // draw must set them again.
    m_LastVertexBuffer = nullptr;
}

// Returns what GL expects as the array pointer: offset 0, written as null, when a buffer object
// holds the data, or else the client address. Callers use the result in the array setter that
// follows, as the buffer was chosen for that one.
const void* OpenGLESRenderer::ArraySource(const VertexArray* array)
{
    const unsigned int buffer = ArrayBufferFor(array);
    m_API->SetArrayBuffer(buffer);
    return buffer != 0 ? nullptr : array->GetData();
}

bool OpenGLESRenderer::HasStaleBuffer(const VertexBuffer* vb) const
{
    // The same vertex buffer as the last draw: its arrays are set already, unless one of those
    // drawn from a buffer object changed since.
    auto stale = [](const VertexArray* array) {
        if (!array)
            return false;
        // Only arrays with a buffer object can be stale. Without one, GL reads client memory at
        // each draw and sees new contents under the same pointer.
        const BufferPlatformData& data = array->GetPlatformData();
        return data.m_BufferName != 0 && data.m_Generation != array->GetGeneration();
    };
    if (stale(vb->GetPositions(nullptr)) || stale(vb->GetColors()) || stale(vb->GetNormals()))
        return true;
    // Texture coordinates are set again only when the vertex buffer changed.
    for (int unit = 0; unit < kMaxTextureUnits; ++unit)
        if (stale(vb->GetTexCoords(unit, nullptr)))
            return true;
    return false;
}

// A result of 0 means that the array is to be read from client memory. That is the answer for
// dynamic arrays, for empty ones and for a stride smaller than one vertex. A buffer object is
// reused for as long as its generation equals the array's.
unsigned int OpenGLESRenderer::ArrayBufferFor(const VertexArray* array)
{
    if (!array || !m_UseBufferObjects || array->IsDynamic())
        return 0;
    BufferPlatformData& data = array->GetPlatformData();
    if (data.m_BufferName != 0 && data.m_Generation == array->GetGeneration())
        return data.m_BufferName;
    const int count = array->GetVertexCount();
    const int vertexBytes = array->GetVertexDataSize();
    if (!array->GetData() || count <= 0 || vertexBytes <= 0 || array->GetByteStride() < vertexBytes)
        return 0;
    // The last vertex ends the range GL may read; a view's stride may hold other arrays' data
    // after it.
    const long size = long(count - 1) * array->GetByteStride() + vertexBytes;
    // For 100 vertices of 12 bytes with a stride of 16 the size is 99 * 16 + 12 = 1596 bytes.
    return UploadBuffer(data, array->GetGeneration(), GL_ARRAY_BUFFER, array->GetData(), size);
}

unsigned int OpenGLESRenderer::IndexBufferFor(const IndexBuffer* ib)
{
    if (!m_UseBufferObjects || ib->GetIndexCount() <= 0)
        return 0;
    BufferPlatformData& data = ib->GetPlatformData();
    if (data.m_BufferName != 0 && data.m_Generation == ib->GetGeneration())
        return data.m_BufferName;
    // Each index takes 2 bytes, so 36 indices upload 72.
    return UploadBuffer(data, ib->GetGeneration(), GL_ELEMENT_ARRAY_BUFFER, ib->GetIndices().Data(),
                        long(ib->GetIndexCount()) * long(sizeof(unsigned short)));
}

// Creates the buffer object at first use, refills it when the contents have changed, and leaves it
// bound to the target. Every 0 returned here sends the caller to client memory.
unsigned int OpenGLESRenderer::UploadBuffer(BufferPlatformData& data, uint32_t generation, GLenum target,
                                            const void* bytes, long size)
{
    // A name has meaning only in its own context, so a record linked to another renderer is not
    // touched. A streamed record stays with client memory.
    if (data.m_Streamed || (data.m_Renderer && data.m_Renderer != this))
        return 0;
    if (data.m_BufferName != 0)
    {
        // Contents that keep changing cost a copy at every change either way: read them from
        // client memory and drop the buffer object.
        if (++data.m_Changes >= kMaxBufferChanges)
        {
            ReleaseBuffer(data);
            data.m_Streamed = true;
            return 0;
        }
    }
    else
    {
        GLuint name = 0;
        zo::gles::GenBuffers(1, &name);
        if (name == 0)
            return 0;
        // The record goes to the front of the list. The lock is needed because
        // DeleteBufferPlatformData may be unlinking a neighbour at the same time.
        std::lock_guard<std::mutex> lock(m_ResidentLock);
        data.m_BufferName = name;
        data.m_Renderer = this;
        data.m_Previous = nullptr;
        data.m_Next = m_ResidentBuffers;
        if (m_ResidentBuffers)
            m_ResidentBuffers->m_Previous = &data;
        m_ResidentBuffers = &data;
    }
    // Both binds go through the cached paths, so the caches still match GL after the upload.
    if (target == GL_ARRAY_BUFFER)
        m_API->BindArrayBuffer(data.m_BufferName);
    else
        BindElementBuffer(data.m_BufferName);
    // BufferData replaces the whole contents, so a new size needs no new name.
    zo::gles::BufferData(target, size, bytes, GL_STATIC_DRAW);
    data.m_Generation = generation;
    return data.m_BufferName;
}

void OpenGLESRenderer::BindElementBuffer(unsigned int buffer)
{
    if (buffer == m_BoundElementBuffer)
        return;
    zo::gles::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    m_BoundElementBuffer = buffer;
}

// Deletes the name at once, so it needs a current context. The record is unlinked under the lock,
// and the GL call follows after the lock is released.
void OpenGLESRenderer::ReleaseBuffer(BufferPlatformData& data)
{
    unsigned int name = 0;
    {
        std::lock_guard<std::mutex> lock(m_ResidentLock);
        name = data.m_BufferName;
        data.m_BufferName = 0;
        UnlinkResident(data);
    }
    if (name == 0)
        return;
    // A deleted name is unbound by GL; the caches must not believe it still is.
    if (m_BoundElementBuffer == name)
        m_BoundElementBuffer = ~0u;
    m_API->ForgetArrayBufferBinding();
    zo::gles::DeleteBuffers(1, &name);
}

// Makes no GL call, so it does not need a current context: the name is queued and
// FlushDeletedBuffers deletes it.
void OpenGLESRenderer::DeleteBufferPlatformData(BufferPlatformData& data)
{
    std::lock_guard<std::mutex> lock(m_ResidentLock);
    if (data.m_BufferName != 0)
    {
        m_DeletedBuffers.push_back(data.m_BufferName);
        // Set under the lock that also guards the list, so a flush cannot clear the flag for a
        // name it has not taken.
        m_HaveDeletedBuffers.store(true, std::memory_order_relaxed);
    }
    data.m_BufferName = 0;
    UnlinkResident(data);
}

// The caller must hold m_ResidentLock. Taking B out of A, B, C joins A and C; for the first record
// the head moves on. A record that is in no list has null links and is not the head, so the list
// stays as it was.
void OpenGLESRenderer::UnlinkResident(BufferPlatformData& data)
{
    if (data.m_Previous)
        data.m_Previous->m_Next = data.m_Next;
    else if (m_ResidentBuffers == &data)
        m_ResidentBuffers = data.m_Next;
    if (data.m_Next)
        data.m_Next->m_Previous = data.m_Previous;
    data.m_Previous = data.m_Next = nullptr;
    data.m_Renderer = nullptr;
}

void OpenGLESRenderer::FlushDeletedBuffers()
{
    std::vector<unsigned int> names;
    {
        std::lock_guard<std::mutex> lock(m_ResidentLock);
        names.swap(m_DeletedBuffers);
        m_HaveDeletedBuffers.store(false, std::memory_order_relaxed);
    }
    if (names.empty() || !zo::gles::HasInterface())
        return;
    // GL may hand out a deleted name again. If the cache still held it, BindElementBuffer would
    // skip the bind for the new buffer.
    for (unsigned int name : names)
        if (m_BoundElementBuffer == name)
            m_BoundElementBuffer = ~0u;
    m_API->ForgetArrayBufferBinding();
    zo::gles::DeleteBuffers(static_cast<GLsizei>(names.size()), names.data());
}

void OpenGLESRenderer::ForgetResidentBuffers()
{
    // The names die with this context: a later renderer, in another context, uploads the
    // contents afresh instead of drawing from a name that is empty or someone else's there.
    std::lock_guard<std::mutex> lock(m_ResidentLock);
    for (BufferPlatformData* data = m_ResidentBuffers; data;)
    {
        // Read before the links are cleared, or the walk would end after one record.
        BufferPlatformData* next = data->m_Next;
        data->m_BufferName = 0;
        data->m_Renderer = nullptr;
        data->m_Previous = data->m_Next = nullptr;
        // The count starts over, so that uploads in this context do not push the contents towards
        // streaming in the next.
        data->m_Changes = 0;
        data = next;
    }
    m_ResidentBuffers = nullptr;
}

// Walks the list under the lock. Records that have gone over to streaming were unlinked by
// ReleaseBuffer and are not counted.
int OpenGLESRenderer::GetResidentBufferCount() const
{
    std::lock_guard<std::mutex> lock(m_ResidentLock);
    int count = 0;
    for (const BufferPlatformData* data = m_ResidentBuffers; data; data = data->m_Next)
        ++count;
    return count;
}

} // namespace m3g
