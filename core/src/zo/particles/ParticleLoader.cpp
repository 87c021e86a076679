/*
 * Turns parsed definition records into emission and particle modes, and those into a drawable
 * effect, in two stages. DeserializeCachedEffect reads every number, keyframe sequence and texture
 * into a CachedParticleEffect; CreateParticleEffect then allocates emitters from that form and
 * hands them to a ParticleEffect, which makes the final choice of what it can draw.
 * DeserializeParticleEffect runs both in a row. Failures are logged and passed on as null or as an
 * omitted part, so each step tests what the step before it gave. The functions share no mutable
 * state; the object cache is handed down to the texture loads.
 */
#include "zo/particles/ParticleLoader.h"

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/PolygonMode.h"
#include "microedition/m3g/Texture2D.h"
#include "zo/m3g/Loader.h"
#include "zo/m3g/ObjectCache.h"
#include "zo/particles/CachedParticleEffect.h"
#include "zo/particles/EmissionMode.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/Log.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/ParticleMode.h"
#include "zo/serialization_old/Deserializer.h"

#include <string>

namespace particles {

using zo::serialization_old::Deserializer;

namespace {

// Field and primitive types of the float arrays of a definition.
constexpr uint32_t kPrimitiveArray = 3;
// Both constants go to GetArrayData as the expected types, for UVs and Acceleration alike.
constexpr uint32_t kFloat = 11;

// Whole seconds from a float: truncated, negatives and NaN 0, saturating at the top.
uint32_t WholeSeconds(float seconds)
{
    // Written as a negated comparison so that NaN, which fails every comparison, ends here too and
    // never reaches the cast.
    if (!(seconds > 0.0f))
        return 0;
    // The bound is 2^32, which a float holds exactly. The next float below it, 4294967040, still
    // fits the result, so nothing that passes this test overflows.
    if (seconds >= 4294967296.0f)
        return UINT32_MAX;
    // Converting an out-of-range float to an integer is undefined, so both tests must come first.
    // 2.9 gives 2 and 0.5 gives 0.
    return static_cast<uint32_t>(seconds);
}

// The sequence kinds a particle definition holds, by record type name.
enum class SequenceKind
{
    Colour,
    UV,
    Rotation,
    UniformScale,
    Scale,
    None
};

// Finds the kind by exact type name. components is written only on a match, so a caller must test
// for None before using it.
SequenceKind KindOf(const zo::String& typeName, int& components)
{
    struct Entry
    {
        const char16_t* name;
        SequenceKind kind;
        int components;
    };
    // The last number is how many floats one keyframe of the kind has. It must agree with what
    // ReadKeyframeValues writes, and may not pass 4, the size of the buffer in ReadSequence.
    static const Entry kKinds[] = {{u"ColourKeyframeSequence", SequenceKind::Colour, 4},
                                   {u"UVKeyframeSequence", SequenceKind::UV, 4},
                                   {u"RotationKeyframeSequence", SequenceKind::Rotation, 1},
                                   {u"UniformScaleKeyframeSequence", SequenceKind::UniformScale, 1},
                                   {u"ScaleKeyframeSequence", SequenceKind::Scale, 2}};
    for (const Entry& entry : kKinds)
        if (typeName == entry.name)
        {
            components = entry.components;
            return entry.kind;
        }
    return SequenceKind::None;
}

// The values of one keyframe record of the kind; floats that are missing read 0.
void ReadKeyframeValues(const Deserializer& keyframe, SequenceKind kind, float scale, float* values)
{
    // Each case writes only the components of its kind and relies on the caller having zeroed the
    // buffer. Only the two size kinds use scale; colours, texture windows and rotation speeds have
    // no length in them.
    switch (kind)
    {
    case SequenceKind::Colour:
        values[0] = keyframe.GetFloat(u"R");
        values[1] = keyframe.GetFloat(u"G");
        values[2] = keyframe.GetFloat(u"B");
        values[3] = keyframe.GetFloat(u"A");
        break;
    case SequenceKind::UV:
    {
        // The array is located first and copied afterwards, so its count can tell an omitted
        // window from one that is too short. Only the latter is logged.
        const Deserializer::DeserializedArrayData uvs = keyframe.GetArrayData(false, u"UVs", kPrimitiveArray, kFloat);
        // An empty array is a window left out, as a missing field is.
        if (uvs.found && uvs.count > 0 && !keyframe.ReadArrayData(uvs, values, 4))
            LogError("particle definition: a UV keyframe has " + std::to_string(uvs.count) +
                     " values, fewer than four; its window reads 0");
        break;
    }
    case SequenceKind::Rotation:
        // Stored with the opposite sign: definitions give speeds the other way round.
        values[0] = -keyframe.GetFloat(u"Speed");
        break;
    // With an Amount of 3 and a scale of 0.5 the keyframe holds 1.5.
    case SequenceKind::UniformScale: values[0] = keyframe.GetFloat(u"Amount") * scale; break;
    case SequenceKind::Scale:
        values[0] = keyframe.GetFloat(u"X") * scale;
        values[1] = keyframe.GetFloat(u"Y") * scale;
        break;
    case SequenceKind::None: break;
    }
}

// A sequence of one keyframe per keyframe record, or null (logged) when it has none.
m3g::KeyframeSequence* ReadSequence(const Deserializer& record, SequenceKind kind, int components, float scale)
{
    // Collected before the sequence is made, because its constructor needs the final count.
    // Dropping invalid entries here keeps the indices without gaps: four children with one invalid
    // give keyframes 0 to 2.
    std::vector<Deserializer> keyframes;
    for (const Deserializer& keyframe : record.GetStructArray(u"Children"))
        if (keyframe.IsValid())
            keyframes.push_back(keyframe);
    if (keyframes.empty())
    {
        LogError("particle definition: " + zo::StringToStdString(record.GetTypeName()) +
                 " has no keyframes; left out");
        // The caller skips a null, so a sequence read earlier for the same target stays in place.
        return nullptr;
    }
    // LINEAR blends between neighbouring keyframes, STEP holds each value until the next one.
    const int interpolation =
        record.GetBoolean(u"LinearInterpolate") ? m3g::KeyframeSequence::LINEAR : m3g::KeyframeSequence::STEP;
    // Returned as a bare pointer that nobody owns yet; the caller has to put it into a counted
    // pointer at once.
    auto* sequence = new m3g::KeyframeSequence(static_cast<int>(keyframes.size()), components, interpolation);
    // CONSTANT means no looping: outside the keyframes' time range the first or last value holds.
    sequence->SetRepeatMode(m3g::KeyframeSequence::CONSTANT);
    for (size_t j = 0; j < keyframes.size(); ++j)
    {
        // Zeroed anew for each keyframe, so a missing window or value reads 0 instead of repeating
        // the previous keyframe's.
        float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ReadKeyframeValues(keyframes[j], kind, scale, values);
        // The stored time is used as it stands, unlike the lifetimes, which are converted from
        // seconds.
        const int time = static_cast<int>(keyframes[j].GetUnsignedInt(u"Time"));
        sequence->SetKeyframe(static_cast<int>(j), time, values);
    }
    return sequence;
}

// A texture over the first root of "<texture folder><name>", or null (logged) when that file
// does not load or does not start with an image.
m3g::Texture2D* LoadTexture(const zo::String& name, zo::m3g::ObjectCache* cache)
{
    zo::String path(ParticleLoader::kTextureFolder);
    path += name;
    const zo::m3g::ObjectList objects = cache ? cache->GetObjects(path) : zo::m3g::Loader::Load(path);
    // The empty test guards front(). image is a bare pointer to an object held by the list, so
    // objects must stay in scope until the texture has been built over it.
    m3g::Image2D* image = objects.empty() ? nullptr : dynamic_cast<m3g::Image2D*>(objects.front().get());
    if (!image)
    {
        LogError("particle definition: texture " + zo::StringToStdString(path) +
                 (objects.empty() ? " does not load" : " does not start with an image") + "; texture unit left empty");
        return nullptr;
    }
    // A new texture for each call, even when the image comes from the cache, so the filtering,
    // wrapping and blending the caller sets apply to this one use only.
    return new m3g::Texture2D(image);
}

} // namespace

boost::intrusive_ptr<ParticleEffect> ParticleLoader::DeserializeParticleEffect(const Deserializer& effect, float scale,
                                                                                zo::m3g::ObjectCache* cache)
{
    // The parsed form goes once the effect is built; only the emitters keep the modes.
    boost::intrusive_ptr<CachedParticleEffect> cached = DeserializeCachedEffect(effect, scale, cache);
    return CreateParticleEffect(*cached);
}

// Reads all modes at once, textures included. Particle type and count are stored unchecked;
// CreateParticleEffect and the effect itself judge them later.
boost::intrusive_ptr<CachedParticleEffect> ParticleLoader::DeserializeCachedEffect(const Deserializer& effect,
                                                                                    float scale,
                                                                                    zo::m3g::ObjectCache* cache)
{
    boost::intrusive_ptr<CachedParticleEffect> cached(new CachedParticleEffect());
    const std::vector<Deserializer> emitters = effect.GetStructArrayWithType(u"Children", u"Emitter");
    // i is the emitter's place among the record's emitters, counting those left out. The later
    // stage numbers only the cached ones: if emitter 0 is dropped here, emitter 1 appears as 0 in
    // its messages.
    for (size_t i = 0; i < emitters.size(); ++i)
    {
        const Deserializer& emitter = emitters[i];
        CachedParticleEffect::CachedEmitter entry;
        entry.m_ParticleType = emitter.GetUnsignedInt(u"ParticleType");
        entry.m_ParticleCount = emitter.GetUnsignedInt(u"ParticleCount");
        const std::vector<Deserializer> emission = emitter.GetStructArrayWithType(u"Children", u"EmissionDefinition");
        const std::vector<Deserializer> particle = emitter.GetStructArrayWithType(u"Children", u"ParticleDefinition");
        if (emission.empty() || particle.empty())
        {
            LogError("particle definition: emitter " + std::to_string(i) + " has no " +
                     (emission.empty() ? "EmissionDefinition" : "ParticleDefinition") + "; left out");
            continue;
        }
        // Only the first definition of each type counts. The returned pointer is a temporary that
        // ends with this statement, so the entry's field has to take its own reference within it.
        entry.m_EmissionMode = DeserializeEmissionMode(emission.front(), scale).get();
        entry.m_ParticleMode = DeserializeParticleMode(particle.front(), scale, false, cache).get();
        cached->m_Emitters.push_back(std::move(entry));
    }
    return cached;
}

// Scales speeds and acceleration but leaves the rate and the angles as stored.
boost::intrusive_ptr<EmissionMode> ParticleLoader::DeserializeEmissionMode(const Deserializer& record, float scale)
{
    boost::intrusive_ptr<EmissionMode> mode(new EmissionMode());
    mode->m_EmissionRate = record.GetFloat(u"EmissionRate");
    mode->m_EmissionRadius = record.GetFloat(u"EmissionRadius");
    mode->m_InitialSpeed = record.GetFloat(u"InitialSpeed") * scale;
    mode->m_InitialSpeedDeviation = record.GetFloat(u"InitialSpeedDeviation") * scale;
    mode->m_EmissionAngle = record.GetFloat(u"EmissionAngle");
    mode->m_EmissionAngleDeviation = record.GetFloat(u"EmissionAngleDeviation");

    const Deserializer::DeserializedArrayData acceleration =
        record.GetArrayData(false, u"Acceleration", kPrimitiveArray, kFloat);
    // The tests below form one chain, so a failed read never reaches SetAcceleration, whatever the
    // array holds by then.
    float a[3] = {0.0f, 0.0f, 0.0f};
    // An empty array is an acceleration left out, as a missing field is.
    if (acceleration.found && acceleration.count > 0 && !record.ReadArrayData(acceleration, a, 3))
        LogError("particle definition: Acceleration has " + std::to_string(acceleration.count) +
                 " values, fewer than three; no acceleration");
    // (0, 0, 0) is no acceleration at all, so the step skips the term.
    else if (a[0] != 0.0f || a[1] != 0.0f || a[2] != 0.0f)
    {
        // Scaled after the zero test: (0, -9.8, 0) at scale 0.5 becomes (0, -4.9, 0).
        for (float& component : a)
            component *= scale;
        mode->SetAcceleration(a);
    }

    mode->m_Burst = record.GetBoolean(u"Burst");
    // The fraction is lost: a delay of 2.75 becomes 2.
    mode->m_BurstDelay = WholeSeconds(record.GetFloat(u"BurstDelay"));
    return mode;
}

boost::intrusive_ptr<ParticleMode> ParticleLoader::DeserializeParticleMode(const Deserializer& record, float scale,
                                                                           bool clamp, zo::m3g::ObjectCache* cache)
{
    boost::intrusive_ptr<ParticleMode> mode(new ParticleMode());
    // Seconds in the record, milliseconds in the mode, the unit of the effect's animation time:
    // 1.5 becomes 1500.
    mode->m_MeanLifetime = record.GetFloat(u"MeanLifetime") * 1000.0f;
    mode->m_LifetimeDeviation = record.GetFloat(u"LifetimeDeviation") * 1000.0f;
    mode->m_UseNormalizedParticleLife = record.GetBoolean(u"UseNormalizedParticleLife");
    mode->m_InitialRotation = record.GetFloat(u"InitialRotation");
    mode->m_InitialRotationDeviation = record.GetFloat(u"InitialRotationDeviation");
    mode->m_Sorted = record.GetBoolean(u"Sorted");
    // GetVelocityScale reads 0 as off, 2 as the squared ratio and other values as the plain ratio
    // of speed to cutoff.
    mode->m_VelocityScalingMode = record.GetUnsignedInt(u"VelocityScalingFactor");
    // Scaled like the speeds, so their ratio does not depend on scale: speed 2 with cutoff 4 gives
    // 0.5, and so does 20 with 40 at scale 10.
    mode->m_VelocityScalingCutoff = record.GetFloat(u"VelocityScalingCutoff") * scale;
    // Kept aside until the children are read, since it applies only when there is a rotation
    // sequence.
    const float rotationSpeedDeviation = record.GetFloat(u"RotationSpeedDeviation");
    const bool depthWrite = record.GetBoolean(u"DepthWrite");
    // Passed to SetBlending without translation, so the record must hold the values of the
    // CompositingMode constants.
    const int blending = static_cast<int>(record.GetUnsignedInt(u"BlendMode"));
    // The default matters: a record without this field still gets depth testing.
    const bool depthTest = record.GetBoolean(u"DepthTest", true);
    const float depthOffset = record.GetFloat(u"DepthOffset") * scale;
    const int layer = record.GetInt(u"Layer");
    const zo::String textureFile = record.GetString(u"TextureFile");
    const zo::String maskFile = record.GetString(u"MaskFile");

    // The sequences in stored order; a later one of the same target replaces the earlier, and
    // the first colour sequence is the colour, any later one the second colour.
    for (const Deserializer& child : record.GetStructArray(u"Children"))
    {
        int components = 0;
        const SequenceKind kind = KindOf(child.GetTypeName(), components);
        // Children of other types are skipped without a message.
        if (kind == SequenceKind::None)
            continue;
        midp::ReferenceCountedPointer<m3g::KeyframeSequence> sequence(ReadSequence(child, kind, components, scale));
        if (!sequence)
            continue;
        switch (kind)
        {
        // The conditional picks the field to assign. Of three colour sequences the first becomes
        // the colour, the second the second colour, and the third replaces the second.
        case SequenceKind::Colour:
            (mode->m_ColorSequence ? mode->m_SecondColorSequence : mode->m_ColorSequence) = sequence;
            break;
        case SequenceKind::UV: mode->m_UVSequence = sequence; break;
        case SequenceKind::Rotation: mode->m_RotationSequence = sequence; break;
        // Both kinds share one target, so the later of the two wins; the component count, 1 or 2,
        // still tells them apart.
        case SequenceKind::UniformScale:
        case SequenceKind::Scale: mode->m_ScaleSequence = sequence; break;
        case SequenceKind::None: break;
        }
    }
    if (mode->m_RotationSequence)
        mode->m_RotationSpeedDeviation = rotationSpeedDeviation;

    midp::ReferenceCountedPointer<m3g::Appearance> appearance(new m3g::Appearance());
    auto* polygonMode = new m3g::PolygonMode();
    // Both sides of a quad are drawn, whichever way its vertices wind.
    polygonMode->SetCulling(m3g::PolygonMode::CULL_NONE);
    appearance->SetPolygonMode(polygonMode);
    auto* compositing = new m3g::CompositingMode();
    compositing->SetBlending(blending);
    compositing->SetDepthWriteEnable(depthWrite);
    compositing->SetDepthTestEnable(depthTest);
    // The slope factor is 0, so the offset is the same however the quad is tilted.
    compositing->SetDepthOffset(0.0f, depthOffset);
    appearance->SetCompositingMode(compositing);
    appearance->SetLayer(layer);
    // A fog of no known mode: particles are drawn without fog.
    auto* fog = new m3g::Fog();
    fog->SetMode(-1);
    appearance->SetFog(fog);

    // Alpha blending scales what a particle draws by its alpha; the texture (when there is
    // one) multiplies the colour's alpha in.
    const bool alphaScales = blending == m3g::CompositingMode::ALPHA || blending == m3g::CompositingMode::ALPHA_ADD;
    // True until a texture says otherwise: with no texture, or one that fails to load, the
    // colour's alpha is the only base alpha.
    bool modulated = true;
    if (!textureFile.empty())
    {
        if (m3g::Texture2D* texture = LoadTexture(textureFile, cache))
        {
            // A named mask makes the base texture repeat even when clamp is set. The test looks at
            // the name, not at whether the mask loads.
            const int wrap = clamp && maskFile.empty() ? m3g::Texture2D::WRAP_CLAMP : m3g::Texture2D::WRAP_REPEAT;
            texture->SetFiltering(m3g::Texture2D::FILTER_LINEAR, m3g::Texture2D::FILTER_LINEAR);
            texture->SetWrapping(wrap, wrap);
            appearance->SetTexture(0, texture);
            // Where the texture's alpha is 0 the quad blends nothing (alpha blending, the
            // texture's alpha multiplied in): only the rest of it needs drawing. Smoke puffs
            // are round and soft, so this is about half of every quad's pixels.
            const bool textureAlpha = texture->GetBlending() == m3g::Texture2D::FUNC_MODULATE ||
                                      texture->GetBlending() == m3g::Texture2D::FUNC_REPLACE;
            // The result can be ignored, because on failure the window is left as the mode
            // initialised it. For an image 64 texels wide whose visible columns are 16 to 47, the
            // window runs from 15.5 / 64 to 48.5 / 64, about 0.242 to 0.758.
            if (alphaScales && textureAlpha && maskFile.empty() && texture->GetImage())
                FindShapeWindow(*texture->GetImage(), mode->m_ShapeWindow);
            // Stricter than the window test: FUNC_REPLACE puts the texture's alpha in place of the
            // colour's, so a colour alpha of 0 would not hide the particle.
            modulated = texture->GetBlending() == m3g::Texture2D::FUNC_MODULATE;
        }
    }
    if (!maskFile.empty())
    {
        if (m3g::Texture2D* mask = LoadTexture(maskFile, cache))
        {
            mask->SetFiltering(m3g::Texture2D::FILTER_LINEAR, m3g::Texture2D::FILTER_LINEAR);
            mask->SetWrapping(m3g::Texture2D::WRAP_CLAMP, m3g::Texture2D::WRAP_CLAMP);
            // Multiplying keeps an alpha of 0 at 0, so the mask does not affect the flag set
            // below.
            mask->SetBlending(m3g::Texture2D::FUNC_MODULATE);
            // A texture in unit 1 is what makes ParticleEffect::CreateVertexBuffer add the second
            // set of texture coordinates.
            appearance->SetTexture(1, mask);
        }
    }
    // Both halves are needed: the blending must scale by alpha, and the colour's alpha must still
    // be a factor of the final one.
    mode->m_ZeroAlphaHides = alphaScales && modulated;
    mode->m_Appearance = appearance;
    return mode;
}

boost::intrusive_ptr<ParticleEffect> ParticleLoader::CreateParticleEffect(const CachedParticleEffect& cached)
{
    // Holds the references to the new emitters until the effect has taken its own; the array below
    // carries bare pointers only.
    std::vector<boost::intrusive_ptr<Emitter>> emitters;
    for (size_t i = 0; i < cached.m_Emitters.size(); ++i)
    {
        // The limit is tested per emitter here and over the sum in the effect: two emitters of
        // 10000 particles both pass, but the effect keeps only the first, as 20000 exceeds 16384.
        const CachedParticleEffect::CachedEmitter& entry = cached.m_Emitters[i];
        // Left out before its pool is allocated: the effect could never address it.
        if (entry.m_ParticleCount > static_cast<uint32_t>(ParticleEffect::kMaxParticles))
        {
            LogError("particle definition: emitter " + std::to_string(i) + " asks for " +
                     std::to_string(entry.m_ParticleCount) + " particles, more than the " +
                     std::to_string(ParticleEffect::kMaxParticles) + " 16-bit indices address; left out");
            continue;
        }
        // The cast to int cannot overflow, since the count is at most 16384 by now.
        emitters.push_back(Emitter::CreateEmitter(entry.m_ParticleType, static_cast<int>(entry.m_ParticleCount),
                                                  entry.m_ParticleMode.get(), entry.m_EmissionMode.get()));
    }
    midp::array<Emitter*> array(static_cast<int>(emitters.size()));
    for (size_t i = 0; i < emitters.size(); ++i)
        array[static_cast<int>(i)] = emitters[i].get();
    boost::intrusive_ptr<ParticleEffect> effect(new ParticleEffect(array));
    // Asked of the effect and not of the vector, because the effect's constructor drops further
    // emitters, such as those without a particle pool.
    if (effect->GetEmitterCount() == 0)
    {
        LogError("particle definition: the effect yields no emitter; no effect");
        // The empty effect is released on return, when its only counted pointer goes.
        return nullptr;
    }
    return effect;
}

} // namespace particles
