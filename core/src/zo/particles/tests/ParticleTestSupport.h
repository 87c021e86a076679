#pragma once
// Helpers of the particle tests: effects built in code around one emitter, a camera, the
// definitions written as JSON beside the tests (mounted at "/published/particles") with the
// textures they name (written at "/published/ParticleBaseTextures"), and a listener that
// collects the lines of the "particles" channel.

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/midp/JRandom.h"
#include "zo/IFFCodec.h"
#include "zo/PosixFileSystem.h"
#include "zo/VFS.h"
#include "zo/log/ILogListener.h"
#include "zo/log/LogBuffer.h"
#include "zo/m3g/ModelWriter.h"
#include "zo/particles/EmissionMode.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/Log.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/ParticleLoader.h"
#include "zo/particles/ParticleMode.h"
#include "zo/particles/Particles.h"
#include "zo/serialization_old/DeserializationEngine.h"
#include "zo/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace particles::test {

constexpr int64_t kSeed = 0x5EED1234;

// A sequence of keyframes (time, then the components) with the given interpolation.
inline m3g::KeyframeSequence* Sequence(int components, const std::vector<std::vector<float>>& keyframes,
                                       int interpolation = m3g::KeyframeSequence::LINEAR)
{
    auto* sequence = new m3g::KeyframeSequence(static_cast<int>(keyframes.size()), components, interpolation);
    for (size_t k = 0; k < keyframes.size(); ++k)
        sequence->SetKeyframe(static_cast<int>(k), static_cast<int>(keyframes[k][0]), &keyframes[k][1]);
    return sequence;
}

// One emitter in an effect, with modes the test adjusts before Build: particles that live
// 1000 ms exactly, start still at the emitter, and a camera at the origin. Generators are
// seeded with kSeed while it lives.
struct Rig
{
    Rig()
    {
        midp::JRandom::SetSeedOverride(kSeed);
        mode->m_Appearance = new m3g::Appearance();
        mode->m_LifetimeDeviation = 0.0f;
        emission->m_InitialSpeed = 0.0f;
        emission->m_InitialSpeedDeviation = 0.0f;
        emission->m_EmissionAngle = 0.0f;
        emission->m_EmissionAngleDeviation = 0.0f;
    }
    ~Rig() { midp::JRandom::ClearSeedOverride(); }

    void Build(uint32_t type = Emitter::QUADS, int count = 8)
    {
        emitter = Emitter::CreateEmitter(type, count, mode.get(), emission.get());
        midp::array<Emitter*> emitters(1);
        emitters[0] = emitter.get();
        effect = new ParticleEffect(emitters);
    }
    // An animation pass at t, then the renderer's pre-render step.
    void Step(int t)
    {
        effect->Animate(t);
        effect->PreRender(&camera, projection);
    }

    Particles& Pool() const { return *emitter->GetParticles(); }
    int Drawn() const { return effect->GetIndexBuffer(0)->GetPrimitiveCount() / 2; }
    // Vertex v of the shared buffer: position, colour bytes, texture coordinates of set 0.
    std::array<float, 4> Position(int v) const
    {
        std::array<float, 4> out{};
        effect->GetVertexBuffer()->GetPositions(nullptr)->Get(v, 1, out.data());
        return out;
    }
    std::array<int, 4> Colour(int v) const
    {
        signed char bytes[4];
        effect->GetVertexBuffer()->GetColors()->Get(v, 1, bytes);
        return {uint8_t(bytes[0]), uint8_t(bytes[1]), uint8_t(bytes[2]), uint8_t(bytes[3])};
    }
    std::array<float, 2> TexCoord(int v, int unit = 0) const
    {
        std::array<float, 2> out{};
        effect->GetVertexBuffer()->GetTexCoords(unit, nullptr)->Get(v, 1, out.data());
        return out;
    }
    // The centre of the k-th drawn quad.
    std::array<float, 3> Centre(int k) const
    {
        std::array<float, 3> c{};
        for (int corner = 0; corner < 4; ++corner)
        {
            const std::array<float, 4> p = Position(4 * k + corner);
            for (int i = 0; i < 3; ++i)
                c[i] += p[i] / 4.0f;
        }
        return c;
    }

    boost::intrusive_ptr<ParticleMode> mode{new ParticleMode()};
    boost::intrusive_ptr<EmissionMode> emission{new EmissionMode()};
    boost::intrusive_ptr<Emitter> emitter;
    boost::intrusive_ptr<ParticleEffect> effect;
    m3g::Transform camera;
    const m3g::Transform* projection = nullptr; // the drawing camera's, none by default
};

// Collects the lines of the "particles" channel while it lives.
class LogCapture : public zo::log::ILogListener
{
public:
    LogCapture() : m_Previous(error.listener) { error.listener = this; }
    ~LogCapture() override { error.listener = m_Previous; }

    void OnMessage(zo::log::LogBuffer&, zo::log::LogBuffer&, const char* text, int length) override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        lines.emplace_back(text, static_cast<size_t>(length));
    }
    // Every line so far, one after the other.
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        std::string all;
        for (const std::string& line : lines)
            all += line;
        return all;
    }

    // The messages so far (a long one reaches the listener in pieces): every message starts
    // with what it is about.
    size_t Messages()
    {
        const std::string all = Text();
        size_t count = 0;
        for (const char* start : {"particle definition: ", "particle effect: "})
            for (size_t at = all.find(start); at != std::string::npos; at = all.find(start, at + 1))
                ++count;
        return count;
    }

    std::vector<std::string> lines;

private:
    std::mutex m_Mutex;
    zo::log::ILogListener* m_Previous;
};

// The authored definitions at "/published/particles/<name>.bin" and, at
// "/published/ParticleBaseTextures", "smoke.m3g" (a 2 x 2 white image), "mask.m3g" (a grey
// one) and "notimage.m3g" (a compositing mode).
class Definitions
{
public:
    Definitions()
    {
#ifdef PARTICLES_AUTHORED_FILES
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(),
                                 zo::StringFromCString(PARTICLES_AUTHORED_FILES), u"/published/particles");
#endif
        zo::VFS::GetVFS()->Mount(std::make_shared<zo::PosixFileSystem>(),
                                 zo::StringFromCString(textures.path().c_str()), u"/published/ParticleBaseTextures");
        Write(Image(0xFF), u"/published/ParticleBaseTextures/smoke.m3g");
        Write(Image(0x80), u"/published/ParticleBaseTextures/mask.m3g");
        Write(new m3g::CompositingMode(), u"/published/ParticleBaseTextures/notimage.m3g");
    }

    static bool Available()
    {
#ifdef PARTICLES_AUTHORED_FILES
        return true;
#else
        return false;
#endif
    }

    // The named root of a definition file (the game's loader takes the first child of the
    // root "Root" instead; Effect does that).
    static zo::serialization_old::Deserializer Root(const std::string& file, const char16_t* root = u"Root")
    {
        std::shared_ptr<zo::IFFChunk> chunks =
            zo::IFFCodec::Load(zo::StringFromCString(("/published/particles/" + file + ".bin").c_str()));
        std::shared_ptr<zo::serialization_old::DeserializationEngine> engine =
            zo::serialization_old::DeserializationEngine::Create(chunks);
        return engine ? engine->GetRoot(root) : zo::serialization_old::Deserializer();
    }
    // The "Effect" record as the game finds it: the first child of the root's "Children".
    static zo::serialization_old::Deserializer Effect(const std::string& file)
    {
        std::vector<zo::serialization_old::Deserializer> children = Root(file).GetStructArray(u"Children");
        return children.empty() ? zo::serialization_old::Deserializer() : children.front();
    }

private:
    static m3g::Image2D* Image(uint8_t grey)
    {
        auto* image = new m3g::Image2D(m3g::Image2D::RGBA, 2, 2);
        auto* texels = reinterpret_cast<uint8_t*>(image->GetMipMapData(0));
        for (int i = 0; i < 16; ++i)
            texels[i] = (i % 4 == 3) ? 0xFF : grey;
        return image;
    }
    static void Write(m3g::Object3D* root, const char16_t* path)
    {
        zo::m3g::ModelWriter writer;
        ASSERT_TRUE(writer.Write(zo::m3g::ObjectList{boost::intrusive_ptr<m3g::Object3D>(root)}, zo::String(path)));
    }

    zo::test::TempDirectory textures;
};

} // namespace particles::test
