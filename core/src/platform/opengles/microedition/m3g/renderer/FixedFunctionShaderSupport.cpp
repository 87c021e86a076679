/*
 * Reproduces fixed-function rendering on OpenGL ES 2.0 by writing GLSL text to suit the bits of a
 * feature key, then caching the linked program under that key. BindProgram finds or creates the
 * key's binding and makes its program current. Creation generates both shader texts, fixes the
 * attribute numbers before linking and reads the uniform locations after it. The generators,
 * BindAttributes and ExtractParameters share uniform, attribute and varying names only as string
 * literals, so a rename must be made in all of them. Debug options shape the text without being
 * part of the key, so changing one empties the cache.
 */
#include "microedition/m3g/renderer/FixedFunctionShaderSupport.h"

#include "zo/debug/DebugMenu.h"
#include "zo/gles/GLES.h"
#include "zo/gles/Program.h"
#include "zo/log/Log.h"

#include <KorvStdC/Sprintf.h>
#include <KorvStdC/String.h>

#include <GLES2/gl2.h>

namespace m3g {

zo::log::LogBuffer trace(u"Shader Compiler", nullptr, true, false);

namespace {

using Source = zo::gles::Shader::Source;
namespace key = shaderkey;

// The text of each fog function, by the key's fog bits (1 linear, 2 exponential, 3 squared
// exponential). z is the eye distance; the result is the fog colour weighted by one minus the
// fog factor, and the factor in alpha.
const char* const kFogFunctions[4] = {
    "",
    "uniform highp vec2 g_Fog;\n"
    "uniform highp vec3 g_FogColour;\n"
    "vec4 Fog(in float z)\n"
    "{\n"
    "\thighp float fog = clamp((g_Fog.y - z) * g_Fog.x, 0.0, 1.0);\n"
    "   return vec4((1.0 - fog) * g_FogColour, fog);\n"
    "}\n",
    "uniform mediump float g_FogDensity;\n"
    "uniform mediump vec3 g_FogColour;\n"
    "vec4 Fog(in float z)\n"
    "{\n"
    "\tfloat fog = clamp(exp(-g_FogDensity * z), 0.0, 1.0);\n"
    "   return vec4((1.0 - fog) * g_FogColour, fog);\n"
    "}\n",
    "uniform mediump float g_FogDensity;\n"
    "uniform lowp vec3 g_FogColour;\n"
    "vec4 Fog(in float z)\n"
    "{\n"
    "\tfloat fdensity = -g_FogDensity * z;\n"
    "\tfloat fog = clamp(exp(-fdensity * fdensity), 0.0, 1.0);\n"
    "   return vec4((1.0 - fog) * g_FogColour, fog);\n"
    "}\n",
};

// Null and empty both add nothing, which is how CreateBinding leaves out every optional insertion.
void Append(Source& text, const char* extra)
{
    if (extra && *extra)
        text += extra;
}

// The unit number as it appears in names: decimal, no leading zeros.
struct UnitNumber
{
    // Twelve characters hold the longest 32-bit decimal, "-2147483648", with its terminator.
    explicit UnitNumber(int unit) { Korv::StdC::I32toa(unit, text, 10); }
    char text[12];
};

// The formatted name of a per-unit uniform or attribute ("g_Texture%u" and the like).
template <size_t Size>
const char* UnitName(char (&buffer)[Size], const char* format, int unit)
{
    // Format "vs_TexCoord%u" with unit 1 gives "vs_TexCoord1". The result points into the caller's
    // buffer, so it must be used before that buffer is filled again.
    Korv::StdC::Snprintf(buffer, Size, format, static_cast<unsigned>(unit));
    return buffer;
}

} // namespace

FixedFunctionShaderSupport::FixedFunctionShaderSupport()
{
    // The menu callbacks capture this, so the object must stay at its address until the destructor
    // has removed them.
    zo::debug::DebugMenu::Add(kDebugReloadShadersPath, [this] { ClearShaders(); });
    for (int index = 0; index < kDebugOptionCount; ++index)
    {
        const auto option = static_cast<DebugOption>(index);
        zo::debug::DebugMenu::Add(
            kDebugOptionPaths[index], [this, option] { return GetDebugOption(option); },
            [this, option](bool value) { SetDebugOption(option, value); });
    }
}

FixedFunctionShaderSupport::~FixedFunctionShaderSupport()
{
    // The items call into this object.
    zo::debug::DebugMenu::Remove(kDebugReloadShadersPath);
    for (const char16_t* path : kDebugOptionPaths)
        zo::debug::DebugMenu::Remove(path);
    // Deletes GL programs, so the GL interface must still be usable when this object is destroyed.
    ClearShaders();
}

bool FixedFunctionShaderSupport::IsUnitDisabled(unsigned int featureKey, int unit) const
{
    // Relies on the per-unit debug options following kDisableTexUnit0 in unit order. Keys with
    // kAlphaTexture ignore these options, so their units stay on.
    return (featureKey & key::kAlphaTexture) == 0 && m_DebugOptions[kDisableTexUnit0 + unit];
}

Source FixedFunctionShaderSupport::GenerateVertexShaderSource(unsigned int featureKey, const char* extraDeclarations,
                                                              const char* extraMain) const
{
    const unsigned int fog = key::Fog(featureKey);
    const bool fogPerVertex = (featureKey & key::kFogPerVertex) != 0;

    // The taken units' declarations and main lines, gathered while the units are walked.
    Source unitDeclarations;
    // Declarations and statements are kept apart because the former belong at global scope and the
    // latter inside main, while one walk over the units produces both.
    Source unitMain;
    for (int unit = 0; unit < key::kUnits; ++unit)
    {
        // A unit disabled from the debug menu is skipped and the walk goes on, whereas a unit
        // whose blend is off ends it. The pixel shader applies the same two tests, because a
        // varying it reads must also be declared here.
        if (IsUnitDisabled(featureKey, unit))
            continue;
        if (key::Blend(featureKey, unit) == key::kBlendOff)
            break;
        const UnitNumber n(unit);
        if (featureKey & key::TexCoord3(unit))
        {
            unitDeclarations += Source("attribute mediump vec3 vs_TexCoord") + n.text + ";\n";
            unitDeclarations += Source("uniform mediump mat4 g_TextureTransform") + n.text + ";\n";
            unitDeclarations += Source("varying mediump vec2 v_TexCoord") + n.text + ";\n";
            // Three-component coordinates get w = 1, so the matrix translation applies. Only xy is
            // passed on; there is no division by the resulting w.
            unitMain += Source("\tv_TexCoord") + n.text + " = (g_TextureTransform" + n.text + " * vec4(vs_TexCoord" +
                        n.text + ", 1)).xy;\n";
        }
        else if (featureKey & key::TexTransform(unit))
        {
            unitDeclarations += Source("attribute mediump vec2 vs_TexCoord") + n.text + ";\n";
            unitDeclarations += Source("varying mediump vec2 v_TexCoord") + n.text + ";\n";
            unitDeclarations += Source("uniform mediump mat4 g_TextureTransform") + n.text + ";\n";
            // Two-component coordinates are extended with z = 0 and w = 1 before the full matrix
            // is applied.
            unitMain += Source("\tv_TexCoord") + n.text + " = (g_TextureTransform" + n.text + " * vec4(vs_TexCoord" +
                        n.text + ", 0, 1)).xy;\n";
        }
        else
        {
            unitDeclarations += Source("attribute mediump vec2 vs_TexCoord") + n.text + ";\n";
            unitDeclarations += Source("varying mediump vec2 v_TexCoord") + n.text + ";\n";
            unitDeclarations += Source("uniform mediump vec2 g_TextureBias") + n.text + ";\n";
            unitDeclarations += Source("uniform mediump float g_TextureScale") + n.text + ";\n";
            // Without a matrix, one uniform scale and a two-component bias suffice: coordinates
            // (0.25, 0.5) with scale 2 and bias (0.5, 0) become (1.0, 1.0).
            unitMain += Source("\tv_TexCoord") + n.text + " = g_TextureScale" + n.text + " * vs_TexCoord" + n.text +
                        " + g_TextureBias" + n.text + ";\n";
        }
    }

    Source text;
    // The fog text brings its own uniforms and the function Fog, so it must stand at global scope
    // ahead of main. It goes into this shader for per-vertex fog and into the pixel shader
    // otherwise.
    if (fog != 0 && fogPerVertex)
        text += kFogFunctions[fog];
    if (featureKey & key::kTwoComponentPositions)
        text += "uniform highp mat4 g_WorldViewProjection;\nattribute mediump vec2 vs_Position;\n";
    else
        text += "uniform highp mat4 g_WorldViewProjection;\nattribute mediump vec3 vs_Position;\n";
    if (featureKey & key::kNormals)
        text += "uniform highp mat4 g_World;\nattribute mediump vec3 vs_Normals;\nvarying mediump vec3 v_Normals;\n";
    if (featureKey & key::kVertexColours)
        text += "attribute lowp vec4 vs_Colour;\nvarying lowp vec4 v_Colour;\n";
    text += unitDeclarations;
    if (fog != 0)
        text += fogPerVertex ? "varying lowp vec4 v_VertexFogColor;\n" : "varying highp float v_Z;\n";
    // This text lands before the g_UniformColour declaration below, so a function in it cannot use
    // that uniform: GLSL needs a declaration before use.
    Append(text, extraDeclarations);
    if (featureKey & key::kVertexColours)
        text += "uniform lowp vec4 g_UniformColour;\n";
    text += "void main()\n{\n";
    // Two-component positions lie in the plane z = 0.
    if (featureKey & key::kTwoComponentPositions)
        text += "\tgl_Position = g_WorldViewProjection * vec4(vs_Position, 0.0, 1.0);\n";
    else
        text += "\tgl_Position = g_WorldViewProjection * vec4(vs_Position, 1.0);\n";
    // Taking the upper 3x3 part of g_World leaves its translation out of the normals.
    if (featureKey & key::kNormals)
        text += "\tv_Normals = normalize(mat3(g_World) * vs_Normals);\n";
    // The uniform colour is multiplied in here when there are vertex colours; otherwise the pixel
    // shader starts from it. It therefore enters the result once for either kind of key.
    if (featureKey & key::kVertexColours)
        text += "\tv_Colour = vs_Colour * g_UniformColour;\n";
    text += unitMain;
    // Reads gl_Position.w, so it must follow the position line above. Under a perspective
    // projection w carries the eye-space depth that Fog expects.
    if (fog != 0)
        text += fogPerVertex ? " v_VertexFogColor = Fog(gl_Position.w);\n" : "\tv_Z = gl_Position.w;\n";
    Append(text, extraMain);
    text += "}\n";
    return text;
}

Source FixedFunctionShaderSupport::GeneratePixelShaderSource(unsigned int featureKey, const char* extraDeclarations,
                                                             const char* extraMainStart,
                                                             const char* extraAfterTextures,
                                                             const char* extraBeforeOutput) const
{
    const unsigned int fog = key::Fog(featureKey);
    const bool fogPerVertex = (featureKey & key::kFogPerVertex) != 0;
    // The debug option removes only the discard statements; the threshold uniform is still
    // declared whenever the key has kAlphaTest.
    const bool alphaTest = (featureKey & key::kAlphaTest) != 0 && !m_DebugOptions[kDisableAlphaTest];
    const bool alphaTexture = (featureKey & key::kAlphaTexture) != 0;

    Source unitDeclarations;
    Source unitMain;
    for (int unit = 0; unit < key::kUnits; ++unit)
    {
        const unsigned int blend = key::Blend(featureKey, unit);
        // Textured units form an unbroken run from unit 0, so the first unit with blending off
        // ends the walk.
        if (blend == key::kBlendOff)
            break;
        if (IsUnitDisabled(featureKey, unit))
            continue;
        const UnitNumber n(unit);
        const Source tcol = Source("tcol") + n.text;
        unitDeclarations += Source("uniform lowp sampler2D g_Texture") + n.text + ";\n";
        unitDeclarations += Source("varying mediump vec2 v_TexCoord") + n.text + ";\n";
        if (blend == key::kBlendBlend)
            unitDeclarations += Source("uniform lowp vec3 g_TextureEnvColour") + n.text + ";\n";

        unitMain += Source("    lowp vec4 ") + tcol + " = texture2D(g_Texture" + n.text + ", v_TexCoord" + n.text;
        // The third argument of texture2D is added to the computed mipmap level; GLSL ES 1.00
        // accepts it only in fragment shaders.
        unitMain += (featureKey & key::kLODBias) ? ", g_LODBias);\n" : ");\n";
        // With textures the alpha test reads unit 0's texel, before any blending.
        if (unit == 0 && alphaTest)
            unitMain += "\tif (tcol0.a < g_AlphaThreshhold)\n\t\tdiscard;\n";
        // An alpha texture contributes coverage only: its colour becomes white, so modulating
        // leaves colour.rgb alone and scales alpha. This takes precedence over the debug view,
        // which shows u as red and v as green and keeps the texel's alpha.
        if (alphaTexture)
            unitMain += Source("    ") + tcol + " = vec4(1.0, 1.0, 1.0, " + tcol + ".a);\n";
        else if (m_DebugOptions[kShowTexCoords])
            unitMain += Source("    ") + tcol + " = vec4(v_TexCoord" + n.text + ", 0.0, " + tcol + ".a);\n";
        // Each unit rewrites colour in place, so unit 1 works on the result of unit 0 and the
        // order of units matters.
        switch (blend)
        {
        case key::kBlendAdd:
            unitMain += Source("\tcolour = vec4((colour.rgb + ") + tcol + ".rgb), colour.a * " + tcol + ".a);\n";
            break;
        case key::kBlendBlend:
            // The texel mixes per channel between the incoming colour and the environment colour:
            // colour 0.8, texel 0.25 and environment 0.4 give 0.8 * 0.75 + 0.4 * 0.25 = 0.7. Alpha
            // is multiplied.
            unitMain += Source("\tcolour = vec4((colour.rgb * (vec3(1.0, 1.0, 1.0) - ") + tcol +
                        ".rgb) + g_TextureEnvColour" + n.text + " * " + tcol + ".rgb), colour.a * " + tcol + ".a);\n";
            break;
        case key::kBlendDecal:
            // The texel's alpha decides the mix and the incoming alpha survives: colour 0.8 and
            // texel 0.2 with alpha 0.5 give 0.5.
            unitMain += Source("\tcolour = vec4((colour.rgb * (1.0 - ") + tcol + ".a) + " + tcol + ".a * " + tcol +
                        ".rgb), colour.a);\n";
            break;
        case key::kBlendModulate:
            unitMain += Source("\tcolour *= ") + tcol + ";\n";
            break;
        default: // REPLACE, and the two unnamed modes that act as it
            // Drops what earlier units and the starting colour produced, alpha included.
            unitMain += Source("\tcolour = ") + tcol + ";\n";
            break;
        }
    }

    // Fragment shaders have no default float precision in GLSL ES 1.00, and Fog and its parameter
    // carry no qualifier, so this line has to come before them.
    Source text = "precision highp float;\n";
    if (featureKey & key::kAlphaTest)
        text += "uniform lowp float g_AlphaThreshhold;\n";
    // Declared for every key, though only kLODBias makes the sampling lines read it.
    text += "uniform mediump float g_LODBias;\n";
    if (fog != 0 && !fogPerVertex)
        text += kFogFunctions[fog];
    if (featureKey & key::kNormals)
        text += "varying mediump vec3 v_Normals;\n";
    text += unitDeclarations;
    if (featureKey & key::kVertexColours)
        text += "varying lowp vec4 v_Colour;\n";
    if (fogPerVertex)
        text += "varying lowp vec4 v_VertexFogColor;\n";
    else if (fog != 0)
        text += "varying highp float v_Z;\n";
    Append(text, extraDeclarations);
    if ((featureKey & key::kVertexColours) == 0)
        text += "uniform lowp vec4 g_UniformColour;\n";
    text += "void main()\n{\n\tlowp vec4 colour = ";
    // With vertex colours the interpolated v_Colour already contains the uniform colour.
    text += (featureKey & key::kVertexColours) ? "v_Colour;\n" : "g_UniformColour;\n";
    // Without a unit 0 the alpha test reads the starting colour.
    if (key::Blend(featureKey, 0) == key::kBlendOff && alphaTest)
        text += "\tif (colour.a < g_AlphaThreshhold)\n\t\tdiscard;\n";
    // The insertions run in a fixed order: this one before texturing, the next on the textured but
    // unfogged colour, and the last on the fogged colour just before output.
    Append(text, extraMainStart);
    text += unitMain;
    Append(text, extraAfterTextures);
    if (fog != 0)
    {
        // Fog returns its colour already weighted, so blending is one multiply and one add. With
        // factor 0.25, fog colour 0.8 and surface colour 0.4 the result is 0.75 * 0.8 + 0.4 * 0.25
        // = 0.7. The surface alpha is unchanged.
        if (fogPerVertex)
            text += " colour = vec4(v_VertexFogColor.rgb + colour.rgb * v_VertexFogColor.a, colour.a);\n";
        else
            text += " lowp vec4 fog = Fog(v_Z);\n\tcolour = vec4(fog.rgb + colour.rgb * fog.a, colour.a);\n";
    }
    Append(text, extraBeforeOutput);
    text += "\tgl_FragColor = colour;\n}\n";
    return text;
}

zo::gles::Shader FixedFunctionShaderSupport::GenerateVertexShader(unsigned int featureKey,
                                                                  const char* extraDeclarations,
                                                                  const char* extraMain) const
{
    return zo::gles::Shader(zo::gles::Shader::kVertexShader,
                            GenerateVertexShaderSource(featureKey, extraDeclarations, extraMain));
}

zo::gles::Shader FixedFunctionShaderSupport::GeneratePixelShader(unsigned int featureKey,
                                                                 const char* extraDeclarations,
                                                                 const char* extraMainStart,
                                                                 const char* extraAfterTextures,
                                                                 const char* extraBeforeOutput) const
{
    return zo::gles::Shader(zo::gles::Shader::kFragmentShader,
                            GeneratePixelShaderSource(featureKey, extraDeclarations, extraMainStart,
                                                      extraAfterTextures, extraBeforeOutput));
}

void FixedFunctionShaderSupport::SetDebugOption(DebugOption option, bool value)
{
    m_DebugOptions[option] = value;
    // Cached programs were generated under the old options, and their keys would still match, so
    // they have to be dropped.
    ClearShaders();
}

// Frees every binding, so pointers obtained from BindProgram are dangling afterwards. Programs are
// generated again as their keys are next requested.
void FixedFunctionShaderSupport::ClearShaders()
{
    for (auto& [featureKey, binding] : m_Bindings)
    {
        // Program 0 marks a key whose shaders failed to build; there is nothing to delete for it.
        if (binding->program != 0)
            zo::gles::DeleteProgram(binding->program);
        delete binding;
    }
    m_Bindings.clear();
    // The remembered binding has just been freed; without this reset BindProgram could hand it out
    // again for the same key.
    m_LastKey = kNoKey;
    m_LastBinding = nullptr;
}

void FixedFunctionShaderSupport::NotifyCacheInvalidation()
{
    // Forgets only the shortcut to the last binding. The programs stay cached, and the next
    // BindProgram goes through the map again.
    m_LastKey = kNoKey;
}

// The key must not be kNoKey, which would match the reset state and skip the lookup. The returned
// binding belongs to this object and lasts until ClearShaders.
ShaderBinding* FixedFunctionShaderSupport::BindProgram(unsigned int featureKey)
{
    // Consecutive draws with the same key skip the map lookup, but UseProgram is still called each
    // time.
    if (featureKey != m_LastKey)
    {
        auto found = m_Bindings.find(featureKey);
        // A binding whose build failed is stored as well, so a broken key is not compiled again on
        // every draw.
        if (found == m_Bindings.end())
            found = m_Bindings.emplace(featureKey, CreateBinding(featureKey)).first;
        m_LastKey = featureKey;
        m_LastBinding = found->second;
    }
    zo::gles::UseProgram(m_LastBinding->program);
    return m_LastBinding;
}

ShaderBinding* FixedFunctionShaderSupport::CreateBinding(unsigned int featureKey)
{
    const zo::gles::Shader vertexShader = GenerateVertexShader(featureKey, nullptr, nullptr);
    const zo::gles::Shader pixelShader = GeneratePixelShader(featureKey, nullptr, nullptr, nullptr, nullptr);

    auto* binding = new ShaderBinding();
    binding->key = featureKey;
    int units = 0;
    while (units < key::kUnits && key::Blend(featureKey, units) != key::kBlendOff)
        ++units;
    // One block of kLocationsPerUnit slots per textured unit, all -1 at first. GL ignores uniform
    // writes to location -1, so slots that the key does not use are harmless to set.
    binding->unitLocations.assign(static_cast<size_t>(units * ShaderBinding::kLocationsPerUnit), -1);

    zo::gles::Program program;
    // Attribute numbers take effect only at link time, so the callback receives the program name
    // to bind them before linking. The name is stored first because BindAttributes reads it from
    // the binding.
    const bool linked = program.Link(vertexShader, pixelShader, [&](unsigned int name) {
        binding->program = name;
        BindAttributes(binding, featureKey);
    });
    // Replaces the name stored during the callback with the one the program object reports after
    // linking. ClearShaders later deletes the program through this field.
    binding->program = program.GetName();
    if (!linked)
    {
        // The key keeps program 0: its draws show nothing, and the reason is here.
        if (trace.enabled)
        {
            // A shader name of 0 means compilation failed. The link log is printed only when both
            // shaders compiled, since otherwise the compile log holds the cause.
            for (const zo::gles::Shader* shader : {&vertexShader, &pixelShader})
                if (shader->GetName() == 0)
                    trace.stream << (shader->GetType() == zo::gles::Shader::kVertexShader ? "vertex" : "pixel")
                                 << " shader of key 0x" << std::hex << featureKey << std::dec
                                 << " did not compile: " << shader->GetInfoLog() << "\n";
            if (vertexShader.GetName() != 0 && pixelShader.GetName() != 0)
                trace.stream << "program of key 0x" << std::hex << featureKey << std::dec
                             << " did not link: " << program.GetInfoLog() << "\n";
        }
        return binding;
    }
    ExtractParameters(binding, featureKey);
    return binding;
}

void FixedFunctionShaderSupport::BindAttributes(ShaderBinding* binding, unsigned int featureKey) const
{
    // Numbers run without gaps from 0 in the order position, normals, colours, texture
    // coordinates. Normals and two units without colours give position 0, normals 1, units 2 and
    // 3, and attributeCount 4.
    int next = 0;
    binding->positionAttribute = next++;
    zo::gles::BindAttribLocation(binding->program, static_cast<GLuint>(binding->positionAttribute), "vs_Position");
    if (featureKey & key::kNormals)
    {
        binding->normalAttribute = next++;
        zo::gles::BindAttribLocation(binding->program, static_cast<GLuint>(binding->normalAttribute), "vs_Normals");
    }
    if (featureKey & key::kVertexColours)
    {
        binding->colourAttribute = next++;
        zo::gles::BindAttribLocation(binding->program, static_cast<GLuint>(binding->colourAttribute), "vs_Colour");
    }
    char name[256];
    for (int unit = 0; unit < key::kUnits; ++unit)
    {
        // A disabled unit takes no number, so the units after it move down and attributeCount
        // covers only attributes that the vertex shader declares.
        if (IsUnitDisabled(featureKey, unit))
            continue;
        if (key::Blend(featureKey, unit) == key::kBlendOff)
            break;
        binding->texCoordAttributes[unit] = next++;
        zo::gles::BindAttribLocation(binding->program, static_cast<GLuint>(binding->texCoordAttributes[unit]),
                                     UnitName(name, "vs_TexCoord%u", unit));
    }
    binding->attributeCount = next;
}

bool FixedFunctionShaderSupport::ExtractParameters(ShaderBinding* binding, unsigned int featureKey) const
{
    bool found = true;
    // One missing uniform turns the overall result false, but the remaining lookups still run. The
    // linker may remove unused uniforms, g_LODBias without kLODBias for instance, so false does
    // not mean the program is unusable; CreateBinding ignores the result.
    auto lookUp = [&](const char* uniform) {
        const int location = zo::gles::GetUniformLocation(binding->program, uniform);
        found = found && location != -1;
        return location;
    };
    binding->worldViewProjectionLocation = lookUp("g_WorldViewProjection");
    if (featureKey & key::kNormals)
        binding->worldLocation = lookUp("g_World");
    char name[1024];
    for (int unit = 0; unit < binding->GetUnitCount(); ++unit)
    {
        // Unit 0 owns the first kLocationsPerUnit entries, unit 1 the next block, and so on,
        // indexed by the slot constants.
        int* locations = binding->unitLocations.data() + unit * ShaderBinding::kLocationsPerUnit;
        locations[ShaderBinding::kSampler] = lookUp(UnitName(name, "g_Texture%u", unit));
        if (featureKey & key::TexTransform(unit))
        {
            locations[ShaderBinding::kTransform] = lookUp(UnitName(name, "g_TextureTransform%u", unit));
        }
        else
        {
            locations[ShaderBinding::kScale] = lookUp(UnitName(name, "g_TextureScale%u", unit));
            locations[ShaderBinding::kBias] = lookUp(UnitName(name, "g_TextureBias%u", unit));
        }
        if (key::Blend(featureKey, unit) == key::kBlendBlend)
            locations[ShaderBinding::kEnvColour] = lookUp(UnitName(name, "g_TextureEnvColour%u", unit));
    }
    if (featureKey & key::kAlphaTest)
        binding->alphaThresholdLocation = lookUp("g_AlphaThreshhold");
    if (key::Fog(featureKey) != 0)
    {
        binding->fogColourLocation = lookUp("g_FogColour");
        // Linear fog takes a vec2 with the range scale in x and the end distance in y: (0.1, 20)
        // at distance 15 gives factor 0.5. Both exponential kinds take a single float, so whoever
        // sets this location must know the fog kind.
        binding->fogParameterLocation = lookUp(key::Fog(featureKey) == 1 ? "g_Fog" : "g_FogDensity");
    }
    // One lookup serves both layouts, since uniform locations belong to the linked program
    // whichever shader declares the name.
    binding->uniformColourLocation = lookUp("g_UniformColour");
    binding->lodBiasLocation = lookUp("g_LODBias");
    return found;
}

} // namespace m3g
