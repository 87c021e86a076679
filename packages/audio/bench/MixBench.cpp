// Mixing 32 voices for one 33 ms frame (1455 stereo frames at 44.1 kHz): every voice
// resampled at its own pitch with linear interpolation, its gain ramped over the block through
// a three-level category tree, half of them 3D, faded by distance and panned, then the block
// limited (the 32 voices are far past full scale) and converted to 16 bits; against a plain loop in the same run that adds the same number of samples from
// 32 buffers into one and converts it, and a memcpy of them.
//
//   build-release/bin/audio_bench --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// Compare the medians; the target is under 1 ms a frame on one core.

#include "audio/EventSystem.h"

#include <plat/WavWriter.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kVoices = 32;
constexpr int kFrameMs = 33;
constexpr size_t kFrames = size_t(kFrameMs) * 44100 / 1000; // 1455

class NullOutput : public audio::Output
{
public:
    bool Open(int, int) override { return true; }
    void Write(const int16_t* frames, size_t count) override { benchmark::DoNotOptimize(frames[count - 1]); }
    bool WantsCalls() const override { return false; }
    void WriteCall(const std::string&) override {}
};

// A folder with one second of a harmonic tone and a project of a looping 2D and 3D event.
std::string WriteProject()
{
    const std::string folder = (std::filesystem::temp_directory_path() / "audio-bench").string();
    std::filesystem::create_directories(folder);
    std::vector<int16_t> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
    {
        const double t = double(i) / 44100.0;
        tone[i] = int16_t(8000.0 * (std::sin(6.2831853 * 110.0 * t) + 0.5 * std::sin(6.2831853 * 220.0 * t)));
    }
    plat::WavWriter::write(folder + "/tone.wav", 44100, 1, tone.data(), tone.size());
    std::ofstream(folder + "/bench.json") << R"({
        "project": "bench",
        "categories": {"sounds": 1.0, "sounds/in_game": 1.0, "sounds/in_game/engine": 0.8},
        "events": {
            "bench/engine": {"sample": "tone.wav", "loop": true, "category": "sounds/in_game/engine",
                             "parameters": {"RPM": {"range": [0, 8000], "pitch": [[0, 0.5], [8000, 2.5]]},
                                            "LOAD": {"range": [0, 1], "volume": [[0, 0.6], [1, 1]]}}},
            "bench/siren": {"sample": "tone.wav", "loop": true, "category": "sounds/in_game", "3d": {"min": 5, "max": 200}}
        }})";
    return folder;
}

void Mix32Voices(benchmark::State& state)
{
    const std::string folder = WriteProject();
    audio::EventSystem* system = nullptr;
    audio::EventSystem::create(&system);
    system->setOutput(std::make_shared<NullOutput>());
    system->init(kVoices);
    if (system->load(folder + "/bench.json", nullptr) != audio::Result::Ok)
        state.SkipWithError("no project");
    std::vector<audio::Event*> events;
    for (int v = 0; v < kVoices; ++v)
    {
        audio::Event* event = nullptr;
        system->getEvent(v % 2 ? "bench/siren" : "bench/engine", &event);
        if (!event)
            break;
        audio::Parameter* parameter = nullptr;
        if (event->getParameter("RPM", &parameter) == audio::Result::Ok)
            parameter->setValue(1000.0f + 150.0f * float(v));
        const audio::Vector at{float(v * 5), 0.0f, 0.0f};
        event->set3DAttributes(&at, nullptr, nullptr);
        event->start();
        events.push_back(event);
    }
    float rpm = 0.0f;
    for (auto _ : state)
    {
        // A parameter moves every frame, as the engine's revolutions do.
        audio::Parameter* parameter = nullptr;
        if (events[0]->getParameter("RPM", &parameter) == audio::Result::Ok)
            parameter->setValue(2000.0f + rpm);
        rpm = rpm > 4000.0f ? 0.0f : rpm + 10.0f;
        system->update(kFrameMs);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVoices * int64_t(kFrames));
    for (audio::Event* event : events)
        event->release();
    system->release();
    std::filesystem::remove_all(folder);
}

// The same sample count without resampling, gains or categories: 32 buffers added into one
// float block and converted to 16 bits.
void PlainLoop(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> sources(kVoices, std::vector<int16_t>(kFrames));
    for (int v = 0; v < kVoices; ++v)
        for (size_t i = 0; i < kFrames; ++i)
            sources[v][i] = int16_t((i * 37 + v * 101) % 2000 - 1000);
    std::vector<float> mix(kFrames * 2);
    std::vector<int16_t> out(kFrames * 2);
    for (auto _ : state)
    {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const int16_t* s = sources[v].data();
            for (size_t i = 0; i < kFrames; ++i)
            {
                const float x = float(s[i]) * (1.0f / 32768.0f);
                mix[i * 2] += x;
                mix[i * 2 + 1] += x;
            }
        }
        for (size_t i = 0; i < mix.size(); ++i)
            out[i] = int16_t(std::lrint(std::clamp(mix[i] * 32767.0f, -32768.0f, 32767.0f)));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVoices * int64_t(kFrames));
}

// Copying the same number of 16-bit stereo frames, nothing else.
void Memcpy(benchmark::State& state)
{
    std::vector<int16_t> from(kVoices * kFrames * 2, 1);
    std::vector<int16_t> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(int16_t));
        benchmark::DoNotOptimize(to.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kVoices * int64_t(kFrames));
}

} // namespace

BENCHMARK(Mix32Voices)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
