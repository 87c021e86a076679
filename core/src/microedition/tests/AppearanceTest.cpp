/*
 * Checks the state that an appearance and its mode objects keep, without a renderer or GL context.
 * Values go in through setters, animation samples or tracks and are read back through getters,
 * mostly with exact float comparison, so the rounding of each storage format is part of what is
 * tested. The later tests turn to ownership: which objects an appearance reports and searches, how
 * it counts references to them, and what a duplicate shares. Many objects are held by bare
 * pointers there, which stay valid only while some appearance holds them.
 */
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Constants.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Material.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace m3g;
using midp::ReferenceCountedPointer;

using Color = std::array<float, 4>;

// GetColor writes four floats in the order red, green, blue, alpha. Returning them as an array
// lets a test compare a whole colour with one EXPECT_EQ.
Color ColorOf(const Appearance& a)
{
    Color c{};
    a.GetColor(c.data());
    return c;
}

// The engine has no material of its own; tests need one to fill the slot.
class TestMaterial : public Material
{
public:
    Object3D* NewInstance() const override { return new TestMaterial(); }
    int GetM3GUniqueClassID() const override { return 13; }
};

// Adds one to the caller's counter when destroyed, which makes the moment of release visible. The
// counter is borrowed, so it must outlive the texture.
class CountedTexture : public Texture2D
{
public:
    explicit CountedTexture(int* destroyed) : m_Destroyed(destroyed) {}
    ~CountedTexture() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};

// Several constants are compared both by name and by number, or by number alone, so renumbering an
// enum fails here even if the code stays consistent with itself.
TEST(Appearance, NewRenderStateDefaults)
{
    ReferenceCountedPointer<CompositingMode> cm(new CompositingMode());
    EXPECT_EQ(cm->GetBlending(), CompositingMode::REPLACE);
    EXPECT_EQ(cm->GetBlending(), 68);
    EXPECT_EQ(cm->GetAlphaThreshold(), 0.0f);
    EXPECT_TRUE(cm->IsDepthTestEnabled());
    EXPECT_TRUE(cm->IsDepthWriteEnabled());
    EXPECT_TRUE(cm->IsColorWriteEnabled());
    EXPECT_TRUE(cm->IsAlphaWriteEnabled());
    EXPECT_EQ(cm->GetDepthOffsetFactor(), 0.0f);
    EXPECT_EQ(cm->GetDepthOffsetUnits(), 0.0f);
    EXPECT_EQ(cm->GetM3GUniqueClassID(), classid::COMPOSITING_MODE);

    ReferenceCountedPointer<PolygonMode> pm(new PolygonMode());
    EXPECT_EQ(pm->GetCulling(), 160);
    EXPECT_EQ(pm->GetWinding(), 168);
    EXPECT_FALSE(pm->IsTwoSidedLightingEnabled());
    EXPECT_FALSE(pm->IsLocalCameraLightingEnabled());
    EXPECT_FALSE(pm->IsPerspectiveCorrectionEnabled());
    EXPECT_EQ(pm->GetM3GUniqueClassID(), classid::POLYGON_MODE);

    ReferenceCountedPointer<Appearance> a(new Appearance());
    EXPECT_EQ(a->GetLayer(), 0);
    EXPECT_EQ(a->GetCompositingMode(), nullptr);
    EXPECT_EQ(a->GetPolygonMode(), nullptr);
    EXPECT_EQ(a->GetTexture(0), nullptr);
    EXPECT_EQ(a->GetTexture(1), nullptr);
    EXPECT_EQ(a->GetMaterial(), nullptr);
    EXPECT_EQ(a->GetFog(), nullptr);
    EXPECT_EQ(ColorOf(*a), (Color{1, 1, 1, 1}));
    EXPECT_EQ(a->GetAlphaGain(), 1.0f);
    EXPECT_EQ(a->GetUVAngle(), 0.0f);
    // Starting from 9 shows that the getter really writes both zeros.
    float u = 9, v = 9;
    a->GetUVOffsets(u, v);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(a->m_LODBias, 0.0f);
    EXPECT_EQ(a->GetM3GUniqueClassID(), classid::APPEARANCE);
}

// Thresholds and depth offsets are kept as whole multiples of 1/65536, cut off towards zero. 0.3 *
// 65536 = 19660.8 is stored as 19660 and reads back as 0.29998779; -0.3 gives -19660 rather than
// -19661. 1e-6 is less than one step and becomes 0.
TEST(Appearance, CompositingModeStoresSixteenDotSixteen)
{
    struct Case
    {
        float threshold;
        float readBack;
    };
    const Case thresholds[] = {{0.5f, 0.5f}, {0.3f, 0.29998779f}, {-0.3f, -0.29998779f}, {1.0f, 1.0f},
                               {1e-6f, 0.0f}, {0.0f, 0.0f}};
    ReferenceCountedPointer<CompositingMode> cm(new CompositingMode());
    for (const Case& c : thresholds)
    {
        cm->SetAlphaThreshold(c.threshold);
        EXPECT_EQ(cm->GetAlphaThreshold(), c.readBack) << c.threshold;
    }
    // These two are exact in binary and survive unchanged, while 0.1 * 65536 = 6553.6 below loses
    // its fraction.
    cm->SetDepthOffset(-1.5f, 2.25f);
    EXPECT_EQ(cm->GetDepthOffsetFactor(), -1.5f);
    EXPECT_EQ(cm->GetDepthOffsetUnits(), 2.25f);
    cm->SetDepthOffset(0.1f, -0.1f);
    EXPECT_EQ(cm->GetDepthOffsetFactor(), 6553 / 65536.0f);
    EXPECT_EQ(cm->GetDepthOffsetUnits(), -6553 / 65536.0f);
    cm->SetBlending(12345); // no code is refused
    EXPECT_EQ(cm->GetBlending(), 12345);
}

// Each field is first moved off its default, since a field that Duplicate forgot would otherwise
// still match in the fresh copy.
TEST(Appearance, ModesDuplicateEveryField)
{
    ReferenceCountedPointer<CompositingMode> cm(new CompositingMode());
    cm->SetBlending(CompositingMode::PREMULTIPLIED_ALPHA);
    cm->SetAlphaThreshold(0.3f);
    cm->SetDepthOffset(-1.5f, 3.0f);
    cm->SetDepthTestEnable(false);
    cm->SetDepthWriteEnable(false);
    cm->SetColorWriteEnable(false);
    cm->SetAlphaWriteEnable(false);
    cm->m_UserID = 6;
    ReferenceCountedPointer<CompositingMode> cmCopy(static_cast<CompositingMode*>(cm->Duplicate()));
    EXPECT_EQ(cmCopy->GetBlending(), 71);
    // Comparing the stored fixed-point numbers avoids a second conversion through float.
    EXPECT_EQ(cmCopy->GetAlphaThresholdFixed(), cm->GetAlphaThresholdFixed());
    EXPECT_EQ(cmCopy->GetDepthOffsetFactor(), -1.5f);
    EXPECT_EQ(cmCopy->GetDepthOffsetUnits(), 3.0f);
    EXPECT_FALSE(cmCopy->IsDepthTestEnabled());
    EXPECT_FALSE(cmCopy->IsDepthWriteEnabled());
    EXPECT_FALSE(cmCopy->IsColorWriteEnabled());
    EXPECT_FALSE(cmCopy->IsAlphaWriteEnabled());
    EXPECT_EQ(cmCopy->m_UserID, 6);

    ReferenceCountedPointer<PolygonMode> pm(new PolygonMode());
    pm->SetCulling(PolygonMode::CULL_NONE);
    pm->SetWinding(PolygonMode::WINDING_CW);
    pm->SetTwoSidedLightingEnable(true);
    pm->SetLocalCameraLightingEnable(true);
    pm->SetPerspectiveCorrectionEnable(true);
    ReferenceCountedPointer<PolygonMode> pmCopy(static_cast<PolygonMode*>(pm->Duplicate()));
    EXPECT_EQ(pmCopy->GetCulling(), 162);
    EXPECT_EQ(pmCopy->GetWinding(), 169);
    EXPECT_TRUE(pmCopy->IsTwoSidedLightingEnabled());
    EXPECT_TRUE(pmCopy->IsLocalCameraLightingEnabled());
    EXPECT_TRUE(pmCopy->IsPerspectiveCorrectionEnabled());
}

// The packed form is 0xAARRGGBB, while the colour reads back as red, green, blue, alpha:
// 0x12345678 gives red 0x34, green 0x56, blue 0x78 and alpha 0x12. The expected values multiply by
// the same rounded constant because the comparison is exact, and a true division could differ in
// the last bit.
TEST(Appearance, PackedColourChannelsAreBytesOver255)
{
    struct Case
    {
        unsigned int argb;
        Color expected;
    };
    const Case cases[] = {
        {0x80FF0000u, {1.0f, 0.0f, 0.0f, 128 * 0.003921569f}},
        {0xFF808080u, {128 * 0.003921569f, 128 * 0.003921569f, 128 * 0.003921569f, 255 * 0.003921569f}},
        {0x00000000u, {0, 0, 0, 0}},
        {0x12345678u, {0x34 * 0.003921569f, 0x56 * 0.003921569f, 0x78 * 0.003921569f, 0x12 * 0.003921569f}},
    };
    ReferenceCountedPointer<Appearance> a(new Appearance());
    for (const Case& c : cases)
    {
        a->SetColor(c.argb);
        EXPECT_EQ(ColorOf(*a), c.expected) << std::hex << c.argb;
    }
    // Uses the colour left by the last case, so that case must stay last. This comparison allows a
    // few units in the last place, as it divides by 255.
    EXPECT_FLOAT_EQ(ColorOf(*a)[3], 0x12 / 255.0f);
    a->SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(ColorOf(*a), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
}

// One table drives both overloads of UpdateAnimationProperty. Each case compares all the animated
// values, so a sample that also changed another property would fail.
TEST(Appearance, AnimatedProperties)
{
    struct Result
    {
        Color color;
        float alphaGain, u, v, angle;
    };
    // What a new appearance reports; samples that must be ignored expect exactly this.
    const Result initial{{1, 1, 1, 1}, 1, 0, 0, 0};
    constexpr float k = 0.003921569f;
    // The `integer` flag picks the overload, and only the matching vector is passed on.
    struct Case
    {
        const char* name;
        int property;
        bool integer;
        std::vector<float> floats;
        std::vector<int> ints;
        Result expected;
    };
    // Integer alpha and colour are bytes scaled by 1/255, so 51 becomes about 0.2, but an integer
    // angle is taken as it is. An integer colour needs at least three values, and its fourth is
    // used as alpha only if there are exactly four; with three or five, alpha is 1. The float
    // overload gets a pointer without a length, so the float rows carry four values even where
    // fewer count.
    const Case cases[] = {
        {"alpha", property::ALPHA, false, {0.25f, 0, 0, 0}, {}, {{1, 1, 1, 1}, 0.25f, 0, 0, 0}},
        {"alpha bytes", property::ALPHA, true, {}, {51}, {{1, 1, 1, 1}, 51 * k, 0, 0, 0}},
        {"colour", property::COLOR, false, {0.1f, 0.2f, 0.3f, 0.4f}, {}, {{0.1f, 0.2f, 0.3f, 0.4f}, 1, 0, 0, 0}},
        {"colour bytes", property::COLOR, true, {}, {255, 0, 128, 64}, {{1.0f, 0, 128 * k, 64 * k}, 1, 0, 0, 0}},
        {"three colour bytes are opaque", property::COLOR, true, {}, {0, 51, 102}, {{0, 51 * k, 102 * k, 1.0f}, 1, 0, 0, 0}},
        {"five colour bytes are opaque", property::COLOR, true, {}, {0, 0, 0, 9, 9}, {{0, 0, 0, 1.0f}, 1, 0, 0, 0}},
        {"too few colour bytes", property::COLOR, true, {}, {7, 7}, initial},
        {"offsets", property::UV_OFFSET, false, {0.5f, -0.25f, 0, 0}, {}, {{1, 1, 1, 1}, 1, 0.5f, -0.25f, 0}},
        {"offsets in integers are not applied", property::UV_OFFSET, true, {}, {3, 4}, initial},
        {"angle", property::UV_ANGLE, false, {1.5f, 0, 0, 0}, {}, {{1, 1, 1, 1}, 1, 0, 0, 1.5f}},
        {"angle in integers", property::UV_ANGLE, true, {}, {-90}, {{1, 1, 1, 1}, 1, 0, 0, -90.0f}},
        {"empty integer sample", property::ALPHA, true, {}, {}, initial},
        {"unknown property", property::TRANSLATION, false, {5, 5, 5, 5}, {}, initial},
    };
    for (const Case& c : cases)
    {
        // A new appearance per case keeps one sample from showing up in the next.
        ReferenceCountedPointer<Appearance> a(new Appearance());
        if (c.integer)
        {
            midp::array<int> values(static_cast<int>(c.ints.size()));
            std::copy(c.ints.begin(), c.ints.end(), values.begin());
            a->UpdateAnimationProperty(c.property, values);
        }
        else
        {
            a->UpdateAnimationProperty(c.property, c.floats.data());
        }
        float u, v;
        a->GetUVOffsets(u, v);
        EXPECT_EQ(ColorOf(*a), c.expected.color) << c.name;
        EXPECT_EQ(a->GetAlphaGain(), c.expected.alphaGain) << c.name;
        EXPECT_EQ(u, c.expected.u) << c.name;
        EXPECT_EQ(v, c.expected.v) << c.name;
        EXPECT_EQ(a->GetUVAngle(), c.expected.angle) << c.name;
    }
}

// The alpha inside the colour and the alpha gain are separate values: the ALPHA track sets the
// gain to 0.5 and leaves the colour's own 0.8 alone.
TEST(Appearance, TracksDriveTheColour)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    a->AddAnimationTrack(m3gtest::MakeTrack(m3gtest::ConstantSequence({0.2f, 0.4f, 0.6f, 0.8f}), property::COLOR, 1.0f));
    a->AddAnimationTrack(m3gtest::MakeTrack(m3gtest::ConstantSequence({0.5f}), property::ALPHA, 1.0f));
    EXPECT_EQ(a->Animate(100), 100);
    EXPECT_EQ(ColorOf(*a), (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(a->GetAlphaGain(), 0.5f);
}

TEST(Appearance, ReferencesInOrder)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    // These stay bare pointers for the comparisons below; each gets its owner when it is set on
    // the appearance, which lives to the end of the test.
    auto* track = m3gtest::MakeTrack(m3gtest::ConstantSequence({1.0f}), property::ALPHA, 1.0f);
    auto* cm = new CompositingMode();
    auto* pm = new PolygonMode();
    auto* material = new TestMaterial();
    auto* fog = new Fog();
    auto* t0 = new Texture2D();
    auto* t1 = new Texture2D();

    struct Stage
    {
        const char* name;
        std::vector<Object3D*> expected;
    };
    // Asks twice: the call with an empty array only returns the count, the second fills an array
    // of that size. Both must report the same number.
    auto references = [&a] {
        midp::array<Object3D*> none;
        int count = a->GetReferences(none);
        midp::array<Object3D*> all(count);
        EXPECT_EQ(a->GetReferences(all), count);
        return std::vector<Object3D*>(all.begin(), all.end());
    };
    EXPECT_TRUE(references().empty());
    a->SetTexture(1, t1);
    EXPECT_EQ(references(), (std::vector<Object3D*>{t1}));
    a->SetFog(fog);
    a->SetPolygonMode(pm);
    // The order is fixed by the kind of object, not by when it was set: the fog went in before the
    // polygon mode but comes after it. Empty slots are left out rather than reported as null.
    EXPECT_EQ(references(), (std::vector<Object3D*>{pm, fog, t1}));
    a->SetTexture(0, t0);
    a->SetMaterial(material);
    a->SetCompositingMode(cm);
    a->AddAnimationTrack(track);
    EXPECT_EQ(references(), (std::vector<Object3D*>{track, cm, pm, material, fog, t0, t1}));

    // The search visits material, fog and the textures in that order; the modes are not
    // searched.
    cm->m_UserID = 5;
    pm->m_UserID = 5;
    // Both modes carry the ID 5 and are reported as references, yet the search returns null.
    EXPECT_EQ(a->Find(5), nullptr);
    fog->m_UserID = 7;
    t1->m_UserID = 7;
    // Fog and the second texture share the ID 7, so the result shows which is visited first. The
    // checks below repeat this for the two textures, then for the material against a texture.
    EXPECT_EQ(a->Find(7), fog);
    t0->m_UserID = 8;
    t1->m_UserID = 8;
    EXPECT_EQ(a->Find(8), t0);
    t1->m_Name = u"wheel";
    EXPECT_EQ(a->Find(m3g::String(u"wheel")), t1);
    material->m_UserID = 8;
    EXPECT_EQ(a->Find(8), material);
}

TEST(Appearance, TextureSlotsCountTheirTextures)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    ReferenceCountedPointer<Texture2D> t(new Texture2D());
    a->SetTexture(0, t.get());
    a->SetTexture(1, t.get());
    // One reference from the local pointer and one from each of the two slots.
    EXPECT_EQ(t->GetReferenceCount(), 3);
    // Setting a slot to what it already holds must take and drop one reference, or do neither, to
    // keep the count at 3.
    a->SetTexture(0, a->GetTexture(0)); // the held texture again
    EXPECT_EQ(t->GetReferenceCount(), 3);
    // Indices outside 0 and 1 are ignored by the setter, which takes no reference, and give null
    // from the getter.
    a->SetTexture(2, t.get()); // only two units
    a->SetTexture(-1, t.get());
    EXPECT_EQ(a->GetTexture(2), nullptr);
    EXPECT_EQ(a->GetTexture(-1), nullptr);
    EXPECT_EQ(t->GetReferenceCount(), 3);
    a->SetTexture(1, nullptr);
    EXPECT_EQ(t->GetReferenceCount(), 2);
    a.reset();
    EXPECT_EQ(t->GetReferenceCount(), 1);

    // An appearance holding the only references lets its textures go, replaced or with it.
    int destroyed = 0;
    {
        ReferenceCountedPointer<Appearance> holder(new Appearance());
        // Three textures go into two slots. The second one set in slot 1 pushes out the first,
        // which dies at once and makes the count 1; the other two go with the holder at the end of
        // the scope, giving 3.
        holder->SetTexture(0, new CountedTexture(&destroyed));
        holder->SetTexture(1, new CountedTexture(&destroyed));
        holder->SetTexture(1, new CountedTexture(&destroyed));
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 3);
}

// Duplicate copies plain values but only adds references to the modes, fog and textures, so both
// appearances point at the same objects.
TEST(Appearance, DuplicateSharesTexturesAndModes)
{
    ReferenceCountedPointer<Appearance> a(new Appearance());
    auto* cm = new CompositingMode();
    auto* pm = new PolygonMode();
    auto* fog = new Fog();
    auto* t0 = new Texture2D();
    a->SetLayer(-3);
    a->SetCompositingMode(cm);
    a->SetPolygonMode(pm);
    a->SetFog(fog);
    a->SetTexture(0, t0);
    a->SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    a->m_LODBias = -0.5f;
    const float offsets[] = {0.25f, 0.75f, 0, 0};
    a->UpdateAnimationProperty(property::UV_OFFSET, offsets);
    const float angle[] = {2.0f, 0, 0, 0};
    a->UpdateAnimationProperty(property::UV_ANGLE, angle);
    const float gain[] = {0.125f, 0, 0, 0};
    a->UpdateAnimationProperty(property::ALPHA, gain);

    ReferenceCountedPointer<Appearance> copy(static_cast<Appearance*>(a->Duplicate()));
    EXPECT_EQ(copy->GetLayer(), -3);
    EXPECT_EQ(copy->GetCompositingMode(), cm);
    EXPECT_EQ(copy->GetPolygonMode(), pm);
    EXPECT_EQ(copy->GetFog(), fog);
    EXPECT_EQ(copy->GetTexture(0), t0);
    EXPECT_EQ(copy->GetTexture(1), nullptr);
    EXPECT_EQ(ColorOf(*copy), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(copy->m_LODBias, -0.5f);
    float u, v;
    copy->GetUVOffsets(u, v);
    EXPECT_EQ(u, 0.25f);
    EXPECT_EQ(v, 0.75f);
    EXPECT_EQ(copy->GetUVAngle(), 2.0f);
    EXPECT_EQ(copy->GetAlphaGain(), 0.125f);
    // The two appearances account for both references, as the local pointers are bare and not
    // counted.
    EXPECT_EQ(cm->GetReferenceCount(), 2);
    EXPECT_EQ(t0->GetReferenceCount(), 2);

    // The shared mode is one object: a change shows through both appearances.
    cm->SetBlending(CompositingMode::ALPHA);
    EXPECT_EQ(copy->GetCompositingMode()->GetBlending(), 64);
    a.reset();
    // With the first appearance gone, the copy alone keeps these alive, which is why the bare
    // pointers can still be used here.
    EXPECT_EQ(cm->GetReferenceCount(), 1);
    EXPECT_EQ(t0->GetReferenceCount(), 1);
}

} // namespace
