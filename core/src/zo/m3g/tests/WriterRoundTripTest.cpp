// Objects written by the writer and read back by the reader come back with the state the
// format carries, for every record type.

#include "zo/MemoryInputStream.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/m3g/tests/ModelTestSupport.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationGroup.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/TriangleStripArray.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"

#include <gtest/gtest.h>
#include <memory>

#include <cstring>
#include <vector>

namespace {

using zo::m3g::ObjectList;
// Counted owning handle for the source objects. Pointers taken from it with get() are borrowed,
// and the tests keep the handles in scope so that the source is still there to compare with after
// the load.
template <class T>
using Ptr = boost::intrusive_ptr<T>;

// Runs the roots through a ModelWriter into memory and a Loader back out, and returns the newly
// built objects. Checks here use EXPECT because gtest's ASSERT macros need a void function, so a
// failed write is recorded and the load is still attempted on whatever bytes there are.
ObjectList RoundTrip(const ObjectList& roots, const zo::m3g::ModelWriter::Options& options = {})
{
    std::vector<uint8_t> bytes;
    zo::m3g::ModelWriter writer(options);
    EXPECT_TRUE(writer.Write(roots, bytes));
    // The cache is new on each call, so a load cannot be answered with objects left over from an
    // earlier round trip.
    zo::m3g::ObjectCache cache;
    zo::m3g::Loader loader(cache);
    // The stream is built from a raw pointer and a length, so bytes has to stay alive and
    // unchanged until Load returns.
    return loader.Load(std::make_unique<zo::MemoryInputStream>(bytes.data(), bytes.size()), u"/", true);
}

// Expects exactly one root and casts it to T. Null means either no roots or a root of another
// type, so callers assert on the result first. The pointer is borrowed from the list: the caller
// must keep the list in a variable, not pass a temporary.
template <class T>
T* Only(const ObjectList& roots)
{
    EXPECT_EQ(roots.size(), 1u);
    return roots.empty() ? nullptr : dynamic_cast<T*>(roots[0].get());
}

// Builds an array with a repeatable byte pattern written straight into its storage, whatever the
// component type. Neighbouring bytes differ by 7 and the pattern repeats only after 256 bytes, so
// shifted, swapped or dropped bytes show up in a comparison. Byte 40, for example, is 280 + type,
// kept modulo 256. The resulting values have no geometric meaning.
Ptr<m3g::VertexArray> Array(int vertices, int components, int type)
{
    Ptr<m3g::VertexArray> array(new m3g::VertexArray(vertices, components, type));
    const int bytes = vertices * components * m3g::VertexArray::GetComponentSize(type);
    auto* data = static_cast<uint8_t*>(array->GetData());
    for (int i = 0; i < bytes; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + type);
    return array;
}

// Compares shape first and then contents, reading both arrays through the Get overload that
// matches the component width.
bool SameValues(const m3g::VertexArray& a, const m3g::VertexArray& b)
{
    // This must come before the reads: n and the switch below are taken from a alone and are right
    // for b only once counts and type agree.
    if (a.GetVertexCount() != b.GetVertexCount() || a.GetComponentCount() != b.GetComponentCount() ||
        a.GetComponentType() != b.GetComponentType())
        return false;
    const int n = a.GetVertexCount() * a.GetComponentCount();
    // Used by the default case only; the narrower cases have vectors of their own element type.
    midp::array<int> x(n), y(n);
    switch (m3g::VertexArray::GetComponentSize(a.GetComponentType()))
    {
    case 1:
    {
        std::vector<signed char> p(static_cast<size_t>(n)), q(static_cast<size_t>(n));
        a.Get(0, a.GetVertexCount(), p.data());
        b.Get(0, b.GetVertexCount(), q.data());
        return p == q;
    }
    case 2:
    {
        std::vector<short> p(static_cast<size_t>(n)), q(static_cast<size_t>(n));
        a.Get(0, a.GetVertexCount(), p.data());
        b.Get(0, b.GetVertexCount(), q.data());
        return p == q;
    }
    // Component sizes other than 1 and 2 are read as ints. Each int is 4 bytes, so n * 4 covers
    // both arrays in full, and comparing bits rather than floats means that the arbitrary patterns
    // from Array, which may be NaN as floats, still compare equal to themselves.
    default:
        a.Get(0, a.GetVertexCount(), x);
        b.Get(0, b.GetVertexCount(), y);
        return std::memcmp(x.Data(), y.Data(), static_cast<size_t>(n) * 4) == 0;
    }
}

TEST(WriterRoundTrip, NodesGroupsWorldAndCamera)
{
    Ptr<m3g::World> world(new m3g::World());
    world->m_Name = u"track";
    world->m_UserID = 42;
    // The length is 4, so the terminating zero of the literal is not part of the data.
    world->SetUserData(1234, zo::MemoryBuffer("blob", 4));
    Ptr<m3g::Camera> camera(new m3g::Camera());
    camera->SetPerspective(55.0f, 1.6f, 0.5f, 900.0f);
    camera->SetTranslation(1.0f, 2.0f, 3.0f);
    camera->SetOrientation(90.0f, 0.0f, 1.0f, 0.0f);
    // A second camera with an explicit matrix, since a generic projection carries 16 numbers where
    // a perspective one carries four parameters.
    Ptr<m3g::Camera> generic(new m3g::Camera());
    const float projection[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, -1, -2, 0, 0, -1, 0};
    m3g::Transform t;
    t.Set(projection);
    generic->SetGeneric(&t);
    Ptr<m3g::Group> group(new m3g::Group());
    // Scale, rendering flag, alpha factor and scope are all moved off their M3G defaults, so a
    // field that was skipped would come back with a different value.
    group->SetScale(2.0f, 3.0f, 4.0f);
    group->SetRenderingEnable(false);
    group->SetAlphaFactor(0.2f);
    group->SetScope(6);
    // Matrices are given row by row: the translation 5, 6, 7 sits in elements 3, 7 and 11, and the
    // checks on m[3] and m[11] would fail if the matrix came back transposed.
    const float general[16] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    m3g::Transform g;
    g.Set(general);
    group->SetTransform(&g);
    group->AddChild(camera.get());
    group->AddChild(generic.get());
    world->AddChild(group.get());
    // The camera is now reachable twice, as a child of the group and as the active camera of the
    // world. After loading, both paths must lead to one object.
    world->SetActiveCamera(camera.get());
    world->SetBackground(new m3g::Background());

    ObjectList roots = RoundTrip({world});
    auto* read = Only<m3g::World>(roots);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Name, u"track");
    EXPECT_EQ(read->m_UserID, 42);
    zo::MemoryBuffer blob = read->GetUserData(1234);
    // Built from a pointer range because the buffer has no terminating zero to stop at.
    EXPECT_EQ(std::string(blob.GetData(), blob.GetData() + blob.GetSize()), "blob");
    // The source world does have a background. It is expected to be left out while the write still
    // succeeds.
    EXPECT_EQ(read->GetBackground(), nullptr);
    ASSERT_EQ(read->GetChildCount(), 1);
    auto* readGroup = dynamic_cast<m3g::Group*>(read->GetChild(0));
    ASSERT_NE(readGroup, nullptr);
    float s[3];
    readGroup->GetScale(s);
    EXPECT_FLOAT_EQ(s[2], 4.0f);
    EXPECT_FALSE(readGroup->IsRenderingEnabled());
    // The tolerance is half of one step of 1/255, which is the most that rounding to the nearest
    // 8-bit level can change. 0.2 is level 51, so 0.2 * 255 = 51.
    EXPECT_NEAR(readGroup->GetAlphaFactor(), 0.2f, 0.5f / 255.0f);
    EXPECT_EQ(readGroup->GetScope(), 6);
    ASSERT_NE(readGroup->GetTransform(), nullptr);
    float m[16];
    readGroup->GetTransform()->Get(m);
    EXPECT_FLOAT_EQ(m[3], 5.0f);
    EXPECT_FLOAT_EQ(m[11], 7.0f);
    ASSERT_EQ(readGroup->GetChildCount(), 2);
    auto* readCamera = dynamic_cast<m3g::Camera*>(readGroup->GetChild(0));
    ASSERT_NE(readCamera, nullptr);
    // Compares addresses, so an equal copy of the camera would not pass.
    EXPECT_EQ(read->GetActiveCamera(), readCamera);
    EXPECT_EQ(readCamera->GetProjection(nullptr), m3g::Camera::PERSPECTIVE);
    EXPECT_FLOAT_EQ(readCamera->GetFovy(), 55.0f);
    EXPECT_FLOAT_EQ(readCamera->GetFarClip(), 900.0f);
    // The orientation was set as an angle and axis but is compared as a quaternion, with a small
    // tolerance for the trigonometry. For 90 degrees about y the components are 0 or about 0.7071.
    // The comparison goes component by component, so the negated quaternion would fail although it
    // is the same rotation.
    float q[4], expected[4];
    readCamera->GetOrientationQuat(q);
    camera->GetOrientationQuat(expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(q[i], expected[i], 1e-5f);
    float translation[3];
    readCamera->GetTranslation(translation);
    EXPECT_FLOAT_EQ(translation[1], 2.0f);
    auto* readGeneric = dynamic_cast<m3g::Camera*>(readGroup->GetChild(1));
    ASSERT_NE(readGeneric, nullptr);
    m3g::Transform p;
    EXPECT_EQ(readGeneric->GetProjection(&p), m3g::Camera::GENERIC);
    p.Get(m);
    // Exact to the bit: the generic matrix may not be rebuilt from other parameters or rounded on
    // the way.
    EXPECT_EQ(std::memcmp(m, projection, sizeof m), 0);
}

TEST(WriterRoundTrip, MeshWithEveryGeometryRecord)
{
    Ptr<m3g::VertexBuffer> vertices(new m3g::VertexBuffer());
    // Five arrays with five different component types, so that each encoding passes through the
    // writer and the reader within one mesh.
    auto positions = Array(4, 3, m3g::VertexArray::SHORT);
    auto normals = Array(4, 3, m3g::VertexArray::BYTE);
    auto colors = Array(4, 4, m3g::VertexArray::FIXED);
    auto uv0 = Array(4, 2, m3g::VertexArray::FLOAT);
    auto uv1 = Array(4, 2, m3g::VertexArray::HALF_FLOAT);
    const float bias[3] = {1.0f, 2.0f, 3.0f};
    vertices->SetPositions(positions.get(), 0.5f, bias);
    vertices->SetNormals(normals.get());
    vertices->SetColors(colors.get());
    const float uvBias[2] = {0.25f, 0.75f};
    vertices->SetTexCoords(0, uv0.get(), 2.0f, uvBias);
    vertices->SetTexCoords(1, uv1.get(), 1.0f, nullptr);
    vertices->SetDefaultColor(0x80402010);

    // The list becomes 0, 1, 2, 303, 300, 301. The second triangle is above 255, so the indices do
    // not fit in one byte. Nothing is rendered and only stored numbers are compared, so they need
    // not stay within the 4 vertices.
    midp::array<int> list(6);
    for (int i = 0; i < 6; ++i)
        list[i] = (i * 5) % 4 + (i > 2 ? 300 : 0);
    Ptr<m3g::IndexBuffer> explicit16(new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 2, list));
    // Has no index list: two triangles counting up from 700 must read back as 700 to 705.
    Ptr<m3g::IndexBuffer> implicit(new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 2, 700));
    Ptr<m3g::TriangleStripArray> strips(new m3g::TriangleStripArray());
    midp::array<int> stripIndices(5);
    for (int i = 0; i < 5; ++i)
        stripIndices[i] = i;
    strips->SetIndices(stripIndices);
    midp::array<int> stripLengths(1);
    stripLengths[0] = 5;
    strips->SetStripLengths(stripLengths);

    Ptr<m3g::Image2D> rgb(new m3g::Image2D(m3g::Image2D::RGB565, 2, 2));
    // Four pixels of three bytes each: pure red, green and blue, then 8, 4, 8, which is the lowest
    // set bit of each channel once it is cut to 5, 6 and 5 bits.
    const uint8_t source[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 4, 8};
    rgb->Commit(source, false);
    // No pixels are committed to this image; it stays mutable, and that state is what is checked
    // after the load.
    Ptr<m3g::Image2D> mutableImage(new m3g::Image2D(m3g::Image2D::RGBA, 4, 4));
    Ptr<m3g::Image2D> compressed(new m3g::Image2D());
    compressed->Set(m3g::Image2D::ATC_RGB, 8, 8, false);
    // The image itself says how many bytes Commit will read, so the buffer follows the format and
    // size set above. The contents are just a counting pattern, compared later but not decoded.
    std::vector<uint8_t> blocks(static_cast<size_t>(compressed->GetCommitSourceSize(false)));
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8_t>(i);
    compressed->Commit(blocks.data(), false);

    Ptr<m3g::Texture2D> texture0(new m3g::Texture2D(rgb.get()));
    texture0->SetBlending(m3g::Texture2D::FUNC_ADD);
    texture0->SetWrapping(m3g::Texture2D::WRAP_CLAMP, m3g::Texture2D::WRAP_REPEAT);
    texture0->SetFiltering(m3g::Texture2D::FILTER_BASE_LEVEL, m3g::Texture2D::FILTER_LINEAR);
    texture0->SetBlendColor(0x00A0B0C0);
    texture0->SetTranslation(0.5f, 0.0f, 0.0f);
    Ptr<m3g::Texture2D> texture1(new m3g::Texture2D(compressed.get()));
    Ptr<m3g::Texture2D> texture2(new m3g::Texture2D(mutableImage.get()));

    Ptr<m3g::CompositingMode> compositing(new m3g::CompositingMode());
    compositing->SetBlending(m3g::CompositingMode::PREMULTIPLIED_ALPHA);
    compositing->SetAlphaThreshold(0.3f);
    compositing->SetDepthOffset(-1.0f, -2.5f);
    compositing->SetDepthWriteEnable(false);
    compositing->SetAlphaWriteEnable(false);
    Ptr<m3g::PolygonMode> polygon(new m3g::PolygonMode());
    polygon->SetCulling(m3g::PolygonMode::CULL_NONE);
    polygon->SetPerspectiveCorrectionEnable(true);
    Ptr<m3g::Appearance> first(new m3g::Appearance());
    // A negative layer shows that the sign survives.
    first->SetLayer(-2);
    first->SetCompositingMode(compositing.get());
    first->SetPolygonMode(polygon.get());
    first->SetTexture(0, texture0.get());
    first->SetTexture(1, texture1.get());
    first->m_LODBias = -0.5f;
    first->SetColor(0.5f, 0.25f, 1.0f, 0.75f);
    Ptr<m3g::Appearance> second(new m3g::Appearance());
    second->SetTexture(0, texture2.get());

    Ptr<m3g::Mesh> mesh(new m3g::Mesh(3, 0));
    mesh->SetVertexBuffer(vertices.get());
    mesh->SetIndexBuffer(0, explicit16.get());
    mesh->SetAppearance(0, first.get());
    mesh->SetIndexBuffer(1, implicit.get());
    mesh->SetAppearance(1, second.get());
    mesh->SetIndexBuffer(2, strips.get());
    // Submeshes 0 and 2 use the same appearance, with a different one between them, so sharing has
    // to hold for references that are not adjacent.
    mesh->SetAppearance(2, first.get());

    ObjectList roots = RoundTrip({mesh});
    auto* read = Only<m3g::Mesh>(roots);
    ASSERT_NE(read, nullptr);
    m3g::VertexBuffer* vb = read->GetVertexBuffer();
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->GetDefaultColor(), static_cast<int>(0x80402010));
    // Receives the scale in element 0 and the bias after it: three bias values for positions, two
    // for texture coordinates. The texture call further down overwrites it, so the position values
    // have to be checked before that.
    float scaleBias[4];
    ASSERT_NE(vb->GetPositions(scaleBias), nullptr);
    EXPECT_TRUE(SameValues(*vb->GetPositions(nullptr), *positions));
    EXPECT_FLOAT_EQ(scaleBias[0], 0.5f);
    EXPECT_FLOAT_EQ(scaleBias[3], 3.0f);
    EXPECT_TRUE(SameValues(*vb->GetNormals(), *normals));
    EXPECT_TRUE(SameValues(*vb->GetColors(), *colors));
    EXPECT_TRUE(SameValues(*vb->GetTexCoords(0, scaleBias), *uv0));
    EXPECT_FLOAT_EQ(scaleBias[0], 2.0f);
    EXPECT_FLOAT_EQ(scaleBias[2], 0.75f);
    EXPECT_TRUE(SameValues(*vb->GetTexCoords(1, nullptr), *uv1));

    ASSERT_EQ(read->GetSubmeshCount(), 3);
    // Copies the indices of a buffer into a vector sized by its own count, so that a difference in
    // length also makes the comparison fail.
    auto indicesOf = [](const m3g::IndexBuffer* buffer) {
        std::vector<int> out(static_cast<size_t>(buffer->GetIndexCount()));
        buffer->GetIndices(out.data(), buffer->GetIndexCount());
        return out;
    };
    EXPECT_EQ(indicesOf(read->GetIndexBuffer(0)), indicesOf(explicit16.get()));
    EXPECT_EQ(indicesOf(read->GetIndexBuffer(1)), (std::vector<int>{700, 701, 702, 703, 704, 705}));
    m3g::IndexBuffer* readStrips = read->GetIndexBuffer(2);
    // One strip of 5 vertices gives 5 - 2 = 3 triangles.
    EXPECT_EQ(readStrips->GetPrimitiveCount(), 3);
    // What comes back is compared with the index list of the buffer that CommitDuplicate makes
    // from the source strips, not with the five strip indices themselves.
    Ptr<m3g::IndexBuffer> expectedList(strips->CommitDuplicate());
    EXPECT_EQ(indicesOf(readStrips), indicesOf(expectedList.get()));

    auto* a = dynamic_cast<m3g::Appearance*>(read->GetAppearance(0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(read->GetAppearance(2), a); // shared, written once
    EXPECT_EQ(a->GetLayer(), -2);
    EXPECT_FLOAT_EQ(a->m_LODBias, -0.5f);
    float rgba[4];
    a->GetColor(rgba);
    EXPECT_FLOAT_EQ(rgba[1], 0.25f);
    EXPECT_FLOAT_EQ(rgba[3], 0.75f);
    ASSERT_NE(a->GetCompositingMode(), nullptr);
    EXPECT_EQ(a->GetCompositingMode()->GetBlending(), m3g::CompositingMode::PREMULTIPLIED_ALPHA);
    // Compared with the source's own fixed-point value instead of 0.3, so the check does not
    // depend on how 0.3 is rounded when it is set.
    EXPECT_EQ(a->GetCompositingMode()->GetAlphaThresholdFixed(), compositing->GetAlphaThresholdFixed());
    EXPECT_FLOAT_EQ(a->GetCompositingMode()->GetDepthOffsetUnits(), -2.5f);
    EXPECT_FALSE(a->GetCompositingMode()->IsDepthWriteEnabled());
    // Colour writing was not touched on the source. Checking it between the two disabled flags
    // catches write flags that are mixed up.
    EXPECT_TRUE(a->GetCompositingMode()->IsColorWriteEnabled());
    EXPECT_FALSE(a->GetCompositingMode()->IsAlphaWriteEnabled());
    ASSERT_NE(a->GetPolygonMode(), nullptr);
    EXPECT_EQ(a->GetPolygonMode()->GetCulling(), m3g::PolygonMode::CULL_NONE);
    EXPECT_TRUE(a->GetPolygonMode()->IsPerspectiveCorrectionEnabled());

    m3g::Texture2D* t0 = a->GetTexture(0);
    ASSERT_NE(t0, nullptr);
    EXPECT_EQ(t0->GetBlending(), m3g::Texture2D::FUNC_ADD);
    EXPECT_EQ(t0->GetWrappingS(), m3g::Texture2D::WRAP_CLAMP);
    // The image filter is the second argument of SetFiltering; the first is the filter between
    // mipmap levels.
    EXPECT_EQ(t0->GetImageFilter(), m3g::Texture2D::FILTER_LINEAR);
    EXPECT_EQ(t0->GetBlendColor(), 0x00A0B0C0);
    EXPECT_FLOAT_EQ(t0->GetXTranslation(), 0.5f);
    m3g::Image2D* i0 = t0->GetImage();
    ASSERT_NE(i0, nullptr);
    // Only the low 8 bits of the format have to match here, while the compressed image below is
    // compared on its whole format value.
    EXPECT_EQ(i0->GetFormat() & 0xFF, m3g::Image2D::RGB565);
    ASSERT_EQ(i0->GetMipMapDataSize(0), rgb->GetMipMapDataSize(0));
    // Four RGB565 pixels of 2 bytes each make 8 bytes. The size assertion before this keeps the
    // comparison within both buffers.
    EXPECT_EQ(std::memcmp(i0->GetMipMapData(0), rgb->GetMipMapData(0), 8), 0);

    m3g::Image2D* i1 = a->GetTexture(1)->GetImage();
    ASSERT_NE(i1, nullptr);
    EXPECT_EQ(i1->GetFormat(), m3g::Image2D::ATC_RGB);
    // Level count and level sizes are asserted before any bytes are compared, so the loop cannot
    // read past a level that came back shorter.
    ASSERT_EQ(i1->GetNumMipMapLevels(), compressed->GetNumMipMapLevels());
    for (int level = 0; level < i1->GetNumMipMapLevels(); ++level)
    {
        ASSERT_EQ(i1->GetMipMapDataSize(level), compressed->GetMipMapDataSize(level));
        EXPECT_EQ(std::memcmp(i1->GetMipMapData(level), compressed->GetMipMapData(level),
                              static_cast<size_t>(i1->GetMipMapDataSize(level))),
                  0);
    }
    auto* b = dynamic_cast<m3g::Appearance*>(read->GetAppearance(1));
    ASSERT_NE(b, nullptr);
    m3g::Image2D* i2 = b->GetTexture(0)->GetImage();
    EXPECT_TRUE(i2->IsMutable());
    EXPECT_EQ(i2->GetWidth(), 4);
}

TEST(WriterRoundTrip, SkinnedMeshWithSkeletonAndPalette)
{
    Ptr<m3g::Group> skeleton(new m3g::Group());
    Ptr<m3g::Group> bone0(new m3g::Group());
    Ptr<m3g::Group> bone1(new m3g::Group());
    bone1->SetTranslation(0.0f, 1.0f, 0.0f);
    skeleton->AddChild(bone0.get());
    bone0->AddChild(bone1.get());
    Ptr<m3g::VertexBuffer> vertices(new m3g::VertexBuffer());
    vertices->SetPositions(Array(3, 3, m3g::VertexArray::FLOAT).get(), 1.0f, nullptr);
    // The pattern from Array gives bone numbers well beyond the palette of two. That does not
    // matter here, as the influences are only stored and compared.
    auto boneIndices = Array(3, 2, m3g::VertexArray::BYTE);
    auto boneWeights = Array(3, 2, m3g::VertexArray::BYTE);
    vertices->SetBoneInfluences(boneIndices.get(), boneWeights.get());
    Ptr<m3g::SkinnedMesh> mesh(new m3g::SkinnedMesh());
    mesh->SetVertexBuffer(vertices.get());
    mesh->SetSkeleton(skeleton.get());
    mesh->SetBonePaletteSize(2);
    mesh->SetBonePaletteEntry(0, bone0.get());
    mesh->SetBonePaletteEntry(1, bone1.get());

    ObjectList roots = RoundTrip({mesh});
    auto* read = Only<m3g::SkinnedMesh>(roots);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetSkeleton(), nullptr);
    // The loader has to attach the skeleton to the mesh as well as store it, so the link from
    // child to parent is checked too.
    EXPECT_EQ(read->GetSkeleton()->GetParent(), read);
    ASSERT_EQ(read->GetBonePaletteSize(), 2);
    m3g::Group* readBone0 = dynamic_cast<m3g::Group*>(read->GetSkeleton()->GetChild(0));
    ASSERT_NE(readBone0, nullptr);
    // Palette entries must point at the nodes inside the loaded skeleton. Bone 1 is a child of
    // bone 0, so this also covers an entry that is not a direct child of the skeleton root.
    EXPECT_EQ(read->GetBone(0).m_Node.get(), readBone0);
    EXPECT_EQ(read->GetBone(1).m_Node.get(), readBone0->GetChild(0));
    float a[16], b[16];
    // No rest transform is set in this test, so the expected matrix is the one the source mesh
    // holds for bone 1.
    read->GetBone(1).m_RestTransform.Get(a);
    mesh->GetBone(1).m_RestTransform.Get(b);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-6f);
    ASSERT_NE(read->GetSkinIndices(), nullptr);
    EXPECT_TRUE(SameValues(*read->GetSkinIndices(), *boneIndices));
    EXPECT_TRUE(SameValues(*read->GetSkinWeights(), *boneWeights));
}

TEST(WriterRoundTrip, AnimationTracksControllersSequencesAndGroups)
{
    // The same scene goes through both keyframe encodings, plain and 16-bit, and only the flag and
    // the value tolerance differ between the passes.
    for (bool quantize : {false, true})
    {
        Ptr<m3g::KeyframeSequence> sequence(new m3g::KeyframeSequence(3, 2, m3g::KeyframeSequence::LINEAR));
        sequence->SetRepeatMode(m3g::KeyframeSequence::LOOP);
        sequence->SetDuration(3000);
        sequence->SetValidRange(1, 2);
        const float values[3][2] = {{0.0f, 10.0f}, {0.5f, -10.0f}, {1.0f, 2.5f}};
        for (int k = 0; k < 3; ++k)
            sequence->SetKeyframe(k, k * 1000, values[k]);
        Ptr<m3g::AnimationController> controller(new m3g::AnimationController());
        controller->SetActiveInterval(5, 500);
        // Position and speed use the same reference time, 100. By the usual M3G mapping the
        // position at time 600 is then 250 + 2 * (600 - 100) = 1250; the check below compares it
        // with the source controller.
        controller->SetPosition(250.0f, 100);
        controller->SetSpeed(2.0f, 100);
        controller->m_Weight = 0.5f;
        Ptr<m3g::AnimationTrack> track(new m3g::AnimationTrack(sequence.get(), m3g::property::TRANSLATION));
        track->SetController(controller.get());

        Ptr<m3g::Group> target(new m3g::Group());
        target->AddAnimationTrack(track.get());
        // An empty slot must survive as a slot: the loaded object has to report two tracks, the
        // second one null.
        target->AddAnimationTrack(nullptr);
        Ptr<m3g::Group> root(new m3g::Group());
        root->AddChild(target.get());
        root->ReserveAnimationTargets(1);
        // The target is a descendant of the group that refers to it, and has to be resolved to the
        // loaded child, not to a copy.
        root->SetAnimationTarget(0, target.get(), m3g::property::ORIENTATION);
        auto map = std::make_shared<m3g::AnimationMap>();
        m3g::Animation run;
        run.m_Value0 = -3;
        run.m_Value1 = 99;
        // Only slot 1 is filled, so the count becomes 2 with slot 0 null. The sequence is the one
        // the track uses, and the loaded animation must share it with the loaded track.
        run.SetKeyframeSequence(1, sequence.get());
        (*map)[zo::Symbol("run")] = run;
        root->SetAnimationMap(map);

        zo::m3g::ModelWriter::Options options;
        options.quantizeKeyframes = quantize;
        ObjectList roots = RoundTrip({root}, options);
    auto* read = Only<m3g::Group>(roots);
        ASSERT_NE(read, nullptr);
        auto* readTarget = dynamic_cast<m3g::Group*>(read->GetChild(0));
        ASSERT_NE(readTarget, nullptr);
        ASSERT_EQ(readTarget->GetAnimationTrackCount(), 2);
        EXPECT_EQ(readTarget->GetAnimationTrack(1), nullptr);
        m3g::AnimationTrack* readTrack = readTarget->GetAnimationTrack(0);
        ASSERT_NE(readTrack, nullptr);
        EXPECT_EQ(readTrack->GetProperty(), m3g::property::TRANSLATION);
        m3g::AnimationController* c = readTrack->GetController();
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->GetWeight(), 0.5f);
        EXPECT_FLOAT_EQ(c->GetSpeed(), 2.0f);
        EXPECT_EQ(c->GetActiveIntervalEnd(), 500);
        EXPECT_FLOAT_EQ(c->GetPosition(600), controller->GetPosition(600));
        m3g::KeyframeSequence* s = readTrack->GetKeyframeSequence();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_Use16BitValues, quantize);
        EXPECT_EQ(s->GetRepeatMode(), m3g::KeyframeSequence::LOOP);
        EXPECT_EQ(s->GetInterpolationType(), m3g::KeyframeSequence::LINEAR);
        EXPECT_EQ(s->GetDuration(), 3000);
        EXPECT_EQ(s->GetValidRangeFirst(), 1);
        ASSERT_EQ(s->GetKeyframeCount(), 3);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(s->GetKeyframeTime(k), k * 1000);
            // Plain values must match exactly. Quantized ones may be off by one 16-bit step of the
            // widest component: the second runs from -10 to 10, so the step is 20 / 65535, about
            // 0.0003. The first component spans only 1 and is held to the same, looser bound.
            for (int j = 0; j < 2; ++j)
                EXPECT_NEAR(s->GetKeyframeValue(k, j), values[k][j], quantize ? 20.0f / 65535.0f : 0.0f);
        }

        const m3g::AnimationGroup* group = read->GetAnimationGroup();
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->GetTargetCount(), 1);
        EXPECT_EQ(group->GetTarget(0).m_Object, readTarget);
        EXPECT_EQ(group->GetTarget(0).m_Property, m3g::property::ORIENTATION);
        ASSERT_TRUE(group->GetAnimationMap());
        auto found = group->GetAnimationMap()->find(zo::Symbol("run"));
        ASSERT_NE(found, group->GetAnimationMap()->end());
        EXPECT_EQ(found->second.m_Value0, -3);
        EXPECT_EQ(found->second.m_Value1, 99);
        ASSERT_EQ(found->second.GetKeyframeSequenceCount(), 2);
        EXPECT_EQ(found->second.GetKeyframeSequence(0), nullptr);
        EXPECT_EQ(found->second.GetKeyframeSequence(1), s);
    }
}

TEST(WriterRoundTrip, IdentifiersSectionsAndSeveralRoots)
{
    Ptr<m3g::PolygonMode> a(new m3g::PolygonMode());
    a->m_Name = u"a";
    Ptr<m3g::Group> b(new m3g::Group());
    b->m_Name = u"b";
    // The child adds a record that is not a root, so the load must return two roots and not three.
    b->AddChild(new m3g::Group());
    zo::m3g::ModelWriter::Options options;
    options.identifier = zo::m3g::ZO_M3G_2_FILE_IDENTIFIER;
    // One record per section spreads the objects over several sections, so references such as the
    // one from b to its child have to work across section borders.
    options.recordsPerSection = 1;
    std::vector<uint8_t> bytes;
    // Written directly first, because RoundTrip does not hand out the bytes and the identifier has
    // to be seen at the very start of them.
    ASSERT_TRUE(zo::m3g::ModelWriter(options).Write({a, b}, bytes));
    EXPECT_EQ(std::memcmp(bytes.data(), zo::m3g::ZO_M3G_2_FILE_IDENTIFIER, 12), 0);
    auto roots = RoundTrip({a, b}, options);
    // The roots must also come back in the order they were given, even though they are of
    // unrelated types.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->m_Name, u"a");
    EXPECT_EQ(roots[1]->m_Name, u"b");
}

TEST(WriterRoundTrip, WhatTheFormatCannotHoldIsRefused)
{
    // Has to exist before the first refused write, since the count at the end covers the errors of
    // all three.
    zo::m3g::test::LogCapture log;
    Ptr<m3g::Group> group(new m3g::Group());
    // In M3G files an object may only refer to records written before it, so a group that targets
    // itself has no valid place in the order.
    group->SetAnimationTarget(0, group.get(), m3g::property::ALPHA); // refers to itself
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(zo::m3g::ModelWriter().Write({group}, bytes));

    // A count of 40000 still fits an unsigned 16-bit number, so a limit placed at 65535 would let
    // this count through.
    Ptr<m3g::VertexArray> large(new m3g::VertexArray(40000, 1, m3g::VertexArray::BYTE));
    EXPECT_FALSE(zo::m3g::ModelWriter().Write({large}, bytes));

    Ptr<m3g::Image2D> discarded(new m3g::Image2D(m3g::Image2D::RGB, 2, 2));
    std::vector<uint8_t> pixels(12);
    discarded->Commit(pixels.data(), false);
    // Discarding after the commit leaves an image that was filled properly, with 2 * 2 * 3 = 12
    // bytes, but that the writer must now turn down.
    discarded->Discard();
    EXPECT_FALSE(zo::m3g::ModelWriter().Write({discarded}, bytes));
    // Each refusal has to log exactly one error on average, so a silent failure or a doubled
    // message changes the total.
    EXPECT_EQ(log.errors.size(), 3u);
}

} // namespace
