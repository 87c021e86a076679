/*
 * Checks a buffer that groups vertex arrays for positions, normals, colours, two texture units and
 * skinning, and that can be committed into one interleaved block. Before the commit the setters
 * exchange arrays freely and keep references to them. Commit copies the attributes into the block,
 * replaces the arrays with views into it, drops the sources and locks those slots. The skin arrays
 * stay outside the block and, like the default colour, remain changeable. The later tests follow
 * references through duplication, commit and destruction, because views, buffers and callers share
 * ownership of the same memory.
 */
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/VertexBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using m3g::VertexArray;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;

// An owned array of n vertices whose component k of vertex v holds the bits of a value that
// identifies (v, k, seed), so that copies can be checked bit for bit.
VertexArray* Filled(int vertices, int components, int type, int seed = 0)
{
    // The returned array has a reference count of 0 and belongs to whoever takes the first
    // reference, either a counted pointer or a buffer's setter.
    auto* array = new VertexArray(vertices, components, type);
    int size = VertexArray::GetComponentSize(type);
    auto* bytes = static_cast<unsigned char*>(array->GetData());
    for (int v = 0; v < vertices; ++v)
    {
        for (int k = 0; k < components; ++k)
        {
            // With fewer than ten components, v * 10 + k differs for each component: seed 0,
            // vertex 2, component 1 gives 22. The slot number serves as the seed in the commit
            // test, so a mix-up of two attributes shows as well.
            int value = seed * 100 + v * 10 + k + 1;
            // This address assumes tightly packed storage, which holds for an array that owns its
            // data but not for a view with a wider stride.
            unsigned char* at = bytes + (v * components + k) * size;
            switch (type)
            {
            // Larger values wrap to eight bits, which does no harm: the source and its copy are
            // compared after the same cast.
            case VertexArray::BYTE: *reinterpret_cast<signed char*>(at) = static_cast<signed char>(value); break;
            case VertexArray::SHORT: { short s = static_cast<short>(value * 7); std::memcpy(at, &s, 2); break; }
            // A shift by 14 stores value / 4 in 16.16 fixed point, so 22 becomes 5.5, the same
            // number as in the float case.
            case VertexArray::FIXED: { int i = value << 14; std::memcpy(at, &i, 4); break; }
            case VertexArray::FLOAT: { float f = value * 0.25f; std::memcpy(at, &f, 4); break; }
            // Adding to 0x3C00, the pattern of 1.0, counts up the mantissa. The result is 1 +
            // value / 1024 as long as value stays below 1024, so infinities and NaN do not occur.
            case VertexArray::HALF_FLOAT: { uint16_t h = static_cast<uint16_t>(0x3C00 + value); std::memcpy(at, &h, 2); break; }
            default: break;
            }
        }
    }
    return array;
}

// Goes through the converting getter, which follows the stride. Owned arrays and interleaved views
// can therefore be compared directly, even after half floats were widened.
std::vector<float> AsFloats(const VertexArray* array)
{
    std::vector<float> out(static_cast<size_t>(array->GetVertexCount() * array->GetComponentCount()));
    array->Get(0, array->GetVertexCount(), out.data());
    return out;
}

TEST(VertexBuffer, NewBuffer)
{
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    EXPECT_EQ(vb->GetVertexCount(), 0);
    EXPECT_EQ(static_cast<uint32_t>(vb->GetDefaultColor()), 0xFFFFFFFFu);
    EXPECT_TRUE(vb->IsMutable());
    EXPECT_FALSE(vb->m_NormalsEnabled);
    EXPECT_EQ(vb->GetCommittedBlock(), nullptr);
    float scaleBias[4] = {9, 9, 9, 9};
    // Without positions the getter returns null but still writes the defaults, scale 1 and bias 0.
    // The texture unit getter differs here and leaves its output alone for an empty unit.
    EXPECT_EQ(vb->GetPositions(scaleBias), nullptr);
    EXPECT_EQ(std::vector<float>(scaleBias, scaleBias + 4), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_EQ(vb->GetM3GUniqueClassID(), m3g::classid::VERTEX_BUFFER);
}

// The order of precedence is positions, colours, normals, unit 0, unit 1. Each array has a
// different length, so the reported count tells which one was used.
TEST(VertexBuffer, VertexCountFollowsTheFirstArrayPresent)
{
    ReferenceCountedPointer<VertexArray> p(new VertexArray(8, 3, VertexArray::FLOAT));
    ReferenceCountedPointer<VertexArray> c(new VertexArray(6, 4, VertexArray::BYTE));
    ReferenceCountedPointer<VertexArray> n(new VertexArray(5, 3, VertexArray::BYTE));
    ReferenceCountedPointer<VertexArray> t0(new VertexArray(4, 2, VertexArray::SHORT));
    ReferenceCountedPointer<VertexArray> t1(new VertexArray(3, 2, VertexArray::SHORT));
    ReferenceCountedPointer<VertexArray> skin(new VertexArray(2, 4, VertexArray::BYTE));
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());

    struct Arrays
    {
        VertexArray *p, *c, *n, *t0, *t1, *skin;
    };
    const Arrays a{p.get(), c.get(), n.get(), t0.get(), t1.get(), skin.get()};
    struct Step
    {
        const char* what;
        // Lambdas without captures convert to plain function pointers, which is why the arrays are
        // passed in as an argument.
        void (*apply)(VertexBuffer&, const Arrays&);
        int expected;
    };
    // The steps build on one another and must keep their order. The first half adds arrays from
    // the lowest precedence to the highest; the second half clears them from the top, so the count
    // falls back through 6, 5, 4 and 3 to 0.
    const Step steps[] = {
        {"texture unit 1", [](VertexBuffer& b, const Arrays& a) { b.SetTexCoords(1, a.t1, 1, nullptr); }, 3},
        {"texture unit 0", [](VertexBuffer& b, const Arrays& a) { b.SetTexCoords(0, a.t0, 1, nullptr); }, 4},
        {"skin arrays do not count", [](VertexBuffer& b, const Arrays& a) { b.SetBoneInfluences(a.skin, a.skin); }, 4},
        {"normals", [](VertexBuffer& b, const Arrays& a) { b.SetNormals(a.n); }, 5},
        {"colours", [](VertexBuffer& b, const Arrays& a) { b.SetColors(a.c); }, 6},
        {"positions", [](VertexBuffer& b, const Arrays& a) { b.SetPositions(a.p, 1, nullptr); }, 8},
        {"colours again", [](VertexBuffer& b, const Arrays& a) { b.SetColors(a.c); }, 8},
        {"positions cleared", [](VertexBuffer& b, const Arrays&) { b.SetPositions(nullptr, 1, nullptr); }, 6},
        {"colours cleared", [](VertexBuffer& b, const Arrays&) { b.SetColors(nullptr); }, 5},
        {"normals cleared", [](VertexBuffer& b, const Arrays&) { b.SetNormals(nullptr); }, 4},
        {"unit 0 cleared", [](VertexBuffer& b, const Arrays&) { b.SetTexCoords(0, nullptr, 1, nullptr); }, 3},
        {"unit 2 ignored", [](VertexBuffer& b, const Arrays& a) { b.SetTexCoords(2, a.p, 1, nullptr); }, 3},
        {"unit -1 ignored", [](VertexBuffer& b, const Arrays& a) { b.SetTexCoords(-1, a.p, 1, nullptr); }, 3},
        {"unit 1 cleared", [](VertexBuffer& b, const Arrays&) { b.SetTexCoords(1, nullptr, 1, nullptr); }, 0},
    };
    for (const Step& s : steps)
    {
        s.apply(*vb, a);
        EXPECT_EQ(vb->GetVertexCount(), s.expected) << s.what;
    }
    // The skin arrays survive all these steps although they had no part in the count.
    EXPECT_EQ(vb->GetSkinIndices(), skin.get());
}

TEST(VertexBuffer, ScaleAndBiasOfPositionsAndTextureUnits)
{
    ReferenceCountedPointer<VertexArray> p(new VertexArray(4, 3, VertexArray::SHORT));
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    float out[4];

    const float bias3[] = {1, 2, 3};
    vb->SetPositions(p.get(), 0.5f, bias3);
    EXPECT_EQ(vb->GetPositions(out), p.get());
    // The output holds the scale first and then the three bias values.
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.5f, 1, 2, 3}));
    // A null bias means zero and does not keep the earlier one: (1, 2, 3) must be gone. An empty
    // array object, used next, counts as null too.
    vb->SetPositions(p.get(), 2.0f, nullptr);
    vb->GetPositions(out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{2, 0, 0, 0}));
    vb->SetPositions(p.get(), 3.0f, midp::array<float>());
    vb->GetPositions(out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{3, 0, 0, 0}));
    midp::array<float> biasArray(3);
    biasArray[0] = -1;
    biasArray[1] = -2;
    biasArray[2] = -3;
    vb->SetPositions(p.get(), 4.0f, biasArray);
    vb->GetPositions(out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{4, -1, -2, -3}));
    // The output pointer is optional, so a caller can ask for the array alone.
    EXPECT_EQ(vb->GetPositions(nullptr), p.get());

    const float bias2[] = {0.25f, 0.75f};
    vb->SetTexCoords(0, p.get(), 0.125f, bias2);
    // The nines make it visible that the getter writes all four values; a texture bias has just
    // two components, and the last place is set to 0.
    std::fill(out, out + 4, 9.0f);
    EXPECT_EQ(vb->GetTexCoords(0, out), p.get());
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0.125f, 0.25f, 0.75f, 0}));
    midp::array<float> st(2);
    st[0] = 5;
    st[1] = 6;
    vb->SetTexCoords(0, p.get(), 2.0f, st);
    vb->GetTexCoords(0, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{2, 5, 6, 0}));
    vb->SetTexCoords(0, p.get(), 1.0f, midp::array<float>());
    vb->GetTexCoords(0, out);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{1, 0, 0, 0}));

    // An empty or missing unit answers null and writes nothing.
    for (int unit : {1, 2, -1})
    {
        std::fill(out, out + 4, 9.0f);
        EXPECT_EQ(vb->GetTexCoords(unit, out), nullptr) << unit;
        EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{9, 9, 9, 9})) << unit;
    }
}

// If a setter released the old array before taking the new reference, the count would drop from 1
// to 0 and the array would be destroyed while it is being stored again.
TEST(VertexBuffer, SettingTheHeldArrayAgainIsSafe)
{
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    // Plain pointers on purpose: a counted pointer here would add a reference and keep the arrays
    // alive even if the buffer let go of them.
    auto* p = new VertexArray(3, 3, VertexArray::FLOAT);
    auto* t = new VertexArray(3, 2, VertexArray::FLOAT);
    vb->SetPositions(p, 1, nullptr);
    vb->SetTexCoords(0, t, 1, nullptr);
    EXPECT_EQ(p->GetReferenceCount(), 1);
    EXPECT_EQ(t->GetReferenceCount(), 1);
    // The buffer holds the only references; the new unit takes its own before the old goes.
    vb->SetPositions(vb->GetPositions(nullptr), 2, nullptr);
    vb->SetTexCoords(0, vb->GetTexCoords(0, nullptr), 3, nullptr);
    EXPECT_EQ(p->GetReferenceCount(), 1);
    EXPECT_EQ(t->GetReferenceCount(), 1);
    // Reading the contents touches the storage itself, so a memory checker would notice an array
    // that had been freed.
    EXPECT_EQ(AsFloats(p).size(), 9u);
    EXPECT_EQ(AsFloats(t).size(), 6u);
}

// One attribute of a commit case: which slot, and its format.
struct AttributeLayout
{
    // The order matches the order of the attributes in the interleaved vertex. The numeric value
    // also seeds the test data.
    enum Slot { POSITIONS, NORMALS, COLORS, TEXCOORD0, TEXCOORD1 } slot;
    int components;
    int type;
    // Counted in bytes from the start of one interleaved vertex.
    int expectedOffset;
};

// Each slot with a scale gets a different one, and unit 1 starts one element later in the bias, so
// it sees (-0.5, 2) where unit 0 sees (0.5, -0.5). Values that end up in the wrong slot after a
// commit are then noticed.
void Attach(VertexBuffer& vb, const AttributeLayout& a, VertexArray* array)
{
    const float bias[3] = {0.5f, -0.5f, 2.0f};
    switch (a.slot)
    {
    case AttributeLayout::POSITIONS: vb.SetPositions(array, 0.25f, bias); break;
    case AttributeLayout::NORMALS: vb.SetNormals(array); break;
    case AttributeLayout::COLORS: vb.SetColors(array); break;
    case AttributeLayout::TEXCOORD0: vb.SetTexCoords(0, array, 0.5f, bias); break;
    case AttributeLayout::TEXCOORD1: vb.SetTexCoords(1, array, 2.0f, bias + 1); break;
    }
}

// The counterpart of Attach: it finds the array now in a slot, which is the source before a commit
// and the view after it.
const VertexArray* Held(const VertexBuffer& vb, AttributeLayout::Slot slot)
{
    switch (slot)
    {
    case AttributeLayout::POSITIONS: return vb.GetPositions(nullptr);
    case AttributeLayout::NORMALS: return vb.GetNormals();
    case AttributeLayout::COLORS: return vb.GetColors();
    case AttributeLayout::TEXCOORD0: return vb.GetTexCoords(0, nullptr);
    case AttributeLayout::TEXCOORD1: return vb.GetTexCoords(1, nullptr);
    }
    return nullptr;
}

// Each attribute starts at a multiple of 4 bytes, and the stride is rounded up the same way. In
// the first case float positions take 12 bytes, the 3 bytes of normals are padded to 4, colours
// take 4 and short texture coordinates 4, which makes offsets 0, 12, 16 and 20 and a stride of 24.
TEST(VertexBuffer, CommitInterleavesEveryCombination)
{
    using S = AttributeLayout;
    struct Case
    {
        const char* name;
        std::vector<AttributeLayout> attributes;
        int stride;
    };
    // Half floats are laid out at their widened size: three take 12 bytes instead of 6, so the
    // colours of that case start at 12 and unit 0 at 16.
    const Case cases[] = {
        {"float positions, byte normals and colours, short texture coordinates",
         {{S::POSITIONS, 3, VertexArray::FLOAT, 0},
          {S::NORMALS, 3, VertexArray::BYTE, 12},
          {S::COLORS, 4, VertexArray::BYTE, 16},
          {S::TEXCOORD0, 2, VertexArray::SHORT, 20}},
         24},
        {"float positions and short unit 0",
         {{S::POSITIONS, 3, VertexArray::FLOAT, 0}, {S::TEXCOORD0, 2, VertexArray::SHORT, 12}},
         16},
        {"positions alone, padded", {{S::POSITIONS, 3, VertexArray::SHORT, 0}}, 8},
        {"byte positions, byte colours", {{S::POSITIONS, 3, VertexArray::BYTE, 0}, {S::COLORS, 3, VertexArray::BYTE, 4}}, 8},
        {"fixed positions, short normals, both units",
         {{S::POSITIONS, 3, VertexArray::FIXED, 0},
          {S::NORMALS, 3, VertexArray::SHORT, 12},
          {S::TEXCOORD0, 2, VertexArray::FLOAT, 20},
          {S::TEXCOORD1, 2, VertexArray::BYTE, 28}},
         32},
        {"unit 1 without unit 0",
         {{S::POSITIONS, 2, VertexArray::SHORT, 0}, {S::TEXCOORD1, 3, VertexArray::SHORT, 4}},
         12},
        {"half-float positions and unit 0 become floats",
         {{S::POSITIONS, 3, VertexArray::HALF_FLOAT, 0},
          {S::COLORS, 4, VertexArray::BYTE, 12},
          {S::TEXCOORD0, 2, VertexArray::HALF_FLOAT, 16}},
         24},
        {"no positions", {{S::NORMALS, 3, VertexArray::BYTE, 0}, {S::COLORS, 4, VertexArray::BYTE, 4}}, 8},
    };
    const int vertices = 5;
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
        // These references keep the source arrays alive after the commit, so that their contents
        // can still be compared with the views.
        std::vector<ReferenceCountedPointer<VertexArray>> sources;
        for (const AttributeLayout& a : c.attributes)
        {
            sources.emplace_back(Filled(vertices, a.components, a.type, a.slot));
            Attach(*vb, a, sources.back().get());
        }
        // An empty texture unit writes nothing, so without the zeros the byte comparison at the
        // end would read uninitialised floats.
        float before[3][4] = {};
        vb->GetPositions(before[0]);
        vb->GetTexCoords(0, before[1]);
        vb->GetTexCoords(1, before[2]);

        ASSERT_TRUE(vb->Commit()) << c.name;
        EXPECT_FALSE(vb->IsMutable()) << c.name;
        ASSERT_NE(vb->GetCommittedBlock(), nullptr) << c.name;
        // The block's count is in bytes: five vertices with a stride of 24 give 120.
        EXPECT_EQ(vb->GetCommittedBlock()->GetCount(), vertices * c.stride) << c.name;
        auto* block = static_cast<unsigned char*>(vb->GetCommittedBlock()->GetStorage());
        EXPECT_EQ(vb->GetVertexCount(), vertices) << c.name;

        for (size_t i = 0; i < c.attributes.size(); ++i)
        {
            const AttributeLayout& a = c.attributes[i];
            const VertexArray* view = Held(*vb, a.slot);
            ASSERT_NE(view, nullptr) << c.name;
            // The slot must hold a new array that looks into the block; the source object itself
            // is not converted into a view.
            EXPECT_NE(view, sources[i].get()) << c.name;
            EXPECT_TRUE(view->IsShared()) << c.name;
            EXPECT_EQ(view->GetByteOffset(), a.expectedOffset) << c.name << " slot " << a.slot;
            EXPECT_EQ(view->GetByteStride(), c.stride) << c.name;
            EXPECT_EQ(view->GetData(), block + a.expectedOffset) << c.name;
            EXPECT_EQ(view->GetVertexCount(), vertices) << c.name;
            EXPECT_EQ(view->GetComponentCount(), a.components) << c.name;
            int expectedType = a.type == VertexArray::HALF_FLOAT ? VertexArray::FLOAT : a.type;
            EXPECT_EQ(view->GetComponentType(), expectedType) << c.name;
            // The stride is the same for all views, but each counts it in its own components: 24
            // bytes are 6 floats, 12 shorts or 24 bytes.
            EXPECT_EQ(view->GetElementStride(), c.stride / VertexArray::GetComponentSize(expectedType)) << c.name;
            // The same values; bit for bit except where half floats were widened.
            EXPECT_EQ(AsFloats(view), AsFloats(sources[i].get())) << c.name << " slot " << a.slot;
            EXPECT_EQ(sources[i]->GetReferenceCount(), 1) << c.name; // only the test holds the source
        }
        float after[3][4] = {};
        vb->GetPositions(after[0]);
        vb->GetTexCoords(0, after[1]);
        vb->GetTexCoords(1, after[2]);
        // Scale and bias belong to the slot and not to the array, so exchanging the arrays must
        // leave them identical to the bit.
        EXPECT_EQ(0, std::memcmp(before, after, sizeof before)) << c.name;
    }
}

// After a commit the setters for interleaved slots return without effect and without reporting it.
// A caller that needs to know has to ask IsMutable first.
TEST(VertexBuffer, CommittedBufferKeepsOnlyColourAndBoneInfluencesChangeable)
{
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    vb->SetPositions(Filled(4, 3, VertexArray::FLOAT), 1, nullptr);
    ReferenceCountedPointer<VertexArray> skin(Filled(4, 4, VertexArray::BYTE));
    vb->SetBoneInfluences(skin.get(), skin.get());
    ASSERT_TRUE(vb->Commit());
    VertexArray* committedPositions = vb->GetPositions(nullptr);
    midp::array_data* block = vb->GetCommittedBlock();

    // Its length of 9 differs from the committed 4, so a setter that let it in would also change
    // the vertex count.
    ReferenceCountedPointer<VertexArray> other(Filled(9, 3, VertexArray::BYTE));
    vb->SetNormals(other.get());
    vb->SetColors(other.get());
    vb->SetPositions(other.get(), 2, nullptr);
    vb->SetTexCoords(0, other.get(), 2, nullptr);
    // A reference taken by a rejected setter would never be given back and would leak the array.
    EXPECT_EQ(other->GetReferenceCount(), 1); // no reference taken
    EXPECT_EQ(vb->GetNormals(), nullptr);
    EXPECT_EQ(vb->GetColors(), nullptr);
    EXPECT_EQ(vb->GetPositions(nullptr), committedPositions);
    EXPECT_EQ(vb->GetTexCoords(0, nullptr), nullptr);
    EXPECT_EQ(vb->GetVertexCount(), 4);

    // Skin arrays are not interleaved; they stay and can still be replaced.
    EXPECT_EQ(vb->GetSkinIndices(), skin.get());
    ReferenceCountedPointer<VertexArray> weights(Filled(4, 4, VertexArray::BYTE));
    // A null argument means no change to that half: the indices stay while the weights are
    // replaced.
    vb->SetBoneInfluences(nullptr, weights.get());
    EXPECT_EQ(vb->GetSkinIndices(), skin.get());
    EXPECT_EQ(vb->GetSkinWeights(), weights.get());
    vb->SetDefaultColor(0x11223344);
    EXPECT_EQ(vb->GetDefaultColor(), 0x11223344);

    EXPECT_TRUE(vb->Commit()); // a second commit changes nothing
    // The same block and the same views show that nothing was interleaved a second time, so
    // pointers into the block stay valid.
    EXPECT_EQ(vb->GetCommittedBlock(), block);
    EXPECT_EQ(vb->GetPositions(nullptr), committedPositions);
}

// One stride covers all attributes, so arrays of 4 and 40 vertices cannot share a block. The
// refusal comes before any change, and the buffer stays mutable with both arrays in place.
TEST(VertexBuffer, CommitRefusesArraysOfAnotherVertexCount)
{
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    ReferenceCountedPointer<VertexArray> positions(Filled(4, 3, VertexArray::FLOAT));
    ReferenceCountedPointer<VertexArray> longer(Filled(40, 2, VertexArray::FLOAT));
    vb->SetPositions(positions.get(), 1, nullptr);
    vb->SetTexCoords(1, longer.get(), 1, nullptr);
    EXPECT_FALSE(vb->Commit());
    EXPECT_TRUE(vb->IsMutable());
    EXPECT_EQ(vb->GetCommittedBlock(), nullptr);
    EXPECT_EQ(vb->GetPositions(nullptr), positions.get());
    EXPECT_EQ(vb->GetTexCoords(1, nullptr), longer.get());

    // Replacing the array that does not fit is enough to make the same buffer ready for a commit.
    vb->SetTexCoords(1, Filled(4, 2, VertexArray::FLOAT), 1, nullptr);
    EXPECT_TRUE(vb->Commit());

    ReferenceCountedPointer<VertexBuffer> empty(new VertexBuffer());
    // With no arrays there is nothing to interleave, yet the commit succeeds and locks the buffer
    // all the same.
    EXPECT_TRUE(empty->Commit());
    EXPECT_FALSE(empty->IsMutable());
    EXPECT_EQ(empty->GetVertexCount(), 0);
}

// The copy takes further references to the same arrays and does not clone their data, so a write
// to an array is seen through both buffers. Scale, bias, default colour and user ID are copied by
// value.
TEST(VertexBuffer, DuplicateSharesArraysAndStaysMutable)
{
    ReferenceCountedPointer<VertexBuffer> source(new VertexBuffer());
    ReferenceCountedPointer<VertexArray> p(Filled(3, 3, VertexArray::FLOAT));
    ReferenceCountedPointer<VertexArray> c(Filled(3, 4, VertexArray::BYTE));
    ReferenceCountedPointer<VertexArray> n(Filled(3, 3, VertexArray::BYTE));
    ReferenceCountedPointer<VertexArray> t1(Filled(3, 2, VertexArray::SHORT));
    ReferenceCountedPointer<VertexArray> skin(Filled(3, 4, VertexArray::BYTE));
    const float bias[3] = {1, 2, 3};
    source->SetPositions(p.get(), 0.5f, bias);
    source->SetColors(c.get());
    source->SetNormals(n.get());
    source->SetTexCoords(1, t1.get(), 0.25f, bias + 1);
    source->SetBoneInfluences(skin.get(), skin.get());
    source->SetDefaultColor(0x7F00FF00);
    source->m_UserID = 42;

    ReferenceCountedPointer<VertexBuffer> copy(static_cast<VertexBuffer*>(source->Duplicate()));
    EXPECT_EQ(copy->m_UserID, 42);
    EXPECT_EQ(copy->GetDefaultColor(), 0x7F00FF00);
    float sb[4];
    EXPECT_EQ(copy->GetPositions(sb), p.get());
    EXPECT_EQ(std::vector<float>(sb, sb + 4), (std::vector<float>{0.5f, 1, 2, 3}));
    EXPECT_EQ(copy->GetColors(), c.get());
    EXPECT_EQ(copy->GetNormals(), n.get());
    EXPECT_EQ(copy->GetTexCoords(0, nullptr), nullptr);
    EXPECT_EQ(copy->GetTexCoords(1, sb), t1.get());
    EXPECT_EQ(std::vector<float>(sb, sb + 4), (std::vector<float>{0.25f, 2, 3, 0}));
    // Scale and bias live in the unit, so with a shared unit a change through one buffer would
    // alter the other.
    EXPECT_NE(copy->GetTexCoordUnit(1), source->GetTexCoordUnit(1)); // a unit of its own
    EXPECT_EQ(copy->GetSkinIndices(), skin.get());
    EXPECT_EQ(copy->GetSkinWeights(), skin.get());
    EXPECT_EQ(copy->GetVertexCount(), 3);
    EXPECT_TRUE(copy->IsMutable());
    // One reference each for the test, the source and the copy.
    EXPECT_EQ(p->GetReferenceCount(), 3);
}

TEST(VertexBuffer, DuplicateOfACommittedBufferOutlivesItsSource)
{
    auto* source = new VertexBuffer();
    // The count is handled by hand here so that the test decides exactly when the source goes
    // away, while the copy lives on.
    source->_incRef();
    source->SetPositions(Filled(6, 3, VertexArray::FLOAT, 1), 0.5f, nullptr);
    source->SetColors(Filled(6, 4, VertexArray::BYTE, 2));
    source->SetTexCoords(0, Filled(6, 2, VertexArray::HALF_FLOAT, 3), 1, nullptr);
    // The values are read before the commit, because the buffer holds the only references to these
    // arrays and the commit releases them.
    const std::vector<float> positions = AsFloats(source->GetPositions(nullptr));
    const std::vector<float> colors = AsFloats(source->GetColors());
    const std::vector<float> texCoords = AsFloats(source->GetTexCoords(0, nullptr));
    ASSERT_TRUE(source->Commit());
    // A reference of the test's own keeps the block alive, so its count can still be read after
    // both buffers are gone.
    ReferenceCountedPointer<midp::array_data> block(source->GetCommittedBlock());

    ReferenceCountedPointer<VertexBuffer> copy(static_cast<VertexBuffer*>(source->Duplicate()));
    EXPECT_TRUE(copy->IsMutable());
    // The copy shares the views but not the source's reference to the block, and for that reason
    // it counts as not committed.
    EXPECT_EQ(copy->GetCommittedBlock(), nullptr);
    EXPECT_EQ(copy->GetPositions(nullptr), source->GetPositions(nullptr)); // the source's views

    // _decRef answers true when the last reference is gone; destroying the object is then up to
    // the caller.
    if (source->_decRef())
        delete source;
    // The copy's views still read the block (the sanitizer build checks every byte).
    EXPECT_EQ(AsFloats(copy->GetPositions(nullptr)), positions);
    EXPECT_EQ(AsFloats(copy->GetColors()), colors);
    EXPECT_EQ(AsFloats(copy->GetTexCoords(0, nullptr)), texCoords);
    // Three views and this test hold the block now.
    EXPECT_EQ(block->GetReferenceCount(), 4);
    copy.reset();
    EXPECT_EQ(block->GetReferenceCount(), 1);
}

// A vertex array that counts its destruction.
class CountedArray : public VertexArray
{
public:
    // The counter is borrowed and must outlive the array, because the destructor writes to it.
    CountedArray(int* destroyed, int vertices, int components, int type)
        : VertexArray(vertices, components, type), m_Destroyed(destroyed)
    {
    }
    ~CountedArray() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};

TEST(VertexBuffer, ReferencesAreBalanced)
{
    // Declared outside the inner block, so it still exists when the buffer's destructor releases
    // the last array there.
    int destroyed = 0;
    {
        ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
        vb->SetPositions(new CountedArray(&destroyed, 4, 3, VertexArray::FLOAT), 1, nullptr);
        vb->SetNormals(new CountedArray(&destroyed, 4, 3, VertexArray::BYTE));
        vb->SetTexCoords(0, new CountedArray(&destroyed, 4, 2, VertexArray::SHORT), 1, nullptr);
        vb->SetTexCoords(1, new CountedArray(&destroyed, 4, 2, VertexArray::SHORT), 1, nullptr);
        vb->SetTexCoords(1, nullptr, 1, nullptr); // the unit and its array go
        EXPECT_EQ(destroyed, 1);
        vb->SetBoneInfluences(new CountedArray(&destroyed, 4, 4, VertexArray::BYTE), nullptr);
        // The first skin array is replaced and was held by nobody else, so it is destroyed at once
        // and the count goes from 1 to 2.
        vb->SetBoneInfluences(new CountedArray(&destroyed, 4, 4, VertexArray::BYTE), nullptr);
        EXPECT_EQ(destroyed, 2);
        // Commit lets go of the interleaved sources nobody else holds.
        ASSERT_TRUE(vb->Commit());
        // Positions, normals and unit 0 had been copied into the block and were held only by the
        // buffer, so 2 + 3 = 5. The skin array is not interleaved and stays.
        EXPECT_EQ(destroyed, 5);
        EXPECT_EQ(vb->GetCommittedBlock()->GetReferenceCount(), 4); // the buffer and three views
    }
    EXPECT_EQ(destroyed, 6); // the skin indices with the buffer
}

} // namespace
