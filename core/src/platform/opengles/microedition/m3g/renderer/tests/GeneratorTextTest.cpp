// The generated shader texts, exactly, for a table of keys and debug options: the default
// key, the coordinate bits, the fog functions per vertex and per fragment, the alpha test with
// and without unit 0, the unnamed blend modes, a unit 1 without unit 0, the alpha-only unit 0
// and each debug option, and the places of the extra texts.

#include "microedition/m3g/renderer/FixedFunctionShaderSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Support = m3g::FixedFunctionShaderSupport;

// Pieces every text shares.
const std::string kVsHead = "uniform highp mat4 g_WorldViewProjection;\nattribute mediump vec3 vs_Position;\n";
// Opens main with nothing in it, for the vertex texts. Extra vertex declarations go just before
// this piece, and the position line comes straight after it.
const std::string kMain = "void main()\n{\n";
// Widens a three-component position to w = 1. A key with two-component positions needs another
// text, with 0.0 for z, so that row spells its line out.
const std::string kVsPosition = "\tgl_Position = g_WorldViewProjection * vec4(vs_Position, 1.0);\n";
const std::string kEnd = "}\n";
const std::string kPsHead = "precision highp float;\n";
// Expected in every pixel text of the table, even where no lookup uses the bias. Of the rows, only
// the one whose key holds 0x10000 passes it on to texture2D.
const std::string kLODBias = "uniform mediump float g_LODBias;\n";
// Stands in the pixel text when the colour starts from the uniform. With vertex colours it moves
// to the vertex text, which multiplies there and hands the product on in v_Colour.
const std::string kUniformColour = "uniform lowp vec4 g_UniformColour;\n";
// Carries its own opening of main, because the starting colour is the first statement in it.
// Joining it to kMain would give two openings.
const std::string kStartUniform = "void main()\n{\n\tlowp vec4 colour = g_UniformColour;\n";
const std::string kOutput = "\tgl_FragColor = colour;\n}\n";
// Follows the alpha test bit of the key and not the debug options: the rows that switch the test
// off by an option still expect this declaration, without the discard.
const std::string kAlphaThreshold = "uniform lowp float g_AlphaThreshhold;\n";

// The factor is the share of the scene's colour that stays. With g_Fog = (0.125, 12.0) and z = 8
// it is (12 - 8) * 0.125 = 0.5. Fog returns its colour already weighted by the rest, and the
// factor in alpha, so the caller only has to work out fog.rgb + colour.rgb * fog.a.
const std::string kLinearFog = "uniform highp vec2 g_Fog;\n"
                               "uniform highp vec3 g_FogColour;\n"
                               "vec4 Fog(in float z)\n"
                               "{\n"
                               "\thighp float fog = clamp((g_Fog.y - z) * g_Fog.x, 0.0, 1.0);\n"
                               "   return vec4((1.0 - fog) * g_FogColour, fog);\n"
                               "}\n";
// With density 0.5 and z = 2 the factor is exp(-1), about 0.37. The fog colour is highp in the
// linear text, mediump here and lowp in the squared one; the comparison is by character, so these
// differences have to stay.
const std::string kExpFog = "uniform mediump float g_FogDensity;\n"
                            "uniform mediump vec3 g_FogColour;\n"
                            "vec4 Fog(in float z)\n"
                            "{\n"
                            "\tfloat fog = clamp(exp(-g_FogDensity * z), 0.0, 1.0);\n"
                            "   return vec4((1.0 - fog) * g_FogColour, fog);\n"
                            "}\n";
// The minus sign in fdensity is lost in the squaring, and the one in exp makes the exponent
// negative. With density 0.5, z = 2 gives exp(-1), about 0.37, and z = 4 gives exp(-4), about
// 0.02.
const std::string kExp2Fog = "uniform mediump float g_FogDensity;\n"
                             "uniform lowp vec3 g_FogColour;\n"
                             "vec4 Fog(in float z)\n"
                             "{\n"
                             "\tfloat fdensity = -g_FogDensity * z;\n"
                             "\tfloat fog = clamp(exp(-fdensity * fdensity), 0.0, 1.0);\n"
                             "   return vec4((1.0 - fog) * g_FogColour, fog);\n"
                             "}\n";

// Unit 0 with scale and bias, in the vertex shader; its sampler and varying in the pixel one.
const std::string kVsUnit0Declarations = "attribute mediump vec2 vs_TexCoord0;\n"
                                         "varying mediump vec2 v_TexCoord0;\n"
                                         "uniform mediump vec2 g_TextureBias0;\n"
                                         "uniform mediump float g_TextureScale0;\n";
// Scales first and adds the bias after, so the bias is in final texture units. In the rows with
// several units this line precedes those of units 1 and 2.
const std::string kVsUnit0Main = "\tv_TexCoord0 = g_TextureScale0 * vs_TexCoord0 + g_TextureBias0;\n";
const std::string kPsUnit0Declarations = "uniform lowp sampler2D g_Texture0;\nvarying mediump vec2 v_TexCoord0;\n";
// Indented with four spaces where most statements have a tab. White space counts in the
// comparison, so tidying it here alone would fail each row that samples unit 0.
const std::string kSample0 = "    lowp vec4 tcol0 = texture2D(g_Texture0, v_TexCoord0);\n";

// A unit's blend mode is a three-bit field: unit 0 at bit 17, unit 1 at bit 20, unit 2 at bit 23.
// Zero leaves the unit out, which is why key 0 expects no sampler. The rows use 1 for adding, 2
// for BLEND, 3 for mixing by the texture's alpha, and 4 for multiplying, so this constant is
// 0x80000.
constexpr unsigned kModulate0 = 4u << 17;
// Replaces the colour by the sample. Modes 6 and 7 expect the same statement, so 5 is the named
// one of three values with one result.
constexpr unsigned kReplace0 = 5u << 17;

// One row: what goes into the generator, and the two whole texts that have to come out.
struct Case
{
    // Shown by SCOPED_TRACE in a failure, where it is the only thing that tells which row failed.
    const char* name;
    // The fog bits can be read off the rows: 0x4000 is linear, 0x8000 exponential, both together
    // squared exponential, and 0x1000 moves the work to the vertex shader. So 0x5000 is linear per
    // vertex, and 0xC002 is squared per fragment plus 0x2 for vertex colours. With 0x1000 alone
    // there is no fog function, yet the pixel text still declares the varying.
    unsigned key;
    // Options to switch on before generating. The others stay as a new Support has them.
    std::vector<Support::DebugOption> options;
    std::string vertex;
    std::string pixel;
    // When true, the test passes a marker comment for each extra text, and the expected texts show
    // where each one lands. When false it passes null for all of them.
    bool extras = false;
};

// The rows join the string pieces above while the table is initialised. Objects at namespace scope
// in one source file are initialised in the order of their definitions, so a piece moved below the
// table would be used before it is constructed. A change to a shared piece changes the expectation
// of every row that uses it; a text that differs in one row only belongs in that row.
const Case kCases[] = {
    {"key 0", 0, {}, kVsHead + kMain + kVsPosition + kEnd, kPsHead + kLODBias + kUniformColour + kStartUniform + kOutput},

    {"coordinate bits: scale and bias, matrix, three components (matrix bit ignored)",
     kModulate0 | (1u << 20) | (3u << 23) | 0x80 | 0x100 | 0x200,
     {},
     kVsHead + kVsUnit0Declarations +
         "attribute mediump vec2 vs_TexCoord1;\n"
         "varying mediump vec2 v_TexCoord1;\n"
         "uniform mediump mat4 g_TextureTransform1;\n"
         "attribute mediump vec3 vs_TexCoord2;\n"
         "uniform mediump mat4 g_TextureTransform2;\n"
         "varying mediump vec2 v_TexCoord2;\n" +
         kMain + kVsPosition + kVsUnit0Main +
         "\tv_TexCoord1 = (g_TextureTransform1 * vec4(vs_TexCoord1, 0, 1)).xy;\n"
         "\tv_TexCoord2 = (g_TextureTransform2 * vec4(vs_TexCoord2, 1)).xy;\n" +
         kEnd,
     kPsHead + kLODBias + kPsUnit0Declarations +
         "uniform lowp sampler2D g_Texture1;\nvarying mediump vec2 v_TexCoord1;\n"
         "uniform lowp sampler2D g_Texture2;\nvarying mediump vec2 v_TexCoord2;\n" +
         kUniformColour + kStartUniform + kSample0 + "\tcolour *= tcol0;\n" +
         "    lowp vec4 tcol1 = texture2D(g_Texture1, v_TexCoord1);\n"
         "\tcolour = vec4((colour.rgb + tcol1.rgb), colour.a * tcol1.a);\n"
         "    lowp vec4 tcol2 = texture2D(g_Texture2, v_TexCoord2);\n"
         "\tcolour = vec4((colour.rgb * (1.0 - tcol2.a) + tcol2.a * tcol2.rgb), colour.a);\n" +
         kOutput},

    {"linear fog per vertex", 0x5000, {},
     kLinearFog + kVsHead + "varying lowp vec4 v_VertexFogColor;\n" + kMain + kVsPosition +
         " v_VertexFogColor = Fog(gl_Position.w);\n" + kEnd,
     kPsHead + kLODBias + "varying lowp vec4 v_VertexFogColor;\n" + kUniformColour + kStartUniform +
         " colour = vec4(v_VertexFogColor.rgb + colour.rgb * v_VertexFogColor.a, colour.a);\n" + kOutput},

    {"linear fog per fragment", 0x4000, {},
     kVsHead + "varying highp float v_Z;\n" + kMain + kVsPosition + "\tv_Z = gl_Position.w;\n" + kEnd,
     kPsHead + kLODBias + kLinearFog + "varying highp float v_Z;\n" + kUniformColour + kStartUniform +
         " lowp vec4 fog = Fog(v_Z);\n\tcolour = vec4(fog.rgb + colour.rgb * fog.a, colour.a);\n" + kOutput},

    {"exponential fog per vertex", 0x9000, {},
     kExpFog + kVsHead + "varying lowp vec4 v_VertexFogColor;\n" + kMain + kVsPosition +
         " v_VertexFogColor = Fog(gl_Position.w);\n" + kEnd,
     kPsHead + kLODBias + "varying lowp vec4 v_VertexFogColor;\n" + kUniformColour + kStartUniform +
         " colour = vec4(v_VertexFogColor.rgb + colour.rgb * v_VertexFogColor.a, colour.a);\n" + kOutput},

    {"squared exponential fog per fragment with vertex colours", 0xC002, {},
     kVsHead + "attribute lowp vec4 vs_Colour;\nvarying lowp vec4 v_Colour;\n" + "varying highp float v_Z;\n" +
         kUniformColour + kMain + kVsPosition + "\tv_Colour = vs_Colour * g_UniformColour;\n" +
         "\tv_Z = gl_Position.w;\n" + kEnd,
     kPsHead + kLODBias + kExp2Fog + "varying lowp vec4 v_Colour;\n" + "varying highp float v_Z;\n" +
         "void main()\n{\n\tlowp vec4 colour = v_Colour;\n" +
         " lowp vec4 fog = Fog(v_Z);\n\tcolour = vec4(fog.rgb + colour.rgb * fog.a, colour.a);\n" + kOutput},

    {"per-vertex bit without a fog function", 0x1000, {}, kVsHead + kMain + kVsPosition + kEnd,
     kPsHead + kLODBias + "varying lowp vec4 v_VertexFogColor;\n" + kUniformColour + kStartUniform + kOutput},

    {"alpha test after the unit 0 sample", 0x2000 | kReplace0, {},
     kVsHead + kVsUnit0Declarations + kMain + kVsPosition + kVsUnit0Main + kEnd,
     kPsHead + kAlphaThreshold + kLODBias + kPsUnit0Declarations + kUniformColour + kStartUniform + kSample0 +
         "\tif (tcol0.a < g_AlphaThreshhold)\n\t\tdiscard;\n" + "\tcolour = tcol0;\n" + kOutput},

    {"alpha test without unit 0: after the starting colour", 0x2000, {}, kVsHead + kMain + kVsPosition + kEnd,
     kPsHead + kAlphaThreshold + kLODBias + kUniformColour + kStartUniform +
         "\tif (colour.a < g_AlphaThreshhold)\n\t\tdiscard;\n" + kOutput},

    {"blend mode 6 acts as REPLACE", 6u << 17, {},
     kVsHead + kVsUnit0Declarations + kMain + kVsPosition + kVsUnit0Main + kEnd,
     kPsHead + kLODBias + kPsUnit0Declarations + kUniformColour + kStartUniform + kSample0 + "\tcolour = tcol0;\n" +
         kOutput},

    {"blend mode 7 acts as REPLACE; LOD bias in the lookup", (7u << 17) | 0x10000, {},
     kVsHead + kVsUnit0Declarations + kMain + kVsPosition + kVsUnit0Main + kEnd,
     kPsHead + kLODBias + kPsUnit0Declarations + kUniformColour + kStartUniform +
         "    lowp vec4 tcol0 = texture2D(g_Texture0, v_TexCoord0, g_LODBias);\n" + "\tcolour = tcol0;\n" + kOutput},

    {"unit 1 without unit 0 takes no unit", 4u << 20, {}, kVsHead + kMain + kVsPosition + kEnd,
     kPsHead + kLODBias + kUniformColour + kStartUniform + kOutput},

    {"alpha-only unit 0 overrides the texture debug options", 0x4 | kModulate0,
     {Support::kShowTexCoords, Support::kDisableTexUnit0},
     kVsHead + kVsUnit0Declarations + kMain + kVsPosition + kVsUnit0Main + kEnd,
     kPsHead + kLODBias + kPsUnit0Declarations + kUniformColour + kStartUniform + kSample0 +
         "    tcol0 = vec4(1.0, 1.0, 1.0, tcol0.a);\n" + "\tcolour *= tcol0;\n" + kOutput},

    {"Show Tex Coords", kModulate0, {Support::kShowTexCoords},
     kVsHead + kVsUnit0Declarations + kMain + kVsPosition + kVsUnit0Main + kEnd,
     kPsHead + kLODBias + kPsUnit0Declarations + kUniformColour + kStartUniform + kSample0 +
         "    tcol0 = vec4(v_TexCoord0, 0.0, tcol0.a);\n" + "\tcolour *= tcol0;\n" + kOutput},

    {"Disable Tex Unit 0: unit 1 alone, and no alpha test at all", 0x2000 | kModulate0 | (1u << 20),
     {Support::kDisableTexUnit0},
     kVsHead +
         "attribute mediump vec2 vs_TexCoord1;\n"
         "varying mediump vec2 v_TexCoord1;\n"
         "uniform mediump vec2 g_TextureBias1;\n"
         "uniform mediump float g_TextureScale1;\n" +
         kMain + kVsPosition + "\tv_TexCoord1 = g_TextureScale1 * vs_TexCoord1 + g_TextureBias1;\n" + kEnd,
     kPsHead + kAlphaThreshold + kLODBias + "uniform lowp sampler2D g_Texture1;\nvarying mediump vec2 v_TexCoord1;\n" +
         kUniformColour + kStartUniform + "    lowp vec4 tcol1 = texture2D(g_Texture1, v_TexCoord1);\n" +
         "\tcolour = vec4((colour.rgb + tcol1.rgb), colour.a * tcol1.a);\n" + kOutput},

    {"Disable Alpha Test", 0x2000, {Support::kDisableAlphaTest}, kVsHead + kMain + kVsPosition + kEnd,
     kPsHead + kAlphaThreshold + kLODBias + kUniformColour + kStartUniform + kOutput},

    {"normals, two-component positions, BLEND, and the extra texts", 0x9 | (2u << 17), {},
     "uniform highp mat4 g_WorldViewProjection;\nattribute mediump vec2 vs_Position;\n"
     "uniform highp mat4 g_World;\nattribute mediump vec3 vs_Normals;\nvarying mediump vec3 v_Normals;\n" +
         kVsUnit0Declarations + "// vertex declarations\n" + kMain +
         "\tgl_Position = g_WorldViewProjection * vec4(vs_Position, 0.0, 1.0);\n"
         "\tv_Normals = normalize(mat3(g_World) * vs_Normals);\n" +
         kVsUnit0Main + "// vertex main\n" + kEnd,
     kPsHead + kLODBias + "varying mediump vec3 v_Normals;\n" + kPsUnit0Declarations +
         "uniform lowp vec3 g_TextureEnvColour0;\n" + "// pixel declarations\n" + kUniformColour + kStartUniform +
         "// main start\n" + kSample0 +
         "\tcolour = vec4((colour.rgb * (vec3(1.0, 1.0, 1.0) - tcol0.rgb) + g_TextureEnvColour0 * tcol0.rgb), "
         "colour.a * tcol0.a);\n" +
         "// after textures\n" + "// before output\n" + kOutput,
     true},
};

// Failures are recorded with EXPECT, so one wrong text hides neither its partner nor the rows
// after it.
TEST(ShaderGenerator, GoldenTexts)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each row, because options are only ever switched on here. A shared object
        // would carry kDisableTexUnit0 from one row into those that follow.
        Support support;
        for (Support::DebugOption option : c.options)
            support.SetDebugOption(option, true);
        // The two markers go to the end of the declarations and the end of main. Each is a GLSL
        // comment on a line of its own, so it is easy to find in the expected text.
        const auto vertex = c.extras ? support.GenerateVertexShaderSource(c.key, "// vertex declarations\n",
                                                                          "// vertex main\n")
                                     : support.GenerateVertexShaderSource(c.key, nullptr, nullptr);
        // Four insertion points: after the sampler declarations, after the starting colour, after
        // the last texture unit and before the output. In the one row with extras there is no fog,
        // so the last two markers stand next to each other.
        const auto pixel = c.extras ? support.GeneratePixelShaderSource(c.key, "// pixel declarations\n",
                                                                        "// main start\n", "// after textures\n",
                                                                        "// before output\n")
                                    : support.GeneratePixelShaderSource(c.key, nullptr, nullptr, nullptr, nullptr);
        // Both sides are std::string, so a mismatch is printed as text and compared by content,
        // not by pointer.
        EXPECT_EQ(std::string(vertex.c_str()), c.vertex);
        EXPECT_EQ(std::string(pixel.c_str()), c.pixel);
    }
}

// An empty extra text inserts nothing, like a null one.
TEST(ShaderGenerator, EmptyExtraTextsInsertNothing)
{
    // No option is set, so one object can serve all four calls.
    Support support;
    // Comes to 0x87000: alpha test, unit 0 with multiplying, and linear fog per vertex. The texts
    // then have content around the insertion points, where a stray newline would show.
    const unsigned key = 0x2000 | kModulate0 | 0x5000;
    // Compares the generator with itself and needs no expected text, so this test holds even when
    // the wording of the shaders is changed on purpose.
    EXPECT_EQ(support.GenerateVertexShaderSource(key, "", ""), support.GenerateVertexShaderSource(key, nullptr, nullptr));
    EXPECT_EQ(support.GeneratePixelShaderSource(key, "", "", "", ""),
              support.GeneratePixelShaderSource(key, nullptr, nullptr, nullptr, nullptr));
}

} // namespace
