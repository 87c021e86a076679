#pragma once
// One draw of the render list: a plain value pointing into meshes and transforms owned
// elsewhere, valid for one frame only.

#include <Vectormath/Matrix4.h>

namespace m3g {

class AppearanceBase;
class IndexBuffer;
class Mesh;
class VertexBuffer;

struct SortedRenderNode
{
    Mesh* mesh = nullptr;
    // Model to world.
    const Vectormath::Aos::Matrix4* transform = nullptr;
    int layer = 0;
    int blending = 68; // CompositingMode::REPLACE
    bool skinned = false;
    const AppearanceBase* appearance = nullptr;
    const IndexBuffer* indexBuffer = nullptr;
    const VertexBuffer* vertexBuffer = nullptr;

    // The fixed state order: layer; skinned draws by vertex buffer; opaque before blended;
    // opaque draws by the images their textures sample; textures, fog, compositing and
    // polygon modes by identity; then vertex and index buffer.
    bool operator<(const SortedRenderNode& other) const;
};

} // namespace m3g
