// A model file with the standard identifier written out byte by byte, without the writer or
// the file builder: a mesh whose one submesh draws a triangle with one texture.

#include "zo/MemoryInputStream.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class Bytes
{
public:
    void U8(uint8_t v) { b.push_back(v); }
    void I16(int16_t v) { Put(&v, 2); }
    void I32(int32_t v) { Put(&v, 4); }
    void F32(float v) { Put(&v, 4); }
    void Put(const void* p, size_t n)
    {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + n);
    }
    // A record header with its length as counted by hand; End checks the count.
    void Record(uint8_t type, int32_t length)
    {
        U8(type);
        I32(length);
        start = b.size();
        expected = static_cast<size_t>(length);
    }
    void End() { EXPECT_EQ(b.size() - start, expected) << "hand-counted record length"; }
    // Object3D with no tracks and no parameters.
    void Plain(int32_t userID)
    {
        I32(userID);
        I32(0);
        I32(0);
    }

    std::vector<uint8_t> b;
    size_t start = 0;
    size_t expected = 0;
};

std::vector<uint8_t> HandBuiltMesh()
{
    Bytes f;
    const uint8_t identifier[12] = {0xAB, 'J', 'S', 'R', '1', '8', '4', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    f.Put(identifier, 12);

    // Section 1: the header object (index 1).
    f.U8(0);
    f.I32(34);
    f.I32(21);
    f.Record(0, 16);
    f.U8(1); f.U8(0); f.U8(0); // version 1.0, no external references
    f.I32(0); f.I32(0);        // total and approximate sizes
    f.Put("hand", 5);          // authoring field with its 0
    f.End();
    f.I32(0); // checksum (not verified)

    // Section 2: nine objects, indices 2 to 10.
    f.U8(0);
    f.I32(383);
    f.I32(370);

    f.Record(10, 42); // 2: Image2D, RGB 2 x 2
    f.Plain(0);
    f.U8(99); f.U8(0); f.I32(2); f.I32(2);
    f.I32(0);  // no palette
    f.I32(12); // pixels
    const uint8_t pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    f.Put(pixels, 12);
    f.End();

    f.Record(17, 26); // 3: Texture2D over image 2
    f.Plain(0);
    f.U8(0); f.U8(0); // no component or general transform
    f.I32(2);
    f.U8(0x10); f.U8(0x20); f.U8(0x30); // blend colour
    f.U8(228);                          // replace
    f.U8(240); f.U8(241);               // clamp S, repeat T
    f.U8(208); f.U8(209);               // base level, linear
    f.End();

    f.Record(3, 37); // 4: Appearance with texture 3
    f.Plain(0);
    f.U8(2);  // layer
    f.I32(0); f.I32(0); f.I32(0); f.I32(0); // compositing, fog, polygon, material
    f.I32(1); f.I32(3);
    f.End();

    f.Record(20, 35); // 5: positions, 3 vertices x 3 shorts
    f.Plain(0);
    f.U8(2); f.U8(3); f.U8(0); f.I16(3);
    for (int16_t v : {0, 0, 0, 100, 0, 0, 0, 100, 0})
        f.I16(v);
    f.End();

    f.Record(20, 23); // 6: texture coordinates, 3 vertices x 2 bytes
    f.Plain(0);
    f.U8(1); f.U8(2); f.U8(0); f.I16(3);
    for (uint8_t v : {0, 0, 1, 0, 0, 1})
        f.U8(v);
    f.End();

    f.Record(21, 68); // 7: VertexBuffer
    f.Plain(0);
    f.U8(255); f.U8(255); f.U8(255); f.U8(255); // default colour r, g, b, a
    f.I32(5);
    f.F32(0.5f); f.F32(0.0f); f.F32(0.0f); // position bias
    f.F32(0.01f);                          // position scale
    f.I32(0); f.I32(0);                    // normals, colours
    f.I32(1);
    f.I32(6); f.F32(0.0f); f.F32(0.0f); f.F32(0.0f); f.F32(1.0f);
    f.End();

    f.Record(11, 28); // 8: TriangleStripArray, explicit 8-bit indices, one strip
    f.Plain(0);
    f.U8(129); f.I32(3); f.U8(0); f.U8(1); f.U8(2);
    f.I32(1); f.I32(3);
    f.End();

    f.Record(100, 20); // 9: Submesh
    f.Plain(0);
    f.I32(8); f.I32(4);
    f.End();

    f.Record(14, 46); // 10: Mesh named "quad"
    f.I32(7);         // user id
    f.I32(0);         // tracks
    f.I32(1);         // one user parameter: the name
    f.I32(0); f.I32(4); f.Put("quad", 4);
    f.U8(0); f.U8(0); // no transforms
    f.U8(1); f.U8(1); f.U8(255); f.I32(-1); f.U8(0); // rendering, picking, alpha, scope, no animations
    f.I32(7);
    f.I32(1); f.I32(9);
    f.End();

    f.I32(0); // checksum
    return f.b;
}

TEST(HandBuiltFile, MeshWithOneTextureLoadsWithItsStructure)
{
    const std::vector<uint8_t> bytes = HandBuiltMesh();
    ASSERT_EQ(bytes.size(), 12u + 34u + 383u);

    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    auto roots = loader.Load(std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), u"/models", true);

    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(loader.GetObjectTable().size(), 11u); // the null entry, the header and nine objects
    auto* mesh = dynamic_cast<m3g::Mesh*>(roots[0].get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->m_Name, u"quad");
    EXPECT_EQ(mesh->m_UserID, 7);
    EXPECT_EQ(mesh->GetScope(), -1);

    m3g::VertexBuffer* vertices = mesh->GetVertexBuffer();
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->GetVertexCount(), 3);
    EXPECT_EQ(static_cast<uint32_t>(vertices->GetDefaultColor()), 0xFFFFFFFFu);
    float scaleBias[4];
    m3g::VertexArray* positions = vertices->GetPositions(scaleBias);
    ASSERT_NE(positions, nullptr);
    EXPECT_FLOAT_EQ(scaleBias[0], 0.01f);
    EXPECT_FLOAT_EQ(scaleBias[1], 0.5f);
    short xyz[9];
    positions->Get(0, 3, xyz);
    EXPECT_EQ(xyz[3], 100);
    EXPECT_EQ(xyz[7], 100);
    m3g::VertexArray* uv = vertices->GetTexCoords(0, nullptr);
    ASSERT_NE(uv, nullptr);
    EXPECT_EQ(uv->GetComponentCount(), 2);
    EXPECT_EQ(uv->GetComponentType(), m3g::VertexArray::BYTE);

    ASSERT_EQ(mesh->GetSubmeshCount(), 1);
    m3g::Submesh* submesh = mesh->GetSubmesh(0);
    ASSERT_NE(submesh, nullptr);
    m3g::IndexBuffer* indices = submesh->GetIndexBuffer();
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetPrimitiveType(), m3g::IndexBuffer::TRIANGLES);
    int triangle[3];
    ASSERT_EQ(indices->GetIndexCount(), 3);
    indices->GetIndices(triangle, 3);
    EXPECT_EQ(triangle[0], 0);
    EXPECT_EQ(triangle[1], 1);
    EXPECT_EQ(triangle[2], 2);

    auto* appearance = dynamic_cast<m3g::Appearance*>(submesh->GetAppearance());
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->GetLayer(), 2);
    m3g::Texture2D* texture = appearance->GetTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(appearance->GetTexture(1), nullptr);
    EXPECT_EQ(texture->GetBlendColor(), 0x102030);
    EXPECT_EQ(texture->GetBlending(), m3g::Texture2D::FUNC_REPLACE);
    EXPECT_EQ(texture->GetWrappingS(), m3g::Texture2D::WRAP_CLAMP);
    EXPECT_EQ(texture->GetWrappingT(), m3g::Texture2D::WRAP_REPEAT);
    EXPECT_EQ(texture->GetImageFilter(), m3g::Texture2D::FILTER_LINEAR);

    m3g::Image2D* image = texture->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat() & 0xFF, m3g::Image2D::RGB);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_FALSE(image->IsMutable());
    ASSERT_TRUE(image->HasMipMapData());
    ASSERT_EQ(image->GetMipMapDataSize(0), 12);
    EXPECT_EQ(std::memcmp(image->GetMipMapData(0), bytes.data() + 12 + 34 + 9 + 5 + 30, 12), 0);
}

} // namespace
