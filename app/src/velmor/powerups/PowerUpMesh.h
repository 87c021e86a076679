#pragma once
// A mesh a power-up builds in code and rewrites while it runs (the oil trail's patches, the
// EMP's lock-on frames): float positions and texture coordinates, vertex colours when asked,
// one list of triangles of which the first few are drawn; alpha-blended over the scene without
// writing depth, seen from both sides, in the effects' layer, textured with one image of the
// effect textures. It starts hidden; shown, it joins the running race layer's effect world the
// first time and leaves it when the power-up goes.
//
// An image that does not load (no application object cache, or no such file) leaves the mesh
// untextured: it still draws and every operation still works. Main thread, except the
// construction, which the event loader may run.

#include "microedition/midp/ReferenceCounted.h"
#include "zo/String.h"

#include <Vectormath/Aos.h>

#include <cstdint>
#include <vector>

namespace m3g {
class Mesh;
}

namespace velmor {
namespace powerups {

class PowerUpMesh
{
public:
    static constexpr int kLayer = 50;
    // The effect textures' folders, the packed one first.
    static constexpr const char16_t* kTextureRoot = u"/published/textures/";
    static constexpr const char16_t* kUncompressedTextureRoot = u"/published/uncompressed/";

    // vertexCount vertices; triangles holds three indices per triangle, all of them drawn at
    // first. depthTest false draws the mesh over whatever is in front of it.
    PowerUpMesh(int vertexCount, const std::vector<int>& triangles, const zo::String& image, bool colours, bool depthTest);
    ~PowerUpMesh();

    PowerUpMesh(const PowerUpMesh&) = delete;
    PowerUpMesh& operator=(const PowerUpMesh&) = delete;

    int GetVertexCount() const { return m_VertexCount; }
    // count positions from vertex 0 (at most the vertex count).
    void SetPositions(const Vectormath::Aos::Vector3* positions, int count);
    Vectormath::Aos::Vector3 GetPosition(int vertex) const;
    // Two floats per vertex, every vertex.
    void SetTexCoords(const float* coordinates);
    // Red, green, blue and alpha bytes per vertex, every vertex; nothing without colours.
    void SetColours(const uint8_t* rgba);
    // The vertex's colour as 0xAARRGGBB; 0 without colours.
    uint32_t GetColour(int vertex) const;
    // How many of the triangles are drawn (clamped to those there are).
    void SetTriangleCount(int count);
    int GetTriangleCount() const;
    // The mesh's alpha factor, clamped to 0..1.
    void SetAlpha(float alpha);
    float GetAlpha() const;
    // Showing also puts the mesh into the running race layer's effect world (once).
    void Show(bool shown);
    bool IsShown() const;
    bool IsInWorld() const;
    bool IsTextured() const { return m_Textured; }

    ::m3g::Mesh* GetMesh() const { return m_Mesh.get(); }

private:
    int m_VertexCount;
    int m_TriangleTotal;
    bool m_Textured = false;
    midp::ReferenceCountedPointer<::m3g::Mesh> m_Mesh;
};

} // namespace powerups
} // namespace velmor
