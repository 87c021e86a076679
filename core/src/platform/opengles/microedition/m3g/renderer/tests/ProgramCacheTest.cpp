// Programs of the generated shaders on Mesa: every key of each bit group compiles and links;
// attribute indices and uniform locations; the cache, counted through the call layer; and a
// key whose shader does not compile.

#include "ShaderTestSupport.h"

#include "zo/log/LogBuffer.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <string>
#include <vector>

using namespace shadertest;
using Support = m3g::FixedFunctionShaderSupport;
namespace key = m3g::shaderkey;

namespace {

constexpr unsigned Blend(int unit, unsigned mode)
{
    return mode << key::BlendShift(unit);
}

class ProgramTest : public ShaderFixture
{
};

} // namespace

// Every key of each bit group compiles and links, with each debug option too.
TEST_F(ProgramTest, EveryKeyOfEachBitGroupLinks)
{
    std::vector<unsigned> keys;
    // Vertex formats, with and without a texture.
    for (unsigned bits = 0; bits < 16; ++bits)
    {
        keys.push_back(bits);
        keys.push_back(bits | Blend(0, key::kBlendModulate));
    }
    // Coordinate bits of each unit, all four units on.
    const unsigned fourUnits = Blend(0, 1) | Blend(1, 2) | Blend(2, 3) | Blend(3, 4);
    for (int unit = 0; unit < key::kUnits; ++unit)
        for (unsigned coordinates = 0; coordinates < 4; ++coordinates)
            keys.push_back(fourUnits | (coordinates << (4 + 2 * unit)));
    // Fog functions per vertex and per fragment, alpha test, with and without unit 0.
    for (unsigned fog = 0; fog < 4; ++fog)
        for (unsigned perVertex = 0; perVertex < 2; ++perVertex)
            for (unsigned alphaTest = 0; alphaTest < 2; ++alphaTest)
                for (unsigned unit0 = 0; unit0 < 2; ++unit0)
                    keys.push_back((fog << key::kFogShift) | (perVertex ? key::kFogPerVertex : 0) |
                                   (alphaTest ? key::kAlphaTest : 0) | (unit0 ? Blend(0, key::kBlendDecal) : 0));
    // LOD bias; blend modes of units 0 and 1.
    keys.push_back(key::kLODBias);
    keys.push_back(key::kLODBias | fourUnits);
    for (unsigned mode0 = 0; mode0 < 8; ++mode0)
        for (unsigned mode1 = 0; mode1 < 8; ++mode1)
            keys.push_back(Blend(0, mode0) | Blend(1, mode1) | key::kVertexColours);

    const unsigned rich = fourUnits | key::kAlphaTest | key::kVertexColours | key::kNormals | (1u << key::kFogShift) |
                          key::kFogPerVertex | key::kLODBias;
    for (int option = -1; option < Support::kDebugOptionCount; ++option)
    {
        Support support;
        if (option >= 0)
            support.SetDebugOption(static_cast<Support::DebugOption>(option), true);
        const std::vector<unsigned> tried = option < 0 ? keys : std::vector<unsigned>{rich, rich | key::kAlphaTexture};
        for (unsigned k : tried)
        {
            const m3g::ShaderBinding* binding = support.BindProgram(k);
            EXPECT_NE(binding->program, 0u) << "key 0x" << std::hex << k << " option " << std::dec << option;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Every shader object went with its linked program's build.
    EXPECT_TRUE(gl->liveShaders.empty());
}

// Attribute indices are handed out in a fixed order over the units taken, and GL uses them.
TEST_F(ProgramTest, AttributeIndices)
{
    struct Case
    {
        const char* name;
        unsigned key;
        bool disableUnit0;
        int normal, colour, unit0, unit1, count;
        int unitLocationEntries;
    };
    const unsigned twoUnits = Blend(0, key::kBlendModulate) | Blend(1, key::kBlendModulate);
    const Case cases[] = {
        {"normals, colours, units 0 and 1", key::kNormals | key::kVertexColours | twoUnits, false, 1, 2, 3, 4, 5, 10},
        {"unit 0 left out: unit 1 takes its index", key::kNormals | key::kVertexColours | twoUnits, true, 1, 2, -1, 3, 4,
         10},
        {"an alpha-only unit 0 is never left out", key::kAlphaTexture | twoUnits, true, -1, -1, 1, 2, 3, 10},
        {"unit 0 off: no unit at all", key::kVertexColours | Blend(1, key::kBlendModulate), false, -1, 1, -1, -1, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Support support;
        support.SetDebugOption(Support::kDisableTexUnit0, c.disableUnit0);
        const m3g::ShaderBinding* binding = support.BindProgram(c.key);
        ASSERT_NE(binding->program, 0u);
        EXPECT_EQ(binding->positionAttribute, 0);
        EXPECT_EQ(binding->normalAttribute, c.normal);
        EXPECT_EQ(binding->colourAttribute, c.colour);
        EXPECT_EQ(binding->texCoordAttributes[0], c.unit0);
        EXPECT_EQ(binding->texCoordAttributes[1], c.unit1);
        EXPECT_EQ(binding->texCoordAttributes[2], -1);
        EXPECT_EQ(binding->attributeCount, c.count);
        EXPECT_EQ(static_cast<int>(binding->unitLocations.size()), c.unitLocationEntries);
        // The attributes the program reads sit where they were bound.
        EXPECT_EQ(glGetAttribLocation(binding->program, "vs_Position"), 0);
        if (c.colour != -1)
        {
            EXPECT_EQ(glGetAttribLocation(binding->program, "vs_Colour"), c.colour);
        }
        if (c.unit1 != -1)
        {
            EXPECT_EQ(glGetAttribLocation(binding->program, "vs_TexCoord1"), c.unit1);
        }
    }
}

// Uniform locations: found where the key uses the name, -1 where it is not looked up.
TEST_F(ProgramTest, UniformLocations)
{
    Support support;
    const unsigned k = Blend(0, key::kBlendBlend) | Blend(1, key::kBlendModulate) | key::TexTransform(1) |
                       key::kAlphaTest | (1u << key::kFogShift) | key::kFogPerVertex | key::kLODBias;
    m3g::ShaderBinding* binding = support.BindProgram(k);
    ASSERT_NE(binding->program, 0u);
    EXPECT_TRUE(support.ExtractParameters(binding, k));
    EXPECT_NE(binding->worldViewProjectionLocation, -1);
    EXPECT_EQ(binding->worldLocation, -1); // no normals: not looked up
    EXPECT_NE(binding->uniformColourLocation, -1);
    EXPECT_NE(binding->alphaThresholdLocation, -1);
    EXPECT_NE(binding->fogColourLocation, -1);
    EXPECT_EQ(binding->fogParameterLocation, glGetUniformLocation(binding->program, "g_Fog"));
    EXPECT_NE(binding->lodBiasLocation, -1);
    ASSERT_EQ(binding->GetUnitCount(), 2);
    using B = m3g::ShaderBinding;
    EXPECT_EQ(binding->GetUnitLocation(0, B::kSampler), glGetUniformLocation(binding->program, "g_Texture0"));
    EXPECT_NE(binding->GetUnitLocation(0, B::kSampler), -1);
    EXPECT_EQ(binding->GetUnitLocation(0, B::kTransform), -1);
    EXPECT_NE(binding->GetUnitLocation(0, B::kScale), -1);
    EXPECT_NE(binding->GetUnitLocation(0, B::kBias), -1);
    EXPECT_NE(binding->GetUnitLocation(0, B::kEnvColour), -1);
    EXPECT_NE(binding->GetUnitLocation(1, B::kSampler), -1);
    EXPECT_NE(binding->GetUnitLocation(1, B::kTransform), -1);
    EXPECT_EQ(binding->GetUnitLocation(1, B::kScale), -1);
    EXPECT_EQ(binding->GetUnitLocation(1, B::kEnvColour), -1); // MODULATE has no environment colour

    // Exponential fog takes its density instead of the linear pair.
    const m3g::ShaderBinding* exponential = support.BindProgram((2u << key::kFogShift) | key::kFogPerVertex);
    EXPECT_EQ(exponential->fogParameterLocation, glGetUniformLocation(exponential->program, "g_FogDensity"));
    EXPECT_NE(exponential->fogParameterLocation, -1);
    EXPECT_EQ(exponential->alphaThresholdLocation, -1);
}

// One program per key, built once; the last key costs no lookup but still makes its program
// current; invalidation keeps the programs; a debug option or Reload Shaders empties the
// cache, and nothing of the built programs stays behind in GL.
TEST_F(ProgramTest, CacheBehaviour)
{
    const unsigned a = Blend(0, key::kBlendModulate);
    const unsigned b = a | key::kVertexColours;
    {
        Support support;
        m3g::ShaderBinding* first = support.BindProgram(a);
        EXPECT_EQ(support.BindProgram(a), first);
        EXPECT_EQ(gl->createdPrograms, 1);
        EXPECT_EQ(gl->useProgramCalls, 2);

        support.NotifyCacheInvalidation();
        EXPECT_EQ(support.BindProgram(a), first);
        support.BindProgram(b);
        EXPECT_EQ(gl->createdPrograms, 2);
        EXPECT_EQ(gl->useProgramCalls, 4);
        EXPECT_EQ(support.GetCachedProgramCount(), 2);

        support.SetDebugOption(Support::kShowTexCoords, true);
        EXPECT_TRUE(support.GetDebugOption(Support::kShowTexCoords));
        EXPECT_EQ(support.GetCachedProgramCount(), 0);
        EXPECT_EQ(gl->deletedPrograms, 2);
        support.BindProgram(b); // the last key before the clear is built again
        EXPECT_EQ(gl->createdPrograms, 3);

        support.ClearShaders(); // "Reload Shaders"
        EXPECT_EQ(support.GetCachedProgramCount(), 0);
        EXPECT_EQ(gl->deletedPrograms, 3);
        support.BindProgram(b);
        EXPECT_EQ(gl->createdPrograms, 4);
        EXPECT_TRUE(gl->liveShaders.empty());
    }
    // The support's end deletes what it still held.
    EXPECT_EQ(gl->deletedPrograms, gl->createdPrograms);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// Turns every pixel shader with a BLEND unit 0 into text that does not compile.
class BreakingGL20 : public CountingGL20
{
public:
    void glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) override
    {
        const std::string text(string[0], length ? static_cast<size_t>(length[0]) : std::strlen(string[0]));
        if (text.find("g_TextureEnvColour0") != std::string::npos)
        {
            static const char* const kBroken = "this is not a shader";
            CountingGL20::glShaderSource(shader, 1, &kBroken, nullptr);
            return;
        }
        CountingGL20::glShaderSource(shader, count, string, length);
    }
};

class RecordingListener : public zo::log::ILogListener
{
public:
    void OnMessage(zo::log::LogBuffer&, zo::log::LogBuffer&, const char* text, int length) override
    {
        lines += std::string(text, static_cast<size_t>(length));
    }
    std::string lines;
};

} // namespace

// A key whose pixel shader does not compile is reported with its key, the shader type and
// GL's log; its draws show nothing, the other draws go on, and nothing crashes.
TEST_F(ProgramTest, KeyThatDoesNotCompileIsLoggedAndDrawsNothing)
{
    auto breaking = std::make_unique<BreakingGL20>();
    zo::gles::Init(2, breaking.get());
    RecordingListener listener;
    zo::log::ILogListener* console = m3g::trace.listener;
    m3g::trace.listener = &listener;

    MakeRenderer();
    ParityScene scene;
    auto* broken = rendertest::MakeTexture(rendertest::MakeImage(1, 1, {0xFFFFFFFF}));
    broken->SetBlending(m3g::Texture2D::FUNC_BLEND);
    auto* left = new m3g::Appearance();
    left->SetTexture(0, broken);
    scene.AddQuad({-1, -1, 0, 1, 0}, left);
    scene.AddQuad({0, -1, 1, 1, 0, 0x00FF00FF}, nullptr);
    for (int frame = 0; frame < 2; ++frame)
    {
        renderer->Bind(nullptr);
        renderer->Render(scene.world.get());
        renderer->Release();
        // Nothing is fed to a program that is not there, so GL has nothing to refuse.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    m3g::trace.listener = console;

    EXPECT_NE(listener.lines.find("pixel shader of key 0x"), std::string::npos) << listener.lines;
    EXPECT_NE(listener.lines.find("did not compile"), std::string::npos);
    EXPECT_GT(listener.lines.size(), std::string("pixel shader of key 0x40000 did not compile: \n").size())
        << "GL's log is part of the line";
    // Reported once: the binding with program 0 stays cached.
    EXPECT_EQ(listener.lines.find("pixel shader", listener.lines.find("pixel shader") + 1), std::string::npos);

    std::vector<uint8_t> pixels(kWidth * kHeight * 4);
    EXPECT_TRUE(surface.readPixels(pixels));
    const uint8_t* leftPixel = pixels.data() + (32 * kWidth + 8) * 4;
    const uint8_t* rightPixel = pixels.data() + (32 * kWidth + 56) * 4;
    EXPECT_EQ(leftPixel[0], 0x20) << "the broken key draws nothing over the background";
    EXPECT_EQ(rightPixel[1], 255) << "the other draw still shows";
    EXPECT_TRUE(breaking->liveShaders.empty());
    renderer.reset();
    zo::gles::Init(2, gl.get());
}
