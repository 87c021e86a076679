#pragma once
// The renderer every layer draws through, and the part of it that knows nothing of GL: the
// camera, view and projection and the screen orientation; the walk of a scene graph into a
// flat list of draws; the fixed state order of that list; and the merging of runs of small
// compatible static meshes into one draw. The GL side is m3g::OpenGLESRenderer.
// Main thread only: every call comes from a layer's draw.

#include "microedition/midp/Object.h"
#include "microedition/m3g/Transform.h"
#include "microedition/render/SortedRenderNode.h"
#include "microedition/render/VBO.h"
#include "zo/componentsold/ComponentPtr.h"

#include <boost/intrusive_ptr.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace zo {
struct Orientation;
namespace m3g {
class IFrameBuffer;
class IRenderBuffer;
} // namespace m3g
namespace componentsold {
class Scene;
namespace cameras {
class CameraComponent;
}
} // namespace componentsold
} // namespace zo

namespace m3g {

class Appearance;
class Background;
class Camera;
class Fog;
class Image2D;
class IndexBuffer;
class Mesh;
class Node;
class Texture2D;
class VertexArray;
class VertexBuffer;
class World;
struct Image2DPlatformData;
struct MeshExtensions;

// The renderer's counts, each shown by a debug HUD read-out of its name (hidden until switched
// on under "Core/HUD/HUD Items/"). The per-frame ones count until the application sets them
// back to 0 before it draws a frame (ResetFrame), so the read-outs show the last frame's; the
// texture totals run for the whole session and change on any thread that destroys an image.
struct RendererStatistics
{
    int mergedDrawCalls = 0;  // "renderer-frame-merged-drawcalls": draws folded into a group
    int mergedBuffers = 0;    // "renderer-frame-merged-buffers": groups drawn
    int indices = 0;          // "renderer-frame-indices"
    int skinnedVertices = 0;  // "renderer-frame-skinned-vertices"
    int drawCalls = 0;        // "renderer-frame-drawcalls": GL draw calls issued
    std::atomic<int> textureMemory{0}; // "renderer-texture-memory": estimated bytes
    std::atomic<int> textureCount{0};  // "renderer-texture-count"

    void ResetFrame()
    {
        mergedDrawCalls = mergedBuffers = indices = skinnedVertices = drawCalls = 0;
    }
};

class Renderer : public midp::Object
{
public:
    using Matrix4 = Vectormath::Aos::Matrix4;

    Renderer();
    ~Renderer() override;

    // No renderer here can restore a lost GL context.
    virtual void* GetRestorableInterface();

    virtual void SetOrientation(const std::shared_ptr<zo::Orientation>& orientation);
    virtual const std::shared_ptr<zo::Orientation>& GetOrientation() const;

    virtual void SetProjectionAndViewTransform(const Matrix4& projection, const Matrix4& view) = 0;
    virtual void PushModelTransform(const Matrix4& transform) = 0;
    virtual void PopModelTransform() = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int& x, int& y, int& width, int& height) = 0;
    virtual void Clear(const Background* background) = 0;
    virtual void Bind(const std::shared_ptr<zo::m3g::IFrameBuffer>& frameBuffer) = 0;
    virtual void Release() = 0;
    virtual const std::shared_ptr<zo::m3g::IFrameBuffer>& GetFrameBuffer() const = 0;

    // The camera (counted) and its camera-to-world transform; null gives the identity.
    virtual void SetCamera(Camera* camera, const Transform* transform);
    // A camera component's view, with matrices the caller worked out (the component's
    // projection, its actor's world transform and that transform's inverse). No camera is
    // held afterwards; the scope is the component's camera's (all bits without a component).
    virtual void SetCamera(const zo::componentsold::component_ptr<zo::componentsold::cameras::CameraComponent>& camera,
                           const Matrix4& projection, const Matrix4& cameraTransform, const Matrix4& view);
    // Copies the camera-to-world transform into out when given.
    virtual Camera* GetCamera(Transform* out) const;

    virtual void SetFog(Fog* fog) = 0;

    // Walks the world into list without drawing.
    virtual void CompileRenderableNodeList(const World* world, std::vector<SortedRenderNode>& list);
    // Sorts and draws a compiled list.
    virtual void Render(std::vector<SortedRenderNode>& list);
    // The mesh components registered with the scene, each at its actor's world transform;
    // nothing for an empty scene. The camera's scope does not filter them.
    virtual void Render(const std::shared_ptr<zo::componentsold::Scene>& scene);
    // With the world's active camera: clears to the world's background and draws the world.
    // Nothing at all when the camera has no path to the world.
    virtual void Render(const World* world);
    // The world (current camera and scope, no clear) and the scene's meshes in one sorted
    // list, so that draws of both merge and order together. Here a scene mesh is drawn even
    // when its own rendering switch is off; an empty scene adds nothing.
    virtual void Render(const World* world, const std::shared_ptr<zo::componentsold::Scene>& scene);
    // The node and everything below it; transform is the node's model-to-world (identity when
    // null).
    virtual void Render(const Node* node, const Transform* transform);

    virtual void Render(const VertexBuffer* vertexBuffer, const IndexBuffer* indexBuffer,
                        const AppearanceBase* appearance, float alphaFactor, const MeshExtensions* extensions) = 0;
    virtual void Render(const VertexBuffer* vertexBuffer, const VertexArray* skinIndices,
                        const VertexArray* skinWeights, const std::vector<Transform>& boneTransforms,
                        const IndexBuffer* indexBuffer, const AppearanceBase* appearance, float alphaFactor,
                        const MeshExtensions* extensions) = 0;
    virtual void RenderVBO(zo::m3g::VBO& vbo, const std::vector<short>& indices, const Appearance* appearance) = 0;

    // Forget cached GL state; called by code that changes GL state between Bind and Release.
    virtual void ClearAppearanceCache();

    virtual int GetMaxSamples() = 0;
    virtual std::shared_ptr<zo::m3g::IFrameBuffer> CreateFrameBuffer() = 0;
    virtual std::shared_ptr<zo::m3g::IRenderBuffer> CreateColorRenderBuffer(int width, int height, int samples) = 0;
    virtual std::shared_ptr<zo::m3g::IRenderBuffer> CreateDepthRenderBuffer(int width, int height, int format,
                                                                            int samples) = 0;
    virtual void ValidateTexture(const boost::intrusive_ptr<Texture2D>& texture) = 0;
    virtual void DeleteImage2DPlatformData(Image2DPlatformData& data) = 0;

    void CompileRenderableNodeList(std::vector<SortedRenderNode>& list, const Node* node, const Transform* transform,
                                   int scopeMask);
    static void AddToRenderNodeList(std::vector<SortedRenderNode>& list, Mesh& mesh, const Matrix4& transform);
    void RenderRenderNodeList(std::vector<SortedRenderNode>& list);
    void MergeRenderNode(const SortedRenderNode& node);
    void RenderRenderNode(const SortedRenderNode& node);

    // Merging: off by default; at most mergeMeshPrimitiveLimit primitives (1 to 128) a mesh.
    // Both are debug-menu items while the renderer lives.
    static constexpr const char16_t* kDebugMergeDrawCallsPath = u"Core/Renderer/Merge Draw Calls";
    static constexpr const char16_t* kDebugMergeMeshPrimitiveLimitPath = u"Core/Renderer/Merge Mesh Primitive Limit";
    void SetMergeDrawCalls(bool merge) { m_MergeDrawCalls = merge; }
    bool GetMergeDrawCalls() const { return m_MergeDrawCalls; }
    void SetMergeMeshPrimitiveLimit(int limit);
    int GetMergeMeshPrimitiveLimit() const { return m_MergeMeshPrimitiveLimit; }

    // Each GL draw call takes one; at 0 no more are issued; negative means no limit.
    int m_DrawCallBudget = -1;

    RendererStatistics& GetStatistics() { return m_Statistics; }
    const Transform& GetViewTransform() const { return m_ViewTransform; }
    const Transform& GetProjectionTransform() const { return m_ProjectionTransform; }
    int GetScope() const { return m_Scope; }

    // A merge group never holds more vertices than 16-bit indices address.
    static constexpr int kMaxMergedVertices = 65536;

protected:
    Matrix4 m_OrientationMatrix;
    RendererStatistics m_Statistics;

private:
    struct StatisticsReadouts;
    std::unique_ptr<StatisticsReadouts> m_StatisticsReadouts; // over m_Statistics, which outlives them

    // Appends the draws of the scene's meshes that take part: actor and its parent enabled,
    // component visible with its parent visibility set and not culled, a mesh (with its
    // rendering switch on unless ignoreMeshSwitch) and a transform component.
    void AddSceneMeshes(std::vector<SortedRenderNode>& list, const zo::componentsold::Scene& scene,
                        bool ignoreMeshSwitch);
    // Mergeable: static, single-textured, explicit triangle indices without strips, few
    // primitives, three position components, and vertex data of the types the merge reads.
    bool IsMergeable(const SortedRenderNode& node, int& vertexSpan) const;
    static bool CanLead(const SortedRenderNode& node);
    static bool IsCompatible(const SortedRenderNode& leader, const SortedRenderNode& node);
    void OpenGroup(const SortedRenderNode& leader);
    void CloseGroup();

    midp::ReferenceCountedPointer<Camera> m_Camera;
    int m_Scope = -1;
    std::shared_ptr<zo::Orientation> m_Orientation;
    Transform m_CameraTransform;
    Transform m_ViewTransform;
    Transform m_ProjectionTransform;
    Transform m_CameraWorldScratch;
    std::vector<SortedRenderNode> m_RenderList;

    bool m_MergeDrawCalls = false;
    int m_MergeMeshPrimitiveLimit = 16;
    zo::m3g::VBO m_MergeVBO;
    std::vector<short> m_MergeIndices;
    // The open group's first node; valid while m_GroupOpen.
    SortedRenderNode m_Leader;
    bool m_GroupOpen = false;
};

} // namespace m3g
