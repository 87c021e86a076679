/*
 * Builds debug labels by following pointers that may be null. One function climbs the parent links
 * and joins the names from the root down; the other goes from component to image and keeps an
 * empty name at the first gap.
 */
#include "microedition/render/SceneNames.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/componentsold/Actor.h"
#include "zo/componentsold/m3g/MeshComponent.h"

#include <vector>

namespace m3g {

zo::String GetDisplayName(const zo::componentsold::Actor* actor)
{
    // Walked upwards without recursion: actor trees refuse cycles, but depth is the file's.
    std::vector<const zo::componentsold::Actor*> chain;
    for (const zo::componentsold::Actor* a = actor; a; a = a->GetParent())
        chain.push_back(a);
    zo::String name;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        // The chain is stored leaf first, so rbegin is the root, the one name with no slash before
        // it.
        if (it != chain.rbegin())
            name += u"/";
        name += (*it)->GetName();
    }
    return name;
}

zo::String GetTextureName(const zo::componentsold::m3g::MeshComponent* component)
{
    zo::String image;
    const Mesh* mesh = component ? component->GetMesh() : nullptr;
    const AppearanceBase* base = mesh && mesh->GetSubmeshCount() > 0 ? mesh->GetAppearance(0) : nullptr;
    // The static_cast below is valid only for an Appearance, so the class ID is tested first;
    // other kinds keep the empty name.
    if (base && base->GetM3GUniqueClassID() == classid::APPEARANCE)
    {
        const Texture2D* texture = static_cast<const Appearance*>(base)->GetTexture(0);
        if (texture && texture->GetImage())
            image = texture->GetImage()->m_Name;
    }
    return u": [" + image + u"] ";
}

} // namespace m3g
