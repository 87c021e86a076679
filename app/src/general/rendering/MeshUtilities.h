#pragma once
// World-space bounding boxes of meshes and of the meshes of actor trees (the track pieces
// use them). Any thread; each call works on its own data.

#include "microedition/midp/ReferenceCounted.h"
#include "zo/componentsold/Forward.h"

#include <memory>
#include <vector>
#include <Vectormath/Aos.h>

namespace m3g {
class Mesh;
}

namespace general {
namespace rendering {

class MeshUtilities
{
public:
    // The box of the mesh's vertex positions (scale and bias applied) after transform. A null
    // mesh, or one without three-component positions, gives the inverted box: min at the
    // largest float, max at the lowest.
    static void CalculateBounds(const midp::ReferenceCountedPointer<m3g::Mesh>& mesh,
                                const Vectormath::Aos::Matrix4& transform, Vectormath::Aos::Vector3& min,
                                Vectormath::Aos::Vector3& max);
    // The box of the vertices that submesh i's indices reach, after transform; the inverted box
    // for a submesh that is not there or reaches no vertex.
    static void CalculateSubmeshBounds(const m3g::Mesh& mesh, int i, const Vectormath::Aos::Matrix4& transform,
                                       Vectormath::Aos::Vector3& min, Vectormath::Aos::Vector3& max);
    // Whether every triangle of the mesh (all its submeshes' explicit triangle lists) lies
    // within tolerance metres of one plane and faces the same way along it, its corners going
    // round anticlockwise seen from the front: a point of the plane and its unit normal, the
    // front's side.
    static bool FindPlane(const m3g::Mesh& mesh, float tolerance, Vectormath::Aos::Vector3& point,
                          Vectormath::Aos::Vector3& normal);
    // The corners of every triangle of the mesh's explicit triangle lists (scale and bias
    // applied), three a triangle, appended to corners; false for a mesh without three-component
    // positions or with an index out of range (corners then unchanged).
    static bool ReadTriangles(const m3g::Mesh& mesh, std::vector<Vectormath::Aos::Vector3>& corners);
    // The box around every mesh of the actor's tree at its actor's world transform; the
    // inverted box for a tree without meshes. A mesh whose actor has no transform is not
    // drawn, and not counted either.
    static void CalculateBounds(const std::shared_ptr<zo::componentsold::Actor>& actor, Vectormath::Aos::Vector3& min,
                                Vectormath::Aos::Vector3& max);
};

} // namespace rendering
} // namespace general
