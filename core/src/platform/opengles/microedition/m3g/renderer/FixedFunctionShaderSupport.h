#pragma once
// The OpenGL ES 2.0 stand-in for the fixed-function pipeline: a 32-bit feature key describes
// the draw state (vertex arrays, texture units and their blend modes, alpha test, fog), and
// this object turns each key into generated GLSL ES text, a linked program with fixed
// attribute indices and looked-up uniform locations (a ShaderBinding), and keeps one binding
// per key until the programs are cleared. Six debug options change what the generators
// emit; changing one clears every program. Owned by the shader back end.
// Thread: the one that owns the GL context (the render thread).

#include "zo/KorvSTL.h"
#include "zo/gles/Shader.h"

namespace zo::log {
class LogBuffer;
}

namespace m3g {

// "Shader Compiler": the compile and link failures of generated shaders, with the key, the
// shader type and GL's log.
extern zo::log::LogBuffer trace;

// The bits of the feature key.
namespace shaderkey {
constexpr unsigned int kNormals = 1u << 0;
constexpr unsigned int kVertexColours = 1u << 1;
constexpr unsigned int kAlphaTexture = 1u << 2;      // unit 0 holds an alpha-only image
constexpr unsigned int kTwoComponentPositions = 1u << 3;
constexpr unsigned int kFogPerVertex = 1u << 12;
constexpr unsigned int kAlphaTest = 1u << 13;
constexpr unsigned int kFogShift = 14;               // 2 bits: 0 none, 1 linear, 2 exp, 3 exp2
constexpr unsigned int kFogMask = 3u << kFogShift;
constexpr unsigned int kLODBias = 1u << 16;
constexpr int kUnits = 4;

// Unit n's texture coordinates have three components.
constexpr unsigned int TexCoord3(int unit) { return 1u << (4 + 2 * unit); }
// Unit n's two-component coordinates go through a matrix instead of scale and bias.
constexpr unsigned int TexTransform(int unit) { return 1u << (5 + 2 * unit); }
constexpr unsigned int BlendShift(int unit) { return 17 + 3 * unit; }
constexpr unsigned int BlendMask(int unit) { return 7u << BlendShift(unit); }
constexpr unsigned int Blend(unsigned int key, int unit) { return (key & BlendMask(unit)) >> BlendShift(unit); }
constexpr unsigned int Fog(unsigned int key) { return (key & kFogMask) >> kFogShift; }

// Unit blend modes.
constexpr unsigned int kBlendOff = 0;
constexpr unsigned int kBlendAdd = 1;
constexpr unsigned int kBlendBlend = 2;
constexpr unsigned int kBlendDecal = 3;
constexpr unsigned int kBlendModulate = 4;
constexpr unsigned int kBlendReplace = 5; // 6 and 7 act the same
} // namespace shaderkey

// One linked program of a key. Every location and attribute index is -1 until assigned; -1
// means the name is not part of the program.
struct ShaderBinding
{
    // Entries per unit in unitLocations.
    enum UnitLocation
    {
        kSampler,
        kTransform,
        kScale,
        kBias,
        kEnvColour,
        kLocationsPerUnit
    };

    unsigned int program = 0; // 0 when the key's shaders did not compile or link
    unsigned int key = 0;
    int worldViewProjectionLocation = -1;
    int worldLocation = -1;
    int uniformColourLocation = -1;
    int alphaThresholdLocation = -1;
    int fogColourLocation = -1;
    int fogParameterLocation = -1; // g_Fog for linear fog, g_FogDensity otherwise
    int lodBiasLocation = -1;
    // kLocationsPerUnit entries for each unit before the first unit whose blend mode is 0.
    korvstl::vector<int> unitLocations;

    int positionAttribute = -1;
    int normalAttribute = -1;
    int colourAttribute = -1;
    int texCoordAttributes[shaderkey::kUnits] = {-1, -1, -1, -1};
    int attributeCount = -1; // the next free attribute index once assigned

    int GetUnitCount() const { return static_cast<int>(unitLocations.size()) / kLocationsPerUnit; }
    int GetUnitLocation(int unit, UnitLocation which) const
    {
        return unitLocations[static_cast<size_t>(unit * kLocationsPerUnit + which)];
    }
};

class FixedFunctionShaderSupport
{
public:
    enum DebugOption
    {
        kShowTexCoords,    // each sampled texel's colour becomes its texture coordinates
        kDisableAlphaTest, // no discard line
        kDisableTexUnit0,  // the unit is left out of both shaders and the attributes
        kDisableTexUnit1,
        kDisableTexUnit2,
        kDisableTexUnit3,
        kDebugOptionCount
    };

    // Debug-menu items while the object lives: a command that clears every program, and an
    // on/off item for each debug option, in the option's order.
    static constexpr const char16_t* kDebugReloadShadersPath = u"Core/Renderer/Reload Shaders";
    static constexpr const char16_t* kDebugOptionPaths[kDebugOptionCount] = {
        u"Core/Renderer/Show Tex Coords",    u"Core/Renderer/Disable Alpha Test",
        u"Core/Renderer/Disable Tex Unit 0", u"Core/Renderer/Disable Tex Unit 1",
        u"Core/Renderer/Disable Tex Unit 2", u"Core/Renderer/Disable Tex Unit 3"};

    FixedFunctionShaderSupport();
    ~FixedFunctionShaderSupport();
    FixedFunctionShaderSupport(const FixedFunctionShaderSupport&) = delete;
    FixedFunctionShaderSupport& operator=(const FixedFunctionShaderSupport&) = delete;

    // The generated text of a key, with optional extra text at the named places (null or
    // empty inserts nothing). Reads the debug options.
    zo::gles::Shader::Source GenerateVertexShaderSource(unsigned int key, const char* extraDeclarations,
                                                        const char* extraMain) const;
    zo::gles::Shader::Source GeneratePixelShaderSource(unsigned int key, const char* extraDeclarations,
                                                       const char* extraMainStart, const char* extraAfterTextures,
                                                       const char* extraBeforeOutput) const;
    // The same texts, compiled.
    zo::gles::Shader GenerateVertexShader(unsigned int key, const char* extraDeclarations,
                                          const char* extraMain) const;
    zo::gles::Shader GeneratePixelShader(unsigned int key, const char* extraDeclarations, const char* extraMainStart,
                                         const char* extraAfterTextures, const char* extraBeforeOutput) const;

    bool GetDebugOption(DebugOption option) const { return m_DebugOptions[option]; }
    // Stores the option and clears every program, so that each key is built again with it.
    void SetDebugOption(DebugOption option, bool value);

    // Deletes every cached program and forgets the last key.
    void ClearShaders();
    // Forgets the last key only: the next BindProgram looks its key up again.
    void NotifyCacheInvalidation();
    // The binding of the key, built at its first use, made the GL program in use (on every
    // call, also when the key repeats). Never null.
    ShaderBinding* BindProgram(unsigned int key);

    // Builds the program of a key; a key whose shaders do not compile or link gets program 0,
    // with the reason on the "Shader Compiler" channel.
    ShaderBinding* CreateBinding(unsigned int key);
    // Hands out the attribute indices of the key and binds them on the binding's program.
    void BindAttributes(ShaderBinding* binding, unsigned int key) const;
    // Looks the key's uniforms up; true when every one was found.
    bool ExtractParameters(ShaderBinding* binding, unsigned int key) const;

    // Cached bindings, for tests and read-outs.
    int GetCachedProgramCount() const { return static_cast<int>(m_Bindings.size()); }

private:
    // Unit left out by its "Disable Tex Unit" option (which an alpha-only unit 0 overrides).
    bool IsUnitDisabled(unsigned int key, int unit) const;

    korvstl::hash_map<unsigned int, ShaderBinding*> m_Bindings;
    static constexpr unsigned int kNoKey = 0xFFFFFFFFu;
    unsigned int m_LastKey = kNoKey;
    ShaderBinding* m_LastBinding = nullptr;
    bool m_DebugOptions[kDebugOptionCount] = {};
};

} // namespace m3g
