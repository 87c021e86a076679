/*
 * Turns a scene graph into a list of draws, sorts it and issues it, joining small neighbouring
 * meshes into shared vertex buffers on the way. Rendering a world sets the camera, clears, and
 * walks the nodes recursively, storing a world transform in each child and adding a
 * SortedRenderNode per mesh draw. The sorted list then goes either node by node to
 * RenderRenderNode or through a merge group that collects compatible nodes behind a leader. The
 * list points at meshes and their cached matrices, so it has to be drawn before the graph changes
 * or is walked again. SetCamera must come before the walk, which reads the camera transform,
 * projection and scope it leaves behind.
 */
#include "microedition/render/Renderer.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "microedition/render/RendererLog.h"
#include "zo/Orientation.h"
#include "zo/debug/DebugHUDItem.h"
#include "zo/debug/DebugMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <dlfcn.h>
#include <functional>
#include <string>

namespace m3g {

zo::log::LogBuffer g_RendererInfo(u"m3g::Renderer", &zo::log::info, true, false);
zo::log::LogBuffer g_RendererWarn(u"m3g::Renderer", &zo::log::warn, true, false);

using Vectormath::Aos::Matrix4;
using Vectormath::Aos::Vector4;

namespace {

// The class id is checked before the static_cast; null and other kinds of appearance both give
// null, so callers need a single test.
const Appearance* AsAppearance(const AppearanceBase* appearance)
{
    if (appearance && appearance->GetM3GUniqueClassID() == classid::APPEARANCE)
        return static_cast<const Appearance*>(appearance);
    return nullptr;
}

// Objects of one kind order by when they were made; null is lowest. Addresses would group
// the same states alike, but their order changes from run to run with the heap, and with it
// the order translucent draws blend in.
int CompareIdentity(const Object3D* a, const Object3D* b)
{
    const uint64_t x = a ? a->GetCreationIndex() : 0;
    const uint64_t y = b ? b->GetCreationIndex() : 0;
    // Compared rather than subtracted, since an unsigned difference would wrap for x < y.
    return x < y ? -1 : (x > y ? 1 : 0);
}

const Image2D* ImageOf(const Appearance* appearance, int unit)
{
    const Texture2D* texture = appearance ? appearance->GetTexture(unit) : nullptr;
    return texture ? texture->GetImage() : nullptr;
}

// Clamps first, because converting a float outside 0 to 255 to uint8_t is undefined. The fraction
// is cut, not rounded: 127.5 becomes 127.
uint8_t ToChannel(float value)
{
    if (value < 0.0f)
        return 0;
    return static_cast<uint8_t>(std::min(value, 255.0f));
}

} // namespace

// Keys are tried from strongest to weakest: layer, vertex buffer when both are skinned, opaque
// before blended, appearance state, then the two buffers. Nodes with like state end up next to
// each other, which the merging in RenderRenderNodeList depends on, as it looks at neighbours
// only.
bool SortedRenderNode::operator<(const SortedRenderNode& other) const
{
    if (layer != other.layer)
        return layer < other.layer;
    if (skinned && other.skinned && vertexBuffer != other.vertexBuffer)
        return CompareIdentity(vertexBuffer, other.vertexBuffer) < 0;
    // Separates opaque from blended draws within a layer. Two different blended modes are not
    // ordered here and go on to the appearance keys.
    if (blending != other.blending && (blending == CompositingMode::REPLACE || other.blending == CompositingMode::REPLACE))
        return blending == CompositingMode::REPLACE;
    // Two appearance objects with the same textures, fog and modes leave c at 0 and fall through
    // to the buffers, so their draws can still sit side by side.
    if (appearance != other.appearance)
    {
        const Appearance* a = AsAppearance(appearance);
        const Appearance* b = AsAppearance(other.appearance);
        int c = 0;
        // Opaque draws of one layer group by the images they sample: textures made apart
        // often share one, and the software rasteriser pays for every change of the bound
        // image. Blended draws keep the order of their texture objects, which they blend in.
        if (blending == CompositingMode::REPLACE && other.blending == CompositingMode::REPLACE)
            for (int unit = 0; unit < Appearance::TEXTURE_UNITS && c == 0; ++unit)
                c = CompareIdentity(ImageOf(a, unit), ImageOf(b, unit));
        for (int unit = 0; unit < Appearance::TEXTURE_UNITS && c == 0; ++unit)
            c = CompareIdentity(a ? a->GetTexture(unit) : nullptr, b ? b->GetTexture(unit) : nullptr);
        if (c == 0)
            c = CompareIdentity(a ? a->GetFog() : nullptr, b ? b->GetFog() : nullptr);
        if (c == 0)
            c = CompareIdentity(appearance ? appearance->GetCompositingMode() : nullptr,
                               other.appearance ? other.appearance->GetCompositingMode() : nullptr);
        if (c == 0)
            c = CompareIdentity(appearance ? appearance->GetPolygonMode() : nullptr,
                               other.appearance ? other.appearance->GetPolygonMode() : nullptr);
        if (c != 0)
            return c < 0;
    }
    if (vertexBuffer != other.vertexBuffer)
        return CompareIdentity(vertexBuffer, other.vertexBuffer) < 0;
    return CompareIdentity(indexBuffer, other.indexBuffer) < 0;
}

struct Renderer::StatisticsReadouts
{
    template <class Count>
    using Readout = zo::debug::DebugHUDCount<Count>;

    explicit StatisticsReadouts(const RendererStatistics& statistics)
        : mergedDrawCalls(u"renderer-frame-merged-drawcalls", statistics.mergedDrawCalls, false)
        , mergedBuffers(u"renderer-frame-merged-buffers", statistics.mergedBuffers, false)
        , indices(u"renderer-frame-indices", statistics.indices, false)
        , skinnedVertices(u"renderer-frame-skinned-vertices", statistics.skinnedVertices, false)
        , drawCalls(u"renderer-frame-drawcalls", statistics.drawCalls, false)
        , textureMemory(u"renderer-texture-memory", statistics.textureMemory, false)
        , textureCount(u"renderer-texture-count", statistics.textureCount, false)
    {
    }

    Readout<int> mergedDrawCalls;
    Readout<int> mergedBuffers;
    Readout<int> indices;
    Readout<int> skinnedVertices;
    Readout<int> drawCalls;
    // BindImage changes these two counters without m_ResidentLock, while DeleteImage2DPlatformData
    // changes them under it, so they are atomic.
    Readout<std::atomic<int>> textureMemory;
    Readout<std::atomic<int>> textureCount;
};

Renderer::Renderer()
    : m_OrientationMatrix(Matrix4::identity()), m_StatisticsReadouts(std::make_unique<StatisticsReadouts>(m_Statistics))
{
    // The menu is given the addresses of two members, so the destructor has to remove both entries
    // before the object goes away.
    zo::debug::DebugMenu::Add(kDebugMergeDrawCallsPath, &m_MergeDrawCalls);
    zo::debug::DebugMenu::Add(kDebugMergeMeshPrimitiveLimitPath, &m_MergeMeshPrimitiveLimit, 1, 128);
}

Renderer::~Renderer()
{
    zo::debug::DebugMenu::Remove(kDebugMergeDrawCallsPath);
    zo::debug::DebugMenu::Remove(kDebugMergeMeshPrimitiveLimitPath);
}

void* Renderer::GetRestorableInterface()
{
    return nullptr;
}

// Keeps the orientation and computes its matrix once, at the call. A later change to m_Rotation
// does not reach m_OrientationMatrix until this is called again.
void Renderer::SetOrientation(const std::shared_ptr<zo::Orientation>& orientation)
{
    m_Orientation = orientation;
    if (!orientation)
    {
        m_OrientationMatrix = Matrix4::identity();
        return;
    }
    const float a = static_cast<float>(orientation->m_Rotation) * 3.1415927f / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // The four vectors are columns, so x' = c * x + s * y and y' = -s * x + c * y. At 90 degrees
    // the point (1, 0) moves to (0, -1), a clockwise turn with y pointing up.
    m_OrientationMatrix = Matrix4(Vector4(c, -s, 0.0f, 0.0f), Vector4(s, c, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                                  Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

const std::shared_ptr<zo::Orientation>& Renderer::GetOrientation() const
{
    return m_Orientation;
}

// Takes over the camera's placement, projection and scope as they are now; changes made to the
// camera afterwards show up at the next call. A null transform places the camera at the origin.
void Renderer::SetCamera(Camera* camera, const Transform* transform)
{
    m_Camera.reset(camera);
    if (transform)
    {
        m_CameraTransform.SetMatrix(transform->GetMatrix());
        m_ViewTransform.SetMatrix(transform->GetMatrix());
        // The view transform is the inverse of the camera's placement. The placement itself is
        // kept as well, for GetCamera and PreRender.
        m_ViewTransform.Invert();
    }
    else
    {
        m_CameraTransform.SetIdentity();
        m_ViewTransform.SetIdentity();
    }
    if (camera)
    {
        camera->GetProjection(&m_ProjectionTransform);
        m_Scope = camera->GetScope();
    }
    else
    {
        m_ProjectionTransform.SetIdentity();
        // With no camera the mask has all bits set, so a mesh with any non-zero scope passes.
        m_Scope = -1;
    }
    SetProjectionAndViewTransform(m_ProjectionTransform.GetMatrix(), m_ViewTransform.GetMatrix());
}

Camera* Renderer::GetCamera(Transform* out) const
{
    if (out)
        out->SetMatrix(m_CameraTransform.GetMatrix());
    return m_Camera.get();
}

// Appends to the list without clearing it, using the scope left by the last SetCamera.
void Renderer::CompileRenderableNodeList(const World* world, std::vector<SortedRenderNode>& list)
{
    CompileRenderableNodeList(list, world, nullptr, m_Scope);
}

// Leaves the caller's list sorted. Nodes that compare equal keep the order of the walk.
void Renderer::Render(std::vector<SortedRenderNode>& list)
{
    // A merge sort: it never reads outside the list, whatever the comparison answers, and
    // any order it gives is one an unstable sort could give.
    std::stable_sort(list.begin(), list.end());
    RenderRenderNodeList(list);
}

void Renderer::Render(const World* world)
{
    if (!world)
        return;
    Camera* camera = world->GetActiveCamera();
    // A world with no active camera, or one whose transform to the world cannot be found, draws
    // nothing and is not cleared either.
    if (!camera || !camera->GetTransformTo(world, &m_CameraWorldScratch))
        return;
    SetCamera(camera, &m_CameraWorldScratch);
    Clear(world->GetBackground());
    Render(static_cast<const Node*>(world), nullptr);
}

// The list is a member, so its storage is reused from one call to the next. It is emptied
// afterwards because its entries point into the scene. Nothing called during the walk may start
// another Render on the same renderer, as that would clear the list in use.
void Renderer::Render(const Node* node, const Transform* transform)
{
    m_RenderList.clear();
    CompileRenderableNodeList(m_RenderList, node, transform, m_Scope);
    Render(m_RenderList);
    m_RenderList.clear();
}

// Walks one subtree and appends its draws. transform is the full world transform of constNode, its
// own part included; null means the node is the root, and its own transform is then not applied.
void Renderer::CompileRenderableNodeList(std::vector<SortedRenderNode>& list, const Node* constNode,
                                         const Transform* transform, int scopeMask)
{
    if (!constNode || !constNode->IsRenderingEnabled())
        return;
    // The walk writes the world transforms the nodes cache for skinning and particles.
    Node* node = const_cast<Node*>(constNode);
    // Runs before the node's children and draws are read, so changes it makes to them are seen by
    // this walk.
    node->PreRender(&m_CameraTransform, &m_ProjectionTransform);

    if (auto* group = dynamic_cast<Group*>(node))
    {
        for (int i = 0; i < group->GetChildCount(); ++i)
        {
            Node* child = group->GetChild(i);
            if (!child || !child->IsRenderingEnabled())
                continue;
            // Written in place in the child, because list entries keep a pointer to the mesh's
            // matrix; a local copy would be gone by the time the list is drawn.
            Transform& world = child->GetWorldTransform();
            if (transform)
            {
                // Starts from the parent's transform and has the child add its own: a parent moved
                // by 10 and a child by 2 along x put the child at 12.
                world.SetMatrix(transform->GetMatrix());
                child->GetCompositeTransformCumulative(&world);
            }
            else
            {
                child->GetCompositeTransform(&world);
            }
            CompileRenderableNodeList(list, child, &world, scopeMask);
        }
        return;
    }

    auto* mesh = dynamic_cast<Mesh*>(node);
    // Scope is tested on meshes alone; a group outside the mask still has its children visited. A
    // skinned mesh that fails here does not have its skeleton walked either.
    if (!mesh || (mesh->GetScope() & scopeMask) == 0)
        return;
    Transform& world = mesh->GetWorldTransform();
    if (transform)
    {
        // When the walk came through a group, transform is this mesh's own cached one and already
        // correct.
        if (transform != &world)
            world.SetMatrix(transform->GetMatrix());
    }
    else
    {
        world.SetIdentity();
    }
    // Walking the skeleton refreshes the world transforms of its bones and also lists meshes
    // attached to them.
    if (auto* skinned = dynamic_cast<SkinnedMesh*>(mesh))
        CompileRenderableNodeList(list, skinned->GetSkeleton(), &world, scopeMask);
    AddToRenderNodeList(list, *mesh, world.GetMatrix());
}

// Adds one node for each draw the mesh reports. The address of transform is stored, so it must
// refer to a matrix that outlives the list, never to a temporary.
void Renderer::AddToRenderNodeList(std::vector<SortedRenderNode>& list, Mesh& mesh, const Matrix4& transform)
{
    const int count = mesh.GetDrawCount();
    const bool skinned = mesh.GetM3GUniqueClassID() == classid::SKINNED_MESH;
    for (int i = 0; i < count; ++i)
    {
        IndexBuffer* indexBuffer = nullptr;
        AppearanceBase* appearance = nullptr;
        if (!mesh.GetDrawInformation(i, indexBuffer, appearance))
            continue;
        SortedRenderNode node;
        node.mesh = &mesh;
        node.transform = &transform;
        node.skinned = skinned;
        node.appearance = appearance;
        node.indexBuffer = indexBuffer;
        node.vertexBuffer = mesh.GetVertexBuffer();
        // Without both an index buffer and an appearance, layer and blending keep the defaults of
        // SortedRenderNode. A missing compositing mode counts as REPLACE and so sorts with the
        // opaque draws.
        if (indexBuffer && appearance)
        {
            node.layer = appearance->GetLayer();
            const CompositingMode* mode = appearance->GetCompositingMode();
            node.blending = mode ? mode->GetBlending() : CompositingMode::REPLACE;
        }
        list.push_back(node);
    }
}

namespace {

// A measuring run (scripts/glcount.sh) preloads a library that logs every GL draw; when it
// offers glcount_name, each draw is named by its mesh and the groups above it, so that a draw
// changing no pixel can be traced to what issued it. Without that library nothing is named.
using DrawNamer = void (*)(const char*);
// The lookup runs once, at the first call, and its answer is kept, null included.
DrawNamer FindDrawNamer()
{
    static const DrawNamer namer = reinterpret_cast<DrawNamer>(dlsym(RTLD_DEFAULT, "glcount_name"));
    return namer;
}

// Joins names with "<" except at the start or right after a prefix: "merged:" plus "tree" plus
// "park" gives "merged:tree<park". Characters outside ASCII become "?", and empty names add
// nothing.
void Append(std::string& name, const String& part)
{
    if (part.empty())
        return;
    name += name.empty() || name.back() == ':' ? "" : "<";
    for (char16_t c : part)
        name += c < 128 ? char(c) : '?';
}

void NameDraw(const Mesh& mesh, const AppearanceBase* appearance, const char* prefix)
{
    const DrawNamer namer = FindDrawNamer();
    // Returns before any string is built, so ordinary runs pay for one pointer test per draw.
    if (!namer)
        return;
    std::string name = prefix;
    if (appearance)
        Append(name, appearance->m_Name);
    int levels = 0;
    // Covers the mesh and up to three ancestors. Unnamed nodes use up a level too.
    for (const Node* node = &mesh; node && levels < 4; node = node->GetParent(), ++levels)
        Append(name, node->m_Name);
    namer(name.c_str());
}

} // namespace

// Issues one node as a draw of its own. Besides unmerged lists, CloseGroup uses it for a group
// that never got a second member.
void Renderer::RenderRenderNode(const SortedRenderNode& node)
{
    if (!node.mesh)
        return;
    Mesh& mesh = *node.mesh;
    const float alpha = mesh.GetAlphaFactor();
    // Read once, so that push and pop stay paired. Meshes with world-space vertices must not have
    // the model transform applied again.
    const bool pushed = !mesh.GetUseWorldSpaceTransform();
    if (pushed)
        PushModelTransform(*node.transform);
    NameDraw(mesh, node.appearance, "");
    if (node.skinned)
    {
        auto& skinned = static_cast<SkinnedMesh&>(mesh);
        const VertexBuffer* vb = node.vertexBuffer;
        // Bone indices and weights come from the vertex buffer and the bone transforms from the
        // mesh. A null vertex buffer passes null for both arrays.
        Render(vb, vb ? vb->GetSkinIndices() : nullptr, vb ? vb->GetSkinWeights() : nullptr,
               skinned.GetBoneTransforms(), node.indexBuffer, node.appearance, alpha, &mesh.GetMeshExtensions());
    }
    else
    {
        Render(node.vertexBuffer, node.indexBuffer, node.appearance, alpha, &mesh.GetMeshExtensions());
    }
    if (pushed)
        PopModelTransform();
}

void Renderer::SetMergeMeshPrimitiveLimit(int limit)
{
    m_MergeMeshPrimitiveLimit = std::clamp(limit, 1, 128);
}

// Decides whether MergeRenderNode can read the node, and reports how many vertices it would add.
// vertexSpan is written only when the answer is true.
bool Renderer::IsMergeable(const SortedRenderNode& node, int& vertexSpan) const
{
    if (!node.mesh || node.skinned || !node.indexBuffer || !node.vertexBuffer)
        return false;
    const Appearance* appearance = AsAppearance(node.appearance);
    // A merged vertex has room for one pair of texture coordinates, so unit 0 must be textured and
    // unit 1 must not be.
    if (!appearance || !appearance->GetTexture(0) || appearance->GetTexture(1))
        return false;
    const IndexBuffer& ib = *node.indexBuffer;
    // The merge copies explicit indices into one flat list, so buffers with a first index or with
    // strips are left out.
    if (ib.GetFirstIndex() >= 0 || !ib.GetStripLengths().IsEmpty())
        return false;
    if (ib.GetPrimitiveCount() > m_MergeMeshPrimitiveLimit)
        return false;
    const VertexBuffer& vb = *node.vertexBuffer;
    const VertexArray* positions = vb.GetPositions(nullptr);
    if (!positions || positions->GetComponentCount() != 3)
        return false;
    // The merge reads texture coordinates as two 16-bit values and colours as bytes; other
    // layouts are drawn on their own rather than misread.
    const VertexArray* texCoords = vb.GetTexCoords(0, nullptr);
    if (!texCoords || texCoords->GetComponentType() != VertexArray::SHORT || texCoords->GetComponentCount() < 2)
        return false;
    const VertexArray* colors = vb.GetColors();
    if (colors && (colors->GetComponentType() != VertexArray::BYTE ||
                   (colors->GetComponentCount() != 3 && colors->GetComponentCount() != 4)))
        return false;
    // Every index must address a vertex of every array read.
    const auto& indices = ib.GetIndices();
    int lo = 0xFFFF, hi = -1;
    for (unsigned short index : indices)
    {
        lo = std::min<int>(lo, index);
        hi = std::max<int>(hi, index);
    }
    const int limit = std::min({positions->GetVertexCount(), texCoords->GetVertexCount(),
                                colors ? colors->GetVertexCount() : positions->GetVertexCount()});
    if (hi >= limit)
        return false;
    // The span covers the gap between lowest and highest index, used or not: indices 10, 12, 11
    // give 3. An empty index list leaves hi at -1, passes the limit test and has span 0.
    vertexSpan = hi < 0 ? 0 : hi - lo + 1;
    return true;
}

// Relies on IsMergeable having passed, as it does not test for null. RenderRenderNodeList asks
// this of members as well as leaders, which is why MergeRenderNode can read positions as 16-bit
// values.
bool Renderer::CanLead(const SortedRenderNode& node)
{
    const VertexArray* positions = node.vertexBuffer->GetPositions(nullptr);
    return positions->GetComponentType() == VertexArray::SHORT;
}

// A merged group is drawn with the leader's appearance, so state that the draw takes from there
// has to agree. Colours and alpha are not compared, because MergeRenderNode multiplies them into
// the vertices.
bool Renderer::IsCompatible(const SortedRenderNode& leader, const SortedRenderNode& node)
{
    if (leader.appearance == node.appearance)
        return true;
    const Appearance* a = AsAppearance(leader.appearance);
    const Appearance* b = AsAppearance(node.appearance);
    if (!a || !b)
        return false;
    const Texture2D* ta = a->GetTexture(0);
    const Texture2D* tb = b->GetTexture(0);
    // Different texture objects pass when they sample the same image.
    if (ta != tb && !(ta && tb && ta->GetImage() == tb->GetImage()))
        return false;
    const CompositingMode* ca = a->GetCompositingMode();
    const CompositingMode* cb = b->GetCompositingMode();
    // Two distinct appearances need a compositing mode each; if either has none they stay apart,
    // even when both lack one.
    if (!ca || !cb)
        return false;
    if (ca != cb &&
        (ca->GetBlending() != cb->GetBlending() || ca->GetAlphaThresholdFixed() != cb->GetAlphaThresholdFixed() ||
         ca->IsDepthTestEnabled() != cb->IsDepthTestEnabled() ||
         ca->IsDepthWriteEnabled() != cb->IsDepthWriteEnabled() ||
         ca->IsColorWriteEnabled() != cb->IsColorWriteEnabled() ||
         ca->GetDepthOffsetFactor() != cb->GetDepthOffsetFactor() ||
         ca->GetDepthOffsetUnits() != cb->GetDepthOffsetUnits()))
        return false;
    if (a->m_LODBias != b->m_LODBias || a->GetFog() != b->GetFog() || a->GetMaterial() != b->GetMaterial() ||
        a->GetLayer() != b->GetLayer())
        return false;
    const PolygonMode* pa = a->GetPolygonMode();
    const PolygonMode* pb = b->GetPolygonMode();
    // Both modes missing counts as equal; one missing does not.
    if (pa != pb &&
        !(pa && pb && pa->GetCulling() == pb->GetCulling() && pa->GetWinding() == pb->GetWinding()))
        return false;
    return true;
}

// Notes the leader without copying any vertices. They are merged when a second node joins, so a
// group of one costs no copying.
void Renderer::OpenGroup(const SortedRenderNode& leader)
{
    m_Leader = leader;
    m_GroupOpen = true;
    m_MergeVBO.vertices.clear();
    m_MergeVBO.dirty = true;
    m_MergeIndices.clear();
}

// Does nothing without an open group, so the list loop can call it freely.
void Renderer::CloseGroup()
{
    if (!m_GroupOpen)
        return;
    m_GroupOpen = false;
    // No indices means that nothing was merged, so the leader is drawn the ordinary way with its
    // own buffers.
    if (m_MergeIndices.empty())
    {
        RenderRenderNode(m_Leader);
        return;
    }
    if (m_Leader.mesh)
        NameDraw(*m_Leader.mesh, m_Leader.appearance, "merged:");
    // The vertices are already in world space with colours worked in, so no model transform is
    // pushed.
    RenderVBO(m_MergeVBO, m_MergeIndices, AsAppearance(m_Leader.appearance));
    ++m_Statistics.mergedBuffers;
}

// Draws the list in order, holding back at most one open group. The group is closed before any
// node that cannot join is drawn or opens the next group, so blending still follows the sorted
// order.
void Renderer::RenderRenderNodeList(std::vector<SortedRenderNode>& list)
{
    if (!m_MergeDrawCalls)
    {
        for (const SortedRenderNode& node : list)
            RenderRenderNode(node);
        return;
    }
    m_GroupOpen = false;
    for (const SortedRenderNode& node : list)
    {
        int span = 0;
        if (!IsMergeable(node, span) || !CanLead(node))
        {
            CloseGroup();
            RenderRenderNode(node);
            continue;
        }
        if (!m_GroupOpen)
        {
            OpenGroup(node);
            continue;
        }
        if (!IsCompatible(m_Leader, node))
        {
            CloseGroup();
            OpenGroup(node);
            continue;
        }
        int leaderSpan = 0;
        // The leader's vertices are counted separately until they have been copied. With spans of
        // 3 and 4 the first test adds 0 + 3 + 4; for the next node the buffer holds 7 and
        // leaderSpan stays 0.
        if (m_MergeVBO.vertices.empty())
            IsMergeable(m_Leader, leaderSpan);
        // 16-bit indices address at most kMaxMergedVertices vertices; a node that would pass
        // that starts the next group.
        if (static_cast<int>(m_MergeVBO.vertices.size()) + leaderSpan + span > kMaxMergedVertices)
        {
            CloseGroup();
            OpenGroup(node);
            continue;
        }
        if (m_MergeVBO.vertices.empty())
            MergeRenderNode(m_Leader);
        MergeRenderNode(node);
        // Counts the draws saved, not the members: a group of five adds 4 here and 1 to
        // mergedBuffers.
        ++m_Statistics.mergedDrawCalls;
    }
    // The last group has no following node to close it.
    CloseGroup();
}

// Appends one node to the merge buffer: indices rebased, positions moved to world space, colours
// multiplied out. The pointers and layouts it uses must have been checked by IsMergeable and
// CanLead.
void Renderer::MergeRenderNode(const SortedRenderNode& node)
{
    const IndexBuffer& ib = *node.indexBuffer;
    const auto& indices = ib.GetIndices();
    const int n = indices.Length();
    if (n == 0)
        return;
    const int base = static_cast<int>(m_MergeVBO.vertices.size());
    int lo = 0xFFFF, hi = 0;
    for (unsigned short index : indices)
    {
        lo = std::min<int>(lo, index);
        hi = std::max<int>(hi, index);
    }
    m_MergeIndices.reserve(m_MergeIndices.size() + n);
    // Shifts the node's lowest index to the first new vertex. With base 7, indices 10, 12, 11
    // become 7, 9, 8, and the buffer grows to 10 vertices. The cast keeps the 16 bits: 40000 is
    // stored as -25536 and is 40000 again when read as unsigned.
    for (unsigned short index : indices)
        m_MergeIndices.push_back(static_cast<short>(index - lo + base));
    m_MergeVBO.vertices.resize(base + hi - lo + 1, zo::m3g::VBO::Vertex{});

    const VertexBuffer& vb = *node.vertexBuffer;
    float scaleBias[4];
    const VertexArray* positions = vb.GetPositions(scaleBias);
    float texScaleBias[4];
    const VertexArray* texCoords = vb.GetTexCoords(0, texScaleBias);
    const VertexArray* colors = vb.GetColors();
    // Meshes already in world space get the identity, matching the skipped push in
    // RenderRenderNode.
    const Matrix4 matrix = node.mesh->GetUseWorldSpaceTransform() ? Matrix4::identity() : *node.transform;

    const Appearance* appearance = AsAppearance(node.appearance);
    // Collects the factors that are constant over the node, so that nodes with different colours
    // or alpha can share one draw.
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (appearance)
        appearance->GetColor(colour);
    colour[3] *= node.mesh->GetAlphaFactor() * (appearance ? appearance->GetAlphaGain() : 1.0f);
    const MeshExtensions& extensions = node.mesh->GetMeshExtensions();
    for (int c = 0; c < 4; ++c)
        colour[c] *= extensions.m_Color[c];
    const int defaultColor = vb.GetDefaultColor();
    // -1 is opaque white, whose factors would all be 1. Otherwise the value is split as ARGB and
    // scaled by 1/255: 0x80FF0000 leaves red alone, clears green and blue, and multiplies alpha by
    // about 0.502.
    if (defaultColor != -1)
    {
        const auto argb = static_cast<uint32_t>(defaultColor);
        colour[0] *= ((argb >> 16) & 0xFF) * 0.003921569f;
        colour[1] *= ((argb >> 8) & 0xFF) * 0.003921569f;
        colour[2] *= (argb & 0xFF) * 0.003921569f;
        colour[3] *= ((argb >> 24) & 0xFF) * 0.003921569f;
    }

    const auto* positionBytes = static_cast<const unsigned char*>(positions->GetData());
    const auto* texBytes = static_cast<const unsigned char*>(texCoords->GetData());
    const auto* colorBytes = colors ? static_cast<const unsigned char*>(colors->GetData()) : nullptr;
    // Copies the whole span, unused vertices included, so that one offset serves for each index of
    // the node.
    for (int v = lo; v <= hi; ++v)
    {
        zo::m3g::VBO::Vertex& out = m_MergeVBO.vertices[base + v - lo];
        const auto* p = reinterpret_cast<const int16_t*>(positionBytes + v * positions->GetByteStride());
        // Decodes the stored shorts before transforming them: 300 with scale 0.01 and bias 5
        // becomes 8. The texture coordinates below follow the same scheme with their own scale and
        // bias.
        const Vector4 local(p[0] * scaleBias[0] + scaleBias[1], p[1] * scaleBias[0] + scaleBias[2],
                            p[2] * scaleBias[0] + scaleBias[3], 1.0f);
        const Vector4 world = matrix * local;
        out.x = world.getX();
        out.y = world.getY();
        out.z = world.getZ();
        const auto* t = reinterpret_cast<const int16_t*>(texBytes + v * texCoords->GetByteStride());
        out.s = t[0] * texScaleBias[0] + texScaleBias[1];
        out.t = t[1] * texScaleBias[0] + texScaleBias[2];
        if (colorBytes)
        {
            const unsigned char* c = colorBytes + v * colors->GetByteStride();
            // Three-component colours have no alpha byte, so they count as fully opaque.
            const float alpha = colors->GetComponentCount() == 4 ? c[3] : 255.0f;
            out.r = ToChannel(c[0] * colour[0]);
            out.g = ToChannel(c[1] * colour[1]);
            out.b = ToChannel(c[2] * colour[2]);
            out.a = ToChannel(alpha * colour[3]);
        }
        else
        {
            // ToChannel expects 0 to 255. Vertex colour bytes are in that range already, while the
            // plain factors have to be scaled up: 0.5 becomes 127.5 and is stored as 127.
            out.r = ToChannel(colour[0] * 255.0f);
            out.g = ToChannel(colour[1] * 255.0f);
            out.b = ToChannel(colour[2] * 255.0f);
            out.a = ToChannel(colour[3] * 255.0f);
        }
    }
}

// Does nothing at this level: IsCompatible reads the appearances afresh at each comparison, so the
// list code here holds no cached result that could go stale.
void Renderer::ClearAppearanceCache()
{
}

} // namespace m3g
