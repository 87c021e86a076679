// Fuzzes the particle definition loader and the simulation of what it builds: any record file
// must give an effect or none, without a crash, a read outside the file or an unbounded
// allocation, and the effect must simulate a few frames. The first byte's low bit asks the
// harness to write the right checksums into the master chunk, so that mutations reach the
// records behind the checksum test. The seeds are the test definitions (tests/data), written
// by binxtool with that byte in front.

#include "microedition/m3g/Transform.h"
#include "zo/log/Log.h"
#include "zo/log/LogBuffer.h"
#include "zo/particles/Log.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/ParticleLoader.h"
#include "zo/serialization_old/BinxBuilder.h"
#include "zo/serialization_old/DeserializationEngine.h"
#include "zo/serialization_old/Deserializer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using zo::serialization_old::DeserializationEngine;
using zo::serialization_old::Deserializer;

void LoadAndRun(const Deserializer& record)
{
    boost::intrusive_ptr<particles::ParticleEffect> effect =
        particles::ParticleLoader::DeserializeParticleEffect(record, 1.5f, nullptr);
    if (!effect)
        return;
    m3g::Transform camera;
    camera.PostTranslate(0.0f, 1.0f, 5.0f);
    for (int t : {0, 16, 33, 1000, 250000, 100})
    {
        effect->PostAnimate(t);
        effect->PreRender(&camera, nullptr);
    }
    effect->SetUseWorldSpaceTransform(true);
    effect->PostAnimate(300000);
    effect->PreRender(&camera, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Corrupt input is the normal case here: keep the error lines off the console.
    zo::log::error.enabled = false;
    particles::error.enabled = false;
    std::shared_ptr<DeserializationEngine> engine = zo::serialization_old::BinxBuilder::OpenFuzzInput(data, size);
    if (!engine)
        return 0;
    // As the game finds the effect (the first child of the root), and the root itself.
    const Deserializer first = engine->GetRoot();
    const std::vector<Deserializer> children = first.GetStructArray(u"Children");
    if (!children.empty())
        LoadAndRun(children.front());
    LoadAndRun(first);
    return 0;
}
