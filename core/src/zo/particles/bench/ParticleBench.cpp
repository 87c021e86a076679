// Particles simulated per millisecond with 10,000 live particles, unsorted and sorted (each
// step ages, moves and writes every particle's quad: size and colour sampled from keyframe
// sequences, camera-facing axes, colours and texture coordinates), against a plain loop in the
// same run that only moves the particles and writes four corners and a colour each.
//
//   build/bin/zo_particles_bench --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// The counter "particles_per_ms" is the figure; compare the medians.

#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/VertexArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/midp/JRandom.h"
#include "zo/particles/EmissionMode.h"
#include "zo/particles/Emitter.h"
#include "zo/particles/ParticleEffect.h"
#include "zo/particles/ParticleMode.h"
#include "zo/particles/Particles.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kParticles = 10000;
constexpr int kStepMs = 16;

m3g::KeyframeSequence* Sequence(int components, const std::vector<std::vector<float>>& keyframes)
{
    auto* sequence = new m3g::KeyframeSequence(static_cast<int>(keyframes.size()), components,
                                               m3g::KeyframeSequence::LINEAR);
    for (size_t k = 0; k < keyframes.size(); ++k)
        sequence->SetKeyframe(static_cast<int>(k), static_cast<int>(keyframes[k][0]), &keyframes[k][1]);
    return sequence;
}

void Report(benchmark::State& state)
{
    const double particles = double(state.iterations()) * kParticles;
    state.SetItemsProcessed(static_cast<int64_t>(particles));
    state.counters["particles_per_ms"] = benchmark::Counter(particles / 1000.0, benchmark::Counter::kIsRate);
}

// A smoke-like emitter whose 10,000 particles all live for the whole run.
void Simulate(benchmark::State& state)
{
    midp::JRandom::SetSeedOverride(1234);
    boost::intrusive_ptr<particles::ParticleMode> mode(new particles::ParticleMode());
    mode->m_Appearance = new m3g::Appearance();
    mode->m_MeanLifetime = 1.0e9f;
    mode->m_Sorted = state.range(0) != 0;
    mode->m_ScaleSequence = Sequence(1, {{0, 0.2f}, {10000, 1.0f}});
    mode->m_ColorSequence = Sequence(4, {{0, 1, 1, 1, 1}, {10000, 0.5f, 0.5f, 0.5f, 0}});
    boost::intrusive_ptr<particles::EmissionMode> emission(new particles::EmissionMode());
    emission->m_EmissionRate = 1.0e6f;
    emission->m_EmissionRadius = 1.0f;
    emission->m_EmissionAngle = 30.0f;
    emission->m_EmissionAngleDeviation = 30.0f;
    boost::intrusive_ptr<particles::Emitter> emitter =
        particles::Emitter::CreateEmitter(particles::Emitter::QUADS, kParticles, mode.get(), emission.get());
    midp::array<particles::Emitter*> emitters(1);
    emitters[0] = emitter.get();
    boost::intrusive_ptr<particles::ParticleEffect> effect(new particles::ParticleEffect(emitters));
    m3g::Transform camera;
    camera.PostTranslate(0.0f, 2.0f, 20.0f);

    int t = 100000; // the first step fills every slot
    effect->PostAnimate(t);
    effect->PreRender(&camera, nullptr);
    if (effect->GetIndexBuffer(0)->GetPrimitiveCount() != 2 * kParticles)
        state.SkipWithError("not every particle is alive");
    for (auto _ : state)
    {
        t += kStepMs;
        effect->PostAnimate(t);
        effect->PreRender(&camera, nullptr);
        benchmark::DoNotOptimize(effect->GetVertexBuffer()->GetPositions(nullptr)->GetData());
    }
    Report(state);
    midp::JRandom::ClearSeedOverride();
}

// The least a particle system does per particle per step: move, write four corners and a
// colour.
void PlainLoop(benchmark::State& state)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    std::vector<float> start(4 * kParticles), velocity(4 * kParticles), birth(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            start[4 * i + c] = spread(random);
            velocity[4 * i + c] = spread(random);
        }
        start[4 * i + 3] = 1.0f;
        birth[i] = 100000.0f + 16.0f * spread(random);
    }
    std::vector<float> corners(16 * kParticles);
    std::vector<uint8_t> colours(16 * kParticles);
    const float gravity[3] = {0.0f, -9.8f, 0.0f};
    const float e1[4] = {0.5f, 0.0f, 0.0f, 0.0f}, e2[4] = {0.0f, -0.5f, 0.0f, 0.0f};
    float t = 100000.0f;
    for (auto _ : state)
    {
        t += kStepMs;
        for (int i = 0; i < kParticles; ++i)
        {
            const float tau = (t - birth[i]) * 0.001f;
            float p[4];
            for (int c = 0; c < 4; ++c)
                p[c] = start[4 * i + c] + tau * velocity[4 * i + c] + (c < 3 ? tau * tau * gravity[c] : 0.0f);
            float* out = &corners[16 * i];
            for (int c = 0; c < 4; ++c)
            {
                out[c] = p[c] + e1[c] - e2[c];
                out[4 + c] = p[c] + e1[c] + e2[c];
                out[8 + c] = p[c] - e1[c] - e2[c];
                out[12 + c] = p[c] - e1[c] + e2[c];
            }
            std::memset(&colours[16 * i], 255, 16);
        }
        benchmark::DoNotOptimize(corners.data());
        benchmark::DoNotOptimize(colours.data());
    }
    Report(state);
}

} // namespace

BENCHMARK(Simulate)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
