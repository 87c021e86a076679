#pragma once
// Texture uploads ahead of time: the race layer uploads the textures of meshes before the
// first frame that shows them, so that frame does not stall. Main thread (GL calls).

#include <boost/intrusive_ptr.hpp>

namespace m3g {
class Mesh;
class Renderer;
} // namespace m3g

namespace general {
namespace rendering {

class ImageUtilities
{
public:
    // Both texture units of every submesh's appearance, in submesh order; nothing for null.
    static void UploadTexturesForMesh(const boost::intrusive_ptr<m3g::Renderer>& renderer, m3g::Mesh* mesh);
};

} // namespace rendering
} // namespace general
