/*
 * Checks how a mesh turns its submeshes into draws and who holds what on the way. GetDrawCount
 * rebuilds the draw cache when it is marked dirty, joining visible submeshes of one appearance
 * where their index buffers allow it, and GetDrawInformation then reads the entries. A submesh
 * points back at the mesh that took it last and marks that mesh's cache when its appearance, index
 * buffer or visibility changes. Duplication, reference counts, colour, animation and searching are
 * checked around this, and the last case covers scaling stored vertices.
 */
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/MeshUtil.h"
#include "microedition/m3g/Submesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace m3g;
using midp::ReferenceCountedPointer;
using Color = std::array<float, 4>;

using m3gtest::Ints;

// The buffer must not be null. An implicit buffer gives an empty vector.
std::vector<int> IndicesOf(const IndexBuffer* buffer)
{
    return std::vector<int>(buffer->GetIndices().begin(), buffer->GetIndices().end());
}

// Copies the four floats, in the order red, green, blue, alpha, so that colours compare by value
// and exactly, with no tolerance.
Color ColorOf(const Mesh& mesh)
{
    const float* c = mesh.GetMeshExtensions().m_Color;
    return {c[0], c[1], c[2], c[3]};
}

// A draw as the renderer sees it: which appearance (by index into the case's list) and
// which indices.
struct Draw
{
    int appearance;
    std::vector<int> indices;
    // The number of index ranges, one for each joined part; an implicit buffer has none.
    int ranges;

    // Lets whole vectors of draws be compared in one expectation.
    friend bool operator==(const Draw&, const Draw&) = default;
};

// gtest finds this operator through the type of its argument and prints draws readably when an
// expectation fails; for that it must stay in the namespace of Draw.
std::ostream& operator<<(std::ostream& out, const Draw& d)
{
    out << "{appearance " << d.appearance << ", ranges " << d.ranges << ", indices";
    for (int i : d.indices)
        out << " " << i;
    return out << "}";
}

std::vector<Draw> DrawsOf(const Mesh& mesh, const std::vector<AppearanceBase*>& appearances)
{
    std::vector<Draw> draws;
    // The count is asked for first because that call rebuilds a dirty cache; the entries are read
    // afterwards.
    int count = mesh.GetDrawCount();
    for (int i = 0; i < count; ++i)
    {
        IndexBuffer* ib = nullptr;
        AppearanceBase* appearance = nullptr;
        EXPECT_TRUE(mesh.GetDrawInformation(i, ib, appearance));
        // An appearance that is not in the list gives the length of the list, an index that
        // matches no expected draw.
        int which = static_cast<int>(std::find(appearances.begin(), appearances.end(), appearance) - appearances.begin());
        draws.push_back({which, IndicesOf(ib), static_cast<int>(ib->GetIndexRanges().size())});
    }
    return draws;
}

TEST(Mesh, NewMeshAndSubmesh)
{
    ReferenceCountedPointer<Mesh> mesh(new Mesh());
    EXPECT_EQ(mesh->GetM3GUniqueClassID(), classid::MESH);
    EXPECT_EQ(mesh->GetSubmeshCount(), 0);
    EXPECT_EQ(mesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(ColorOf(*mesh), (Color{1, 1, 1, 1}));
    EXPECT_FALSE(mesh->GetUseWorldSpaceTransform());
    // The cache starts out dirty, and the first GetDrawCount clears the mark even when there is
    // nothing to draw.
    EXPECT_TRUE(mesh->IsDrawCacheDirty());
    EXPECT_EQ(mesh->GetDrawCount(), 0);
    EXPECT_FALSE(mesh->IsDrawCacheDirty());
    IndexBuffer* ib = nullptr;
    AppearanceBase* appearance = nullptr;
    // An index past the last draw gives false, so the result must be checked before the two
    // pointers are used.
    EXPECT_FALSE(mesh->GetDrawInformation(0, ib, appearance));
    mesh->SetUseWorldSpaceTransform(true);
    EXPECT_TRUE(mesh->GetUseWorldSpaceTransform());

    ReferenceCountedPointer<Submesh> submesh(new Submesh());
    EXPECT_EQ(submesh->GetM3GUniqueClassID(), classid::SUBMESH);
    EXPECT_TRUE(submesh->IsVisible());
    // A submesh has no owner until a mesh takes it.
    EXPECT_EQ(submesh->GetOwner(), nullptr);
    EXPECT_EQ(submesh->GetAppearance(), nullptr);
    EXPECT_EQ(submesh->GetIndexBuffer(), nullptr);

    // Forwarding to a submesh that is not there does nothing.
    mesh->SetIndexBuffer(3, nullptr);
    mesh->SetAppearance(-1, nullptr);
    // The getters answer null for an index without a submesh, negative or too large alike, so
    // callers have to check the pointer.
    EXPECT_EQ(mesh->GetIndexBuffer(3), nullptr);
    EXPECT_EQ(mesh->GetAppearance(0), nullptr);
    EXPECT_EQ(mesh->GetSubmesh(0), nullptr);
}

TEST(Mesh, ConstructorsMakeOwnedSubmeshes)
{
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    ReferenceCountedPointer<IndexBuffer> ib0(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({0, 1, 2})));
    ReferenceCountedPointer<IndexBuffer> ib1(new IndexBuffer(IndexBuffer::LINES, 1, Ints({2, 3})));
    ReferenceCountedPointer<Appearance> a0(new Appearance());
    ReferenceCountedPointer<Appearance> a1(new Appearance());

    // The count constructor fills each slot with a new submesh that already points back at the
    // mesh.
    ReferenceCountedPointer<Mesh> counted(new Mesh(3, 99));
    EXPECT_EQ(counted->GetSubmeshCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(counted->GetSubmesh(i), nullptr);
        EXPECT_EQ(counted->GetSubmesh(i)->GetOwner(), counted.get());
    }

    ReferenceCountedPointer<Mesh> single(new Mesh(vb.get(), ib0.get(), a0.get()));
    EXPECT_EQ(single->GetVertexBuffer(), vb.get());
    ASSERT_EQ(single->GetSubmeshCount(), 1);
    EXPECT_EQ(single->GetIndexBuffer(0), ib0.get());
    EXPECT_EQ(single->GetAppearance(0), a0.get());
    EXPECT_EQ(single->GetSubmesh(0)->GetOwner(), single.get());

    // The two arrays are read in parallel: entry i of both goes to submesh i.
    midp::array<IndexBuffer*> ibs(2);
    ibs[0] = ib0.get();
    ibs[1] = ib1.get();
    midp::array<Appearance*> appearances(2);
    appearances[0] = a0.get();
    appearances[1] = a1.get();
    ReferenceCountedPointer<Mesh> listed(new Mesh(vb.get(), ibs, appearances));
    ASSERT_EQ(listed->GetSubmeshCount(), 2);
    EXPECT_EQ(listed->GetIndexBuffer(1), ib1.get());
    EXPECT_EQ(listed->GetAppearance(1), a1.get());
    // The references are those of vb, single and listed; counted was given no vertex buffer.
    EXPECT_EQ(vb->GetReferenceCount(), 3);
}

TEST(Mesh, DrawCacheJoinsSubmeshesPerAppearance)
{
    // IMPLICIT takes a first index instead of an index list, and NO_BUFFER leaves the submesh
    // without an index buffer.
    enum Kind { TRIANGLES, LINES, IMPLICIT, NO_BUFFER };
    struct Part
    {
        int appearance; // index into A, B; -1 for none
        Kind kind;
        std::vector<int> indices;
        bool visible = true;
    };
    struct Case
    {
        const char* name;
        std::vector<Part> parts;
        std::vector<Draw> draws;
    };
    // A submesh joins an earlier draw of its appearance if the two index buffers can be joined,
    // and otherwise starts a new draw. In the first case the third part passes over B's draw to
    // reach A's, giving 6 + 3 = 9 indices in 2 ranges. In the third case the last part passes over
    // a triangle draw of its own appearance and joins the line draw before it, so the search must
    // not end at the first equal appearance.
    const Case cases[] = {
        {"first and third share A",
         {{0, TRIANGLES, {0, 1, 2, 2, 1, 3}}, {1, TRIANGLES, {4, 5, 6}}, {0, TRIANGLES, {7, 8, 9}}},
         {{0, {0, 1, 2, 2, 1, 3, 7, 8, 9}, 2}, {1, {4, 5, 6}, 1}}},
        {"lines do not join triangles",
         {{0, TRIANGLES, {0, 1, 2}}, {1, TRIANGLES, {4, 5, 6}}, {0, LINES, {7, 8}}},
         {{0, {0, 1, 2}, 1}, {1, {4, 5, 6}, 1}, {0, {7, 8}, 1}}},
        {"a later line buffer joins the earlier one",
         {{0, LINES, {0, 1}}, {0, TRIANGLES, {4, 5, 6}}, {0, LINES, {7, 8}}},
         {{0, {0, 1, 7, 8}, 2}, {0, {4, 5, 6}, 1}}},
        {"implicit indices stay apart",
         {{0, IMPLICIT, {}}, {0, IMPLICIT, {}}},
         {{0, {}, 0}, {0, {}, 0}}},
        {"no appearance or no index buffer draws nothing",
         {{-1, TRIANGLES, {0, 1, 2}}, {1, NO_BUFFER, {}}, {1, TRIANGLES, {3, 4, 5}}},
         {{1, {3, 4, 5}, 1}}},
        {"invisible submeshes are left out",
         {{0, TRIANGLES, {0, 1, 2}, false}, {0, TRIANGLES, {3, 4, 5}}, {0, TRIANGLES, {6, 7, 8}, false}},
         {{0, {3, 4, 5}, 1}}},
        {"three in one", {{1, TRIANGLES, {0, 1, 2}}, {1, TRIANGLES, {3, 4, 5}}, {1, TRIANGLES, {6, 7, 8}}},
         {{1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3}}},
    };
    for (const Case& c : cases)
    {
        // held owns the appearances, and the next line lists their bare pointers in the same
        // order, so a position in the list is the identity that the cases use.
        std::vector<ReferenceCountedPointer<Appearance>> held{new Appearance(), new Appearance()};
        std::vector<AppearanceBase*> appearances{held[0].get(), held[1].get()};
        // The mesh makes its own submeshes here; the loop fills them in place.
        ReferenceCountedPointer<Mesh> mesh(new Mesh(static_cast<int>(c.parts.size()), 0));
        for (size_t i = 0; i < c.parts.size(); ++i)
        {
            const Part& p = c.parts[i];
            Submesh* submesh = mesh->GetSubmesh(static_cast<int>(i));
            // A submesh starts without an appearance, so skipping the call is enough for -1.
            if (p.appearance >= 0)
                submesh->SetAppearance(appearances[static_cast<size_t>(p.appearance)]);
            switch (p.kind)
            {
            case TRIANGLES:
                submesh->SetIndexBuffer(new IndexBuffer(IndexBuffer::TRIANGLES, static_cast<int>(p.indices.size() / 3), Ints(p.indices)));
                break;
            case LINES:
                submesh->SetIndexBuffer(new IndexBuffer(IndexBuffer::LINES, static_cast<int>(p.indices.size() / 2), Ints(p.indices)));
                break;
            case IMPLICIT: submesh->SetIndexBuffer(new IndexBuffer(IndexBuffer::TRIANGLES, 1, 0)); break;
            case NO_BUFFER: break;
            }
            if (!p.visible)
            {
                // Visibility is hidden through the animation property, with 0 as the value; the
                // other three elements are zero as well.
                const float hidden[4] = {0.0f};
                submesh->UpdateAnimationProperty(property::VISIBILITY, hidden);
            }
        }
        EXPECT_EQ(DrawsOf(*mesh, appearances), c.draws) << c.name;
    }
}

TEST(Mesh, ASingleSubmeshDrawsItsOwnBuffer)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    ReferenceCountedPointer<IndexBuffer> ib(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({0, 1, 2})));
    // No vertex buffer is needed for building draws.
    ReferenceCountedPointer<Mesh> mesh(new Mesh(nullptr, ib.get(), a.get()));
    ASSERT_EQ(mesh->GetDrawCount(), 1);
    IndexBuffer* drawn = nullptr;
    AppearanceBase* appearance = nullptr;
    ASSERT_TRUE(mesh->GetDrawInformation(0, drawn, appearance));
    EXPECT_EQ(drawn, ib.get()); // the very buffer: later changes show without a rebuild
    EXPECT_EQ(appearance, a.get());
    // A change inside the buffer is not reported to the mesh, so the cache stays unmarked; the new
    // count shows only because the cache holds this same object.
    ib->SetPrimitiveCount(0);
    EXPECT_FALSE(mesh->IsDrawCacheDirty());
    mesh->GetDrawInformation(0, drawn, appearance);
    EXPECT_EQ(drawn->GetPrimitiveCount(), 0);
}

TEST(Mesh, ChangesMarkTheOwnersDrawCache)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    ReferenceCountedPointer<Appearance> b(new Appearance());
    ReferenceCountedPointer<IndexBuffer> ib(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({0, 1, 2})));
    ReferenceCountedPointer<Mesh> mesh(new Mesh(nullptr, ib.get(), a.get()));
    // Keeps the submesh alive while its slot is cleared and after the mesh has shrunk, since it is
    // put back later.
    ReferenceCountedPointer<Submesh> submesh(mesh->GetSubmesh(0));

    struct Step
    {
        const char* what;
        // This is a plain function pointer, so the lambdas cannot capture anything and are given
        // the appearance and the index buffer as arguments.
        void (*change)(Mesh&, Submesh&, Appearance* b, IndexBuffer* ib);
        int draws;
    };
    // The steps run in order on one mesh, and each starts from the state the one before it left:
    // hiding takes the count from 1 to 0 only because the index buffer was put back first. After
    // "grown" the new submesh is still empty, so the count stays 1.
    const Step steps[] = {
        {"appearance", [](Mesh&, Submesh& s, Appearance* b, IndexBuffer*) { s.SetAppearance(b); }, 1},
        {"index buffer", [](Mesh&, Submesh& s, Appearance*, IndexBuffer*) { s.SetIndexBuffer(nullptr); }, 0},
        {"index buffer back", [](Mesh&, Submesh& s, Appearance*, IndexBuffer* ib) { s.SetIndexBuffer(ib); }, 1},
        {"hidden", [](Mesh&, Submesh& s, Appearance*, IndexBuffer*) {
             // Relies on the elements of a new array being zero, the value that hides the submesh.
             midp::array<int> zero(1);
             s.UpdateAnimationProperty(property::VISIBILITY, zero);
         }, 0},
        {"shown", [](Mesh&, Submesh& s, Appearance*, IndexBuffer*) {
             midp::array<int> one(1);
             one[0] = 1;
             s.UpdateAnimationProperty(property::VISIBILITY, one);
         }, 1},
        {"slot cleared", [](Mesh& m, Submesh&, Appearance*, IndexBuffer*) { m.SetSubmesh(0, nullptr); }, 0},
        {"slot filled", [](Mesh& m, Submesh& s, Appearance*, IndexBuffer*) { m.SetSubmesh(0, &s); }, 1},
        {"grown", [](Mesh& m, Submesh&, Appearance*, IndexBuffer*) { m.SetSubmeshCount(2); }, 1},
        {"new submesh filled", [](Mesh& m, Submesh&, Appearance* b, IndexBuffer* ib) {
             // The mesh forwards both calls to submesh 1, which exists since the step before.
             m.SetIndexBuffer(1, ib);
             m.SetAppearanceBase(1, b);
         }, 1}, // joined with the first: one appearance
        {"shrunk", [](Mesh& m, Submesh&, Appearance*, IndexBuffer*) { m.SetSubmeshCount(0); }, 0},
    };
    for (const Step& s : steps)
    {
        // Rebuilding first clears the mark, so a mark found after the change comes from that
        // change.
        mesh->GetDrawCount();
        ASSERT_FALSE(mesh->IsDrawCacheDirty()) << s.what;
        s.change(*mesh, *submesh, b.get(), ib.get());
        EXPECT_TRUE(mesh->IsDrawCacheDirty()) << s.what;
        EXPECT_EQ(mesh->GetDrawCount(), s.draws) << s.what;
    }
    // An unchanged visibility leaves the cache alone.
    mesh->SetSubmesh(0, submesh); // out of range now: ignored
    // Growing from 0 makes a new submesh, which the next line replaces with the old one.
    mesh->SetSubmeshCount(1);
    mesh->SetSubmesh(0, submesh);
    mesh->GetDrawCount();
    // 0.9 counts as visible, which the submesh already is, so there is no change to report to the
    // mesh.
    const float shown[4] = {0.9f};
    submesh->UpdateAnimationProperty(property::VISIBILITY, shown);
    EXPECT_FALSE(mesh->IsDrawCacheDirty());
}

TEST(Mesh, SubmeshesForgetMeshesThatLetThemGo)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    ReferenceCountedPointer<Submesh> kept;
    ReferenceCountedPointer<Submesh> dropped;
    {
        ReferenceCountedPointer<Mesh> mesh(new Mesh(2, 0));
        // These counted pointers let the submeshes outlive the meshes.
        kept = mesh->GetSubmesh(0);
        dropped = mesh->GetSubmesh(1);
        // Shrinking clears the back pointer of the submesh that is let go and leaves that of the
        // remaining one.
        mesh->SetSubmeshCount(1);
        EXPECT_EQ(dropped->GetOwner(), nullptr);
        EXPECT_EQ(kept->GetOwner(), mesh.get());

        // A submesh taken by a second mesh belongs to the newer one.
        ReferenceCountedPointer<Mesh> other(new Mesh(1, 0));
        // The first mesh still has the submesh in its slot 0; only the back pointer moves to the
        // second.
        other->SetSubmesh(0, kept);
        EXPECT_EQ(kept->GetOwner(), other.get());
        // Both caches are rebuilt here, so a mark found below tells which mesh was informed of the
        // change.
        other->GetDrawCount();
        mesh->GetDrawCount();
        kept->SetAppearance(a.get());
        EXPECT_TRUE(other->IsDrawCacheDirty());
        EXPECT_FALSE(mesh->IsDrawCacheDirty());
        // The older mesh replacing it leaves the newer owner in place.
        mesh->SetSubmesh(0, nullptr);
        EXPECT_EQ(kept->GetOwner(), other.get());
        // Taking the submesh again makes the first mesh its owner once more. At the end of the
        // block the second mesh is destroyed first, being declared later, and must leave the back
        // pointer alone; the first one then clears it.
        mesh->SetSubmesh(0, kept);
    }
    // Both meshes are gone; the submeshes outlive them without pointing at either.
    EXPECT_EQ(kept->GetOwner(), nullptr);
    // With an owner still set, these calls would reach through a pointer to a destroyed mesh.
    kept->SetAppearance(nullptr);
    dropped->SetIndexBuffer(nullptr);
}

TEST(Mesh, Colour)
{
    ReferenceCountedPointer<Mesh> mesh(new Mesh());
    // Colour bytes become floats by this factor, which is close to 1 / 255. Colours are compared
    // exactly, so the expected values are computed with the same factor.
    constexpr float k = 0.003921569f;
    mesh->SetColor(0xFF808080u);
    EXPECT_EQ(ColorOf(*mesh), (Color{128 * k, 128 * k, 128 * k, 1.0f}));
    EXPECT_EQ(mesh->GetColor(), 0xFF808080u);
    // The arguments are red, green, blue, alpha, while the packed form has alpha in its top byte.
    // 0.5 * 255 = 127.5 becomes 0x7F and 0.25 * 255 = 63.75 becomes 0x3F.
    mesh->SetColor(0.5f, 0.25f, 1.0f, 0.0f);
    EXPECT_EQ(mesh->GetColor(), 0x007F3FFFu); // truncated toward zero
    // Four different bytes show that no channel is lost or exchanged on the way through the
    // floats, in spite of the truncation.
    mesh->SetColor(0x12345678u);
    EXPECT_EQ(mesh->GetColor(), 0x12345678u);

    struct Case
    {
        const char* name;
        std::vector<int> ints;
        std::vector<float> floats;
        Color expected;
    };
    const Case cases[] = {
        {"float colour", {}, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"four bytes", {255, 0, 51, 102}, {}, {1.0f, 0, 51 * k, 102 * k}},
        {"three bytes are opaque", {255, 0, 51}, {}, {1.0f, 0, 51 * k, 1.0f}},
        {"two bytes are ignored", {9, 9}, {}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        ReferenceCountedPointer<Mesh> m(new Mesh());
        // The float overload gets a bare pointer and so cannot see a length; its data must hold
        // four values. The int array carries its length, which decides between a colour with
        // alpha, an opaque one and no change.
        if (c.ints.empty())
            m->UpdateAnimationProperty(property::COLOR, c.floats.data());
        else
            m->UpdateAnimationProperty(property::COLOR, Ints(c.ints));
        EXPECT_EQ(ColorOf(*m), c.expected) << c.name;
    }

    // The node's own properties still apply.
    const float half[4] = {0.5f};
    mesh->UpdateAnimationProperty(property::ALPHA, half);
    // 0.5 in 16.16 fixed point is 0.5 * 65536 = 32768, or 0x8000.
    EXPECT_EQ(mesh->GetAlphaFactorFixed(), 0x8000);
    const float hidden[4] = {0.25f};
    mesh->UpdateAnimationProperty(property::VISIBILITY, hidden);
    EXPECT_FALSE(mesh->IsRenderingEnabled());
}

TEST(Mesh, VisibilityAnimatedThroughTheMesh)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    ReferenceCountedPointer<IndexBuffer> ib(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({0, 1, 2})));
    ReferenceCountedPointer<Mesh> mesh(new Mesh(nullptr, ib.get(), a.get()));
    // Step values are not blended, so time 50 gives 0.4, which hides, and time 150 gives 0.6,
    // which shows.
    auto* sequence = m3gtest::MakeSequence(KeyframeSequence::STEP, KeyframeSequence::CONSTANT, 0,
                                           {{0, {0.4f}}, {100, {0.6f}}});
    // The track sits on the submesh, so the mesh has to pass Animate down to it for the draws to
    // change.
    mesh->GetSubmesh(0)->AddAnimationTrack(m3gtest::MakeTrack(sequence, property::VISIBILITY, 1.0f));
    EXPECT_EQ(mesh->GetDrawCount(), 1);
    EXPECT_EQ(mesh->Animate(50), 50);
    EXPECT_EQ(mesh->GetDrawCount(), 0);
    mesh->Animate(150);
    EXPECT_EQ(mesh->GetDrawCount(), 1);

    // Time 50 would hide the submesh again, but with animation switched off Animate returns 0 and
    // the draw stays.
    mesh->m_AnimationEnabled = false;
    EXPECT_EQ(mesh->Animate(50), 0);
    EXPECT_EQ(mesh->GetDrawCount(), 1);
}

TEST(Mesh, ReferencesAndSearch)
{
    ReferenceCountedPointer<Mesh> mesh(new Mesh(3, 0));
    // Asks twice: the empty array only yields the count, and an array of that size is then filled.
    // The count must be the same both times.
    auto references = [&mesh] {
        midp::array<Object3D*> none;
        int count = mesh->GetReferences(none);
        midp::array<Object3D*> all(count);
        EXPECT_EQ(mesh->GetReferences(all), count);
        return std::vector<Object3D*>(all.begin(), all.end());
    };
    Submesh* s0 = mesh->GetSubmesh(0);
    Submesh* s2 = mesh->GetSubmesh(2);
    // An empty slot is left out and not counted, unlike a missing vertex buffer.
    mesh->SetSubmesh(1, nullptr);
    // Without a vertex buffer the last reference is null, but counted.
    EXPECT_EQ(references(), (std::vector<Object3D*>{s0, s2, nullptr}));

    // The mesh holds these objects once they are set on it; the bare pointers here own nothing.
    auto* vb = new VertexBuffer();
    auto* track = m3gtest::MakeTrack(m3gtest::ConstantSequence({1.0f}), property::ALPHA, 1.0f);
    mesh->SetVertexBuffer(vb);
    mesh->AddAnimationTrack(track);
    // The order is animation tracks, then submeshes by slot, then the vertex buffer.
    EXPECT_EQ(references(), (std::vector<Object3D*>{track, s0, s2, vb}));

    // A submesh lists its index buffer, then its appearance.
    auto* ib = new IndexBuffer();
    auto* appearance = new Appearance();
    s2->SetAppearance(appearance);
    s2->SetIndexBuffer(ib);
    midp::array<Object3D*> subRefs(2);
    ASSERT_EQ(s2->GetReferences(subRefs), 2);
    EXPECT_EQ(subRefs[0], ib);
    EXPECT_EQ(subRefs[1], appearance);

    // The vertex buffer is searched before the submeshes, the index buffer before the
    // appearance.
    vb->m_UserID = 9;
    // Giving two objects the same id makes the answer of Find show which one is reached first.
    s0->m_UserID = 9;
    EXPECT_EQ(mesh->Find(9), vb);
    ib->m_UserID = 4;
    appearance->m_UserID = 4;
    EXPECT_EQ(mesh->Find(4), ib);
    appearance->m_Name = u"paint";
    // The String overload searches by name and reaches the appearance through the submesh in slot
    // 2.
    EXPECT_EQ(mesh->Find(m3g::String(u"paint")), appearance);
    EXPECT_EQ(mesh->Find(1234), nullptr);
}

TEST(Mesh, DuplicateIsWhiteWithItsOwnSubmeshes)
{
    ReferenceCountedPointer<VertexBuffer> vb(new VertexBuffer());
    ReferenceCountedPointer<Appearance> shared(new Appearance());
    ReferenceCountedPointer<Appearance> single(new Appearance());
    ReferenceCountedPointer<IndexBuffer> ib0(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({0, 1, 2})));
    ReferenceCountedPointer<IndexBuffer> ib1(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({3, 4, 5})));
    // Submeshes 0 and 2 will share an appearance, 1 and 2 an index buffer, submesh 1 is hidden and
    // slot 3 is empty, so one copy meets all these situations.
    ReferenceCountedPointer<Mesh> mesh(new Mesh(4, 0));
    mesh->SetVertexBuffer(vb.get());
    mesh->SetAppearance(0, shared.get());
    mesh->SetIndexBuffer(0, ib0.get());
    mesh->SetAppearance(1, single.get());
    mesh->SetIndexBuffer(1, ib1.get());
    mesh->SetAppearance(2, shared.get());
    mesh->SetIndexBuffer(2, ib1.get());
    mesh->SetSubmesh(3, nullptr);
    const float hidden[4] = {0.0f};
    mesh->GetSubmesh(1)->UpdateAnimationProperty(property::VISIBILITY, hidden);
    mesh->SetColor(0x80FF0000u);
    mesh->SetUseWorldSpaceTransform(true);
    mesh->SetTranslation(1, 2, 3);

    ReferenceCountedPointer<Mesh> copy(static_cast<Mesh*>(mesh->Duplicate()));
    EXPECT_EQ(copy->GetM3GUniqueClassID(), classid::MESH);
    EXPECT_EQ(ColorOf(*copy), (Color{1, 1, 1, 1}));
    EXPECT_TRUE(copy->GetUseWorldSpaceTransform());
    EXPECT_EQ(copy->GetVertexBuffer(), vb.get());
    EXPECT_EQ(copy->GetXTranslation(), 1.0f);
    ASSERT_EQ(copy->GetSubmeshCount(), 4);
    for (int i = 0; i < 3; ++i)
    {
        Submesh* s = copy->GetSubmesh(i);
        EXPECT_NE(s, mesh->GetSubmesh(i)) << i;
        // The new submeshes must point back at the copy; pointing at the source, they would mark
        // the wrong draw cache when they change.
        EXPECT_EQ(s->GetOwner(), copy.get()) << i;
        EXPECT_EQ(s->GetIndexBuffer(), mesh->GetIndexBuffer(i)) << i; // shared
        EXPECT_NE(s->GetAppearance(), mesh->GetAppearance(i)) << i;   // duplicated
        EXPECT_EQ(s->IsVisible(), i != 1) << i;
    }
    // One appearance shared by two submeshes is duplicated once and shared by their copies.
    EXPECT_EQ(copy->GetAppearance(0), copy->GetAppearance(2));
    // A null slot of the source leaves the copy's own new submesh.
    ASSERT_NE(copy->GetSubmesh(3), nullptr);
    EXPECT_EQ(copy->GetSubmesh(3)->GetAppearance(), nullptr);
    // The copy draws like the source, with its own appearances.
    EXPECT_EQ(copy->GetDrawCount(), mesh->GetDrawCount());
    // Submeshes 0 and 2 join into one draw; 1 is hidden and 3 has nothing to draw.
    EXPECT_EQ(copy->GetDrawCount(), 1);
    // The draw caches add nothing to this count, since each holds a joined buffer instead of ib0.
    EXPECT_EQ(ib0->GetReferenceCount(), 3); // the test, the source submesh, the copy's
}

// A submesh that counts its destruction.
class CountedSubmesh : public Submesh
{
public:
    explicit CountedSubmesh(int* destroyed) : m_Destroyed(destroyed) {}
    // The destructor is virtual, so it also runs when the last reference is dropped through a
    // Submesh pointer.
    ~CountedSubmesh() override { ++*m_Destroyed; }

private:
    // Belongs to the creator of the submesh and must outlive it.
    int* m_Destroyed;
};

TEST(Mesh, ReferencesAreBalanced)
{
    // Lives outside the inner block because submeshes still count into it while the meshes are
    // being destroyed.
    int destroyed = 0;
    ReferenceCountedPointer<Appearance> a(new Appearance());
    ReferenceCountedPointer<IndexBuffer> ib(new IndexBuffer(IndexBuffer::TRIANGLES, 1, Ints({0, 1, 2})));
    {
        // The two plain submeshes made here are replaced in the loop and are not counted.
        ReferenceCountedPointer<Mesh> mesh(new Mesh(2, 0));
        for (int i = 0; i < 2; ++i)
        {
            ReferenceCountedPointer<Submesh> s(new CountedSubmesh(&destroyed));
            s->SetAppearance(a.get());
            s->SetIndexBuffer(ib.get());
            mesh->SetSubmesh(i, s);
        }
        EXPECT_EQ(mesh->GetDrawCount(), 1); // the joined buffer is the cache's own
        // The slot held the last reference to the old submesh, so that one is destroyed at once.
        // The new one has no other holder than the mesh.
        mesh->SetSubmesh(0, new CountedSubmesh(&destroyed));
        EXPECT_EQ(destroyed, 1);
        // Replacing the submesh has not rebuilt the cache, so it still holds the appearance it
        // took in the last GetDrawCount.
        EXPECT_EQ(a->GetReferenceCount(), 3); // the test, the remaining submesh, the cache
        ReferenceCountedPointer<Mesh> copy(static_cast<Mesh*>(mesh->Duplicate()));
    }
    // One was replaced and two went with the mesh, 3 in all. The submeshes of the duplicate are
    // plain ones and add nothing.
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(ib->GetReferenceCount(), 1);
}

TEST(MeshUtil, ApplyScaleAndBias)
{
    struct Case
    {
        const char* name;
        int components, type;
        std::vector<int> stored;
        std::vector<float> scaleBias;
        std::vector<float> expected;
    };
    // The four numbers are one scale and then a bias for each component: the short 3 becomes 0.5 *
    // 3 + 30 = 31.5. With two components the last bias is unused, which the 99 would show. FIXED
    // values count in units of 1 / 65536, so 32768 is 0.5 and gives 1 with a scale of 2.
    const Case cases[] = {
        {"three shorts", 3, VertexArray::SHORT, {1, 2, 3, -4, 0, 8}, {0.5f, 10, 20, 30}, {10.5f, 21, 31.5f, 8, 20, 34}},
        {"two bytes", 2, VertexArray::BYTE, {4, -2, 0, 1}, {0.25f, 1, -1, 99}, {2, -1.5f, 1, -0.75f}},
        {"two fixed", 2, VertexArray::FIXED, {65536, 32768}, {2, 0, 0, 0}, {2, 1}},
    };
    for (const Case& c : cases)
    {
        // The vertex count follows from the data: 6 stored numbers with 3 components make 2
        // vertices.
        boost::intrusive_ptr<VertexArray> array(
            new VertexArray(static_cast<int>(c.stored.size()) / c.components, c.components, c.type));
        // The elements passed to Set follow the type of the array: shorts, signed chars, or ints
        // for FIXED.
        if (c.type == VertexArray::SHORT)
        {
            midp::array<short> in(static_cast<int>(c.stored.size()));
            std::copy(c.stored.begin(), c.stored.end(), in.begin());
            array->Set(0, array->GetVertexCount(), in);
        }
        else if (c.type == VertexArray::BYTE)
        {
            std::vector<signed char> in(c.stored.begin(), c.stored.end());
            array->Set(0, array->GetVertexCount(), in.data());
        }
        else
        {
            array->Set(0, array->GetVertexCount(), Ints(c.stored));
        }
        // The function writes through a bare pointer, so out must already have one element for
        // each component of each vertex. No expected value is -1, so an element left unwritten
        // fails the comparison.
        std::vector<float> out(c.stored.size(), -1.0f);
        zo::m3g::MeshUtil::ApplyScaleAndBias(out.data(), array, c.scaleBias.data());
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

} // namespace
