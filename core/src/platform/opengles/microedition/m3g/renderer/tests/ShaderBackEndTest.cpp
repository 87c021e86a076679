// The shader back end: the feature key its setters build, what BindProgram hands to GL
// (attribute arrays, matrices, the LOD bias and the fog values), and its debug-menu items.

#include "ShaderTestSupport.h"

#include "microedition/m3g/Fog.h"
#include "zo/debug/ActionList.h"
#include "zo/debug/Actions.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <functional>

using namespace shadertest;
namespace key = m3g::shaderkey;

namespace {

// Runs every test inside an open frame of a fresh renderer: the setters collect state in the back
// end, BindProgram turns it into a program, arrays and uniforms, and the tests read the result
// back from the key, from GL or from the counters in gl.
class ShaderBackEndTest : public ShaderFixture
{
protected:
    void SetUp() override
    {
        ShaderFixture::SetUp();
        // Bind opens the frame that TearDown closes with Release, so a test that calls Release
        // itself has to bind again or drop the renderer.
        api = &MakeRenderer();
        renderer->Bind(nullptr);
    }
    void TearDown() override
    {
        // A test may already have destroyed the renderer to look at what is left behind, and then
        // there is no frame to close.
        if (renderer)
            renderer->Release();
        ShaderFixture::TearDown();
    }

    // The value of a float uniform of the program in use.
    std::vector<float> Uniform(const char* name, int count)
    {
        // The program is asked of GL and not of the back end, so the values read are those of the
        // program that really is current. BindProgram has to come first.
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // GL writes as many floats as the uniform holds, whatever count says, so the buffer has
        // room for a 4x4 matrix and is cut down afterwards. A name the program lacks has location
        // -1: the values stay 0 and GL records an error, which the closing glGetError check of the
        // calling test reports.
        std::vector<float> values(16, 0.0f);
        glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name),
                       values.data());
        values.resize(static_cast<size_t>(count));
        return values;
    }

    // Borrowed from the renderer, so it dangles once the renderer is reset.
    m3g::ShaderRendererAPI* api = nullptr;
};

// Takes the mode as a plain int so that tests can also pass values that select no fog function.
// Each caller puts the returned object straight into a reference-counting pointer.
m3g::Fog* MakeFog(int mode)
{
    auto* fog = new m3g::Fog();
    fog->SetMode(mode);
    return fog;
}

} // namespace

// Each setter's effect on the feature key.
TEST_F(ShaderBackEndTest, SettersBuildTheKey)
{
    // The cases below capture these objects by reference and run later, so all of them have to
    // live until the loop at the end is done.
    midp::ReferenceCountedPointer<m3g::Fog> linear = MakeFog(m3g::Fog::LINEAR);
    midp::ReferenceCountedPointer<m3g::Fog> exp2 = MakeFog(82);
    midp::ReferenceCountedPointer<m3g::Fog> none = MakeFog(-1);
    midp::ReferenceCountedPointer<m3g::Fog> unknown = MakeFog(83);
    midp::ReferenceCountedPointer<m3g::Image2D> alpha = new m3g::Image2D(m3g::Image2D::ALPHA, 1, 1);
    // NO_MIPMAPS is a flag or-ed into the format argument. The alpha-only check has to see the
    // format through it; comparing the whole value with ALPHA would miss this image.
    midp::ReferenceCountedPointer<m3g::Image2D> alphaNoMipmaps =
        new m3g::Image2D(m3g::Image2D::ALPHA | m3g::Image2D::NO_MIPMAPS, 1, 1);
    midp::ReferenceCountedPointer<m3g::Image2D> rgba = new m3g::Image2D(m3g::Image2D::RGBA, 1, 1);
    midp::ReferenceCountedPointer<m3g::Texture2D> alphaTexture = new m3g::Texture2D(alpha.get());
    midp::ReferenceCountedPointer<m3g::Texture2D> alphaNoMipmapsTexture = new m3g::Texture2D(alphaNoMipmaps.get());
    midp::ReferenceCountedPointer<m3g::Texture2D> rgbaTexture = new m3g::Texture2D(rgba.get());
    // Static, because a vertex array setter is given an address and not a copy of the data.
    static const float kCoordinates[6] = {};

    struct Case
    {
        const char* name;
        std::function<void()> set;
        // Picks the bits a case judges; the rest of the key is ignored. For example 0xC0 is 3 <<
        // (4 + 2 * 1), the two coordinate bits of unit 1, and 0xF000 covers the per-vertex fog bit
        // 0x1000 and the fog function in the top two bits: linear is 1, giving 0x4000 + 0x1000 =
        // 0x5000, and squared exponential is 3, giving 0xC000 + 0x1000 = 0xD000.
        unsigned mask;
        // Compared after masking, so it must not contain bits outside mask.
        unsigned expected;
    };
    const Case cases[] = {
        {"linear fog", [&] { api->SetFog(linear.get()); }, 0xF000, 0x5000},
        {"squared exponential fog", [&] { api->SetFog(exp2.get()); }, 0xF000, 0xD000},
        {"fog mode -1", [&] { api->SetFog(none.get()); }, 0xF000, 0},
        {"no fog", [&] { api->SetFog(nullptr); }, 0xF000, 0},
        {"unknown fog mode: per-vertex bit alone", [&] { api->SetFog(unknown.get()); }, 0xF000, 0x1000},
        {"Disable Fog",
         [&] {
             // The flag is back to false before the key is read, yet the fog bits stay 0: it takes
             // effect inside SetFog, and changing it later does not alter a key already built.
             api->SetDisableFog(true);
             api->SetFog(linear.get());
             api->SetDisableFog(false);
         },
         0xF000, 0},
        {"three-component coordinates", [&] { api->SetTexCoordArray(1, 3, GL_FLOAT, 0, kCoordinates); }, 0xC0, 0x40},
        {"four components change nothing",
         [&] {
             // Three components first set 0x40; the call with four must neither clear that bit nor
             // add another.
             api->SetTexCoordArray(1, 3, GL_FLOAT, 0, kCoordinates);
             api->SetTexCoordArray(1, 4, GL_FLOAT, 0, kCoordinates);
         },
         0xC0, 0x40},
        {"a matrix", [&] { api->SetTextureTransform(1, Vectormath::Aos::Matrix4::identity()); }, 0xC0, 0x80},
        {"two components, scale and bias",
         [&] {
             // Scale and bias have no key bit of their own. A unit with neither coordinate bit is
             // the one whose program has the scale and bias uniforms, so the expected value is 0.
             static const float kScaleBias[3] = {1, 0, 0};
             api->SetTexCoordArray(1, 2, GL_FLOAT, 0, kCoordinates);
             api->SetTextureScaleBias(1, kScaleBias);
         },
         0xC0, 0},
        {"coordinates disabled", [&] {
             // Raises both bits, 0x40 and 0x80, so that disabling the array has to clear the
             // matrix bit as well as the component bit.
             api->SetTexCoordArray(1, 3, GL_FLOAT, 0, kCoordinates);
             api->SetTextureTransform(1, Vectormath::Aos::Matrix4::identity());
             api->DisableTexCoordArray(1);
         },
         0xC0, 0},
        {"alpha-only image on unit 0", [&] { api->SetTextureUnit(0, alphaTexture.get()); }, key::kAlphaTexture,
         key::kAlphaTexture},
        {"alpha-only without mip-maps", [&] { api->SetTextureUnit(0, alphaNoMipmapsTexture.get()); },
         key::kAlphaTexture, key::kAlphaTexture},
        {"RGBA image on unit 0", [&] { api->SetTextureUnit(0, rgbaTexture.get()); }, key::kAlphaTexture, 0},
        {"alpha-only image on unit 1 changes nothing",
         [&] {
             // Unit 0 gets an image with colour first; the alpha-only image on unit 1 must then
             // leave the bit clear, as it describes unit 0 alone.
             api->SetTextureUnit(0, rgbaTexture.get());
             api->SetTextureUnit(1, alphaTexture.get());
         },
         key::kAlphaTexture, 0},
        {"ADD", [&] { api->SetTextureUnitBlendMode(2, GL_ADD); }, key::BlendMask(2), 1u << key::BlendShift(2)},
        {"BLEND", [&] { api->SetTextureUnitBlendMode(2, GL_BLEND); }, key::BlendMask(2), 2u << key::BlendShift(2)},
        {"DECAL", [&] { api->SetTextureUnitBlendMode(2, GL_DECAL); }, key::BlendMask(2), 3u << key::BlendShift(2)},
        {"MODULATE", [&] { api->SetTextureUnitBlendMode(2, GL_MODULATE); }, key::BlendMask(2),
         4u << key::BlendShift(2)},
        {"REPLACE", [&] { api->SetTextureUnitBlendMode(2, GL_REPLACE); }, key::BlendMask(2), 5u << key::BlendShift(2)},
        {"an unlisted mode switches the unit off", [&] { api->SetTextureUnitBlendMode(2, 0x8570 /* COMBINE */); },
         key::BlendMask(2), 0},
        {"a disabled unit is off",
         [&] {
             // A mode is set first so that the disabled unit has a non-zero field to lose.
             api->SetTextureUnitBlendMode(0, GL_DECAL);
             api->DisableTextureUnit(0);
         },
         key::BlendMask(0), 0},
        {"a unit enabled again gets its mode back",
         [&] {
             // Disabling clears the field in the key but the mode is remembered: setting a texture
             // brings back 3, DECAL, with no second call for the blend mode.
             api->SetTextureUnitBlendMode(0, GL_DECAL);
             api->DisableTextureUnit(0);
             api->SetTextureUnit(0, rgbaTexture.get());
         },
         key::BlendMask(0), 3u << key::BlendShift(0)},
        {"alpha threshold", [&] { api->SetAlphaThreshold(0.5f); }, key::kAlphaTest, key::kAlphaTest},
        {"LOD bias flag", [&] { api->SetLODBias(0.5f, true); }, key::kLODBias, key::kLODBias},
        {"colours", [&] { api->SetColorArray(4, GL_UNSIGNED_BYTE, 0, kCoordinates); }, key::kVertexColours,
         key::kVertexColours},
        {"normals", [&] { api->SetNormalArray(GL_FLOAT, 0, kCoordinates); }, key::kNormals, key::kNormals},
        {"positions never set the two-component bit",
         [&] { api->SetPositionArray(2, GL_FLOAT, 0, kCoordinates); }, key::kTwoComponentPositions, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Closes the frame opened by SetUp or by the previous case; the last one is closed by
        // TearDown.
        renderer->Release();
        renderer->Bind(nullptr); // the key starts from 0 at every frame
        c.set();
        EXPECT_EQ(api->GetKey() & c.mask, c.expected);
    }
}

// A program with three attributes after one with five switches off arrays 3 and 4; an
// attribute without an array is switched off rather than left on a former draw's array.
TEST_F(ShaderBackEndTest, AttributeArraysFollowTheProgram)
{
    // Nothing is drawn in this test, so the contents do not matter, but the address has to stay
    // valid while arrays point at it.
    static const float kData[64] = {};
    api->SetPositionArray(3, GL_FLOAT, 0, kData);
    api->SetNormalArray(GL_FLOAT, 0, kData);
    api->SetColorArray(4, GL_UNSIGNED_BYTE, 0, kData);
    api->SetTexCoordArray(0, 2, GL_FLOAT, 0, kData);
    api->SetTexCoordArray(1, 2, GL_FLOAT, 0, kData);
    api->SetTextureUnitBlendMode(0, GL_MODULATE);
    api->SetTextureUnitBlendMode(1, GL_MODULATE);
    // Indices are handed out in order: position 0, normal 1, colour 2, unit 0 at 3 and unit 1 at
    // 4.
    api->BindProgram();
    EXPECT_EQ(api->GetEnabledAttributeCount(), 5);

    // Forgets what was switched off so far, so the list holds the effect of the next BindProgram.
    gl->disabledAttributes.clear();
    api->DisableNormalArray();
    // The coordinate array of unit 1 stays set; with the unit off its attribute leaves the
    // program. Position, colour and unit 0 now take indices 0, 1 and 2, which leaves 3 and 4
    // without a reader.
    api->DisableTextureUnit(1);
    api->BindProgram();
    EXPECT_EQ(api->GetEnabledAttributeCount(), 3);
    std::vector<int> disabled = gl->disabledAttributes;
    // The order in which arrays are switched off is not part of the rule, so the list is sorted
    // before it is compared.
    std::sort(disabled.begin(), disabled.end());
    EXPECT_EQ(disabled, (std::vector<int>{3, 4}));

    // Unit 0 textures without coordinates: its attribute is switched off.
    gl->disabledAttributes.clear();
    // Unit 0 itself stays on, so the program still has its attribute at index 2, now with no array
    // behind it.
    api->DisableTexCoordArray(0);
    api->BindProgram();
    EXPECT_EQ(gl->disabledAttributes, (std::vector<int>{2}));
    // Starts at 1 so that a query that writes nothing cannot pass for a disabled array.
    GLint enabled = 1;
    glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);

    // End has to leave every array off, including 0 and 1, which were in use until now.
    api->End();
    for (GLuint index = 0; index < 5; ++index)
    {
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, 0) << "attribute " << index;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The uploads: projection times model-view, the LOD bias with its debug offset, the uniform
// colour and the fog values.
TEST_F(ShaderBackEndTest, UniformUploads)
{
    using Vectormath::Aos::Matrix4;
    using Vectormath::Aos::Vector3;
    static const float kData[64] = {};
    midp::ReferenceCountedPointer<m3g::Fog> fog = MakeFog(m3g::Fog::LINEAR);
    // The pair uploaded is 1 / (far - near) and far: 1 / (10 - 2) = 0.125, then 10.
    fog->SetLinear(2.0f, 10.0f);
    // The colour is packed with red in bits 16 to 23 and blue in the lowest byte, so 0x33 is red
    // and 0x99 blue. The cast is there because the constant does not fit a signed int.
    fog->SetColor(static_cast<int>(0xFF336699));

    api->SetPositionArray(3, GL_FLOAT, 0, kData);
    api->SetTexCoordArray(0, 2, GL_FLOAT, 0, kData);
    api->SetTextureUnitBlendMode(0, GL_MODULATE);
    // Scale and translation do not commute, so the pair shows the order of the product. Projection
    // times model-view puts 2 * 1 = 2 into element 12, the x translation of a column-major matrix;
    // the reverse order would put 1 there.
    api->SetProjection(Matrix4::scale(Vector3(2.0f, 3.0f, 4.0f)));
    api->SetModelView(Matrix4::translation(Vector3(1.0f, 0.0f, 0.0f)));
    api->SetLODBias(0.5f, true);
    // The offset is added to the bias at upload: 0.5 - 1.25 = -0.75.
    api->SetLODBiasOffset(-1.25f);
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    api->SetColor(colour);
    api->SetFog(fog.get());
    api->BindProgram();

    const std::vector<float> wvp = Uniform("g_WorldViewProjection", 16);
    EXPECT_FLOAT_EQ(wvp[0], 2.0f);
    EXPECT_FLOAT_EQ(wvp[5], 3.0f);
    EXPECT_FLOAT_EQ(wvp[12], 2.0f); // the translation, scaled by the projection
    EXPECT_FLOAT_EQ(Uniform("g_LODBias", 1)[0], -0.75f);
    // Exact comparison works because all four values are exact binary fractions.
    EXPECT_EQ(Uniform("g_UniformColour", 4), std::vector<float>(colour, colour + 4));
    EXPECT_EQ(Uniform("g_Fog", 2), (std::vector<float>{0.125f, 10.0f}));
    const std::vector<float> fogColour = Uniform("g_FogColour", 3);
    EXPECT_NEAR(fogColour[0], 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(fogColour[2], 0x99 / 255.0f, 1e-6f);
    // The sampler of unit 0 has to name GL texture unit 0; GL converts the integer to float for
    // this query.
    EXPECT_EQ(Uniform("g_Texture0", 1)[0], 0.0f);

    // With fog switched off for debugging the program has no fog, and the fog values go
    // nowhere without a GL complaint.
    api->SetDisableFog(true);
    // The fog has to be set again, since the flag is looked at when fog is set.
    api->SetFog(fog.get());
    api->BindProgram();
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // GL ignores uploads to location -1, so values meant for the missing uniform raise no error.
    EXPECT_EQ(glGetUniformLocation(static_cast<GLuint>(program), "g_Fog"), -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// The back end over a debug-menu registry.
class ShaderDebugMenuTest : public ShaderBackEndTest
{
protected:
    void SetUp() override
    {
        // The registry has to exist before the back end that lists its items in it, and is shut
        // down after the fixture's own teardown.
        zo::debug::ActionList::Init();
        ShaderBackEndTest::SetUp();
    }
    void TearDown() override
    {
        ShaderBackEndTest::TearDown();
        zo::debug::ActionList::Shutdown();
    }

    static std::string Dump() { return zo::debug::ActionList::GetActionList()->Dump(); }
    // Looks an item up by its full path and returns null if it is not listed. The pointer is
    // borrowed from the registry and holds no longer than the item stays listed.
    static zo::debug::IAction* Find(const char16_t* path)
    {
        for (const zo::debug::NamedAction& entry : zo::debug::ActionList::GetActionList()->GetEntries())
            if (entry.path == path)
                return entry.action.get();
        return nullptr;
    }
};

} // namespace

// The back end's nine items are listed while it lives, in order and with their starting
// values; each acts on the back end; and none is left once it is gone.
TEST_F(ShaderDebugMenuTest, ItemsActOnTheBackEndWhileItLives)
{
    using Support = m3g::FixedFunctionShaderSupport;
    Support& support = api->GetSupport();
    // The nine lines are searched for as one string, which also checks their order and that
    // nothing stands between them; other entries may come before or after.
    EXPECT_NE(Dump().find("Core/Renderer/Reload Shaders = \n"
                          "Core/Renderer/Show Tex Coords = \u2718\n"
                          "Core/Renderer/Disable Alpha Test = \u2718\n"
                          "Core/Renderer/Disable Tex Unit 0 = \u2718\n"
                          "Core/Renderer/Disable Tex Unit 1 = \u2718\n"
                          "Core/Renderer/Disable Tex Unit 2 = \u2718\n"
                          "Core/Renderer/Disable Tex Unit 3 = \u2718\n"
                          "Core/Renderer/LOD Bias Offset = 0.00\n"
                          "Core/Renderer/Disable Fog = \u2718\n"),
              std::string::npos)
        << Dump();

    static const float kData[64] = {};
    api->SetPositionArray(3, GL_FLOAT, 0, kData);
    api->SetTexCoordArray(0, 2, GL_FLOAT, 0, kData);
    api->SetTextureUnitBlendMode(0, GL_MODULATE);
    api->SetLODBias(0.5f, true);

    // Reload Shaders builds the key in use again.
    api->BindProgram();
    // Counted from here, so the check holds whatever number of programs was created before.
    const int built = gl->createdPrograms;
    Find(u"Core/Renderer/Reload Shaders")->OnAction();
    EXPECT_EQ(support.GetCachedProgramCount(), 0);
    api->BindProgram();
    EXPECT_EQ(gl->createdPrograms, built + 1);

    // Each option item switches its own option, and the programs are built again with it.
    const char16_t* const options[Support::kDebugOptionCount] = {
        u"Core/Renderer/Show Tex Coords",    u"Core/Renderer/Disable Alpha Test",
        u"Core/Renderer/Disable Tex Unit 0", u"Core/Renderer/Disable Tex Unit 1",
        u"Core/Renderer/Disable Tex Unit 2", u"Core/Renderer/Disable Tex Unit 3"};
    // The index doubles as the DebugOption value, so the paths above have to stand in the order of
    // the enum.
    for (int index = 0; index < Support::kDebugOptionCount; ++index)
    {
        SCOPED_TRACE(zo::StringToStdString(options[index]));
        zo::debug::IAction* item = Find(options[index]);
        ASSERT_NE(item, nullptr);
        // Gives the cache one program to lose. The switch in the previous round emptied it, so the
        // count is exactly 1.
        api->BindProgram();
        ASSERT_EQ(support.GetCachedProgramCount(), 1);
        item->OnAction();
        for (int other = 0; other < Support::kDebugOptionCount; ++other)
            EXPECT_EQ(support.GetDebugOption(static_cast<Support::DebugOption>(other)), other == index);
        EXPECT_EQ(support.GetCachedProgramCount(), 0);
        EXPECT_EQ(item->GetAnnotation(), zo::debug::BooleanAction::trueAnnotation);
        // A second action switches the option off again, so the next round starts with all options
        // off, as the loop over the other options expects.
        item->OnAction();
        EXPECT_FALSE(support.GetDebugOption(static_cast<Support::DebugOption>(index)));
    }

    // The offset's slider runs from -3 to 3, and what it sets is added to the bias uploaded.
    auto* offset = dynamic_cast<zo::debug::FloatAction*>(Find(u"Core/Renderer/LOD Bias Offset"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->GetMinimum(), -3.0f);
    EXPECT_EQ(offset->GetMaximum(), 3.0f);
    // The bias of 0.5 set earlier in the frame still stands; the next BindProgram uploads 0.5 +
    // 1.5 = 2, without another SetLODBias call.
    offset->SetValue(1.5f);
    api->BindProgram();
    EXPECT_FLOAT_EQ(Uniform("g_LODBias", 1)[0], 2.0f);

    // Disable Fog leaves the fog out of the next key.
    midp::ReferenceCountedPointer<m3g::Fog> fog = MakeFog(m3g::Fog::LINEAR);
    Find(u"Core/Renderer/Disable Fog")->OnAction();
    EXPECT_TRUE(api->GetDisableFog());
    api->SetFog(fog.get());
    EXPECT_EQ(api->GetKey() & (key::kFogMask | key::kFogPerVertex), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Dumping reads every item still listed: one left bound to the freed back end would read
    // freed memory (caught by the address-sanitizer build).
    renderer->Release();
    renderer.reset();
    api = nullptr;
    const std::string after = Dump();
    EXPECT_EQ(after.find("Core/Renderer/"), std::string::npos) << after;
}
