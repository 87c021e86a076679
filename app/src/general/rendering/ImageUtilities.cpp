/*
 * Goes through a mesh's submeshes and has the renderer validate the textures they use, so that the
 * work is done before the mesh is drawn.
 */
#include "general/rendering/ImageUtilities.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/render/Renderer.h"

namespace general {
namespace rendering {

void ImageUtilities::UploadTexturesForMesh(const boost::intrusive_ptr<m3g::Renderer>& renderer, m3g::Mesh* mesh)
{
    if (!renderer || !mesh)
        return;
    for (int i = 0; i < mesh->GetSubmeshCount(); ++i)
    {
        // The cast gives null both for a missing appearance and for another kind of
        // AppearanceBase; such a submesh is skipped.
        auto* appearance = dynamic_cast<m3g::Appearance*>(mesh->GetAppearance(i));
        if (!appearance)
            continue;
        for (int unit = 0; unit < 2; ++unit)
            if (m3g::Texture2D* texture = appearance->GetTexture(unit))
                renderer->ValidateTexture(boost::intrusive_ptr<m3g::Texture2D>(texture));
    }
}

} // namespace rendering
} // namespace general
