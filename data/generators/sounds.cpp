// sounds: synthesises every sample of the sample data's sound projects as 16-bit PCM WAV
// files below a folder, and lists what it wrote.
//   sounds <folder>
// writes <folder>/published/sounds/... and <folder>/published/sounds/generated.txt.
//
// Every sample is computed with additions, multiplications, divisions and square roots of
// doubles (a polynomial sine, an integer noise generator, none of the library's approximate
// functions), all exact in IEEE arithmetic, so the same program writes the same bytes on every
// machine. The projects (data/published/sounds/**.json) name these files.

#include <plat/WavWriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

size_t Frames(double seconds)
{
    return size_t(seconds * kRate + 0.5);
}

// sin(2 pi turns), from a folded Taylor polynomial: far below 16-bit resolution.
double Sine(double turns)
{
    double t = turns - double(int64_t(turns));
    if (t < 0.0)
        t += 1.0;
    double x = (t < 0.5 ? t : t - 1.0) * 2.0 * kPi;
    if (x > kPi / 2)
        x = kPi - x;
    else if (x < -kPi / 2)
        x = -kPi - x;
    const double x2 = x * x;
    return x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 * (1.0 / 362880 + x2 * (-1.0 / 39916800))))));
}

// Uniform in [-1, 1), from a 32-bit linear congruential generator.
class Noise
{
public:
    explicit Noise(uint32_t seed) : m_State(seed * 2654435761u + 1u) {}
    double Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return double(int32_t(m_State)) / 2147483648.0;
    }

private:
    uint32_t m_State;
};

// A 32-bit FNV-1 hash of a name: the seed of what is made for it.
uint32_t Hash(const std::string& text)
{
    uint32_t h = 0x811C9DC5u;
    for (const char c : text)
        h = (h * 16777619u) ^ uint8_t(c);
    return h;
}

// exp(-t / tau) by repeated multiplication: a decay that starts at 1.
class Decay
{
public:
    explicit Decay(double tauSeconds) : m_Factor(1.0 - 1.0 / (tauSeconds * kRate)) {}
    double Next()
    {
        const double v = m_Value;
        m_Value *= m_Factor;
        return v;
    }

private:
    double m_Factor;
    double m_Value = 1.0;
};

// A tone with harmonics (amplitudes of the 1st, 2nd, ...), its frequency gliding from f0 to
// f1, starting at full amplitude (cosine phase) so that its first frame is its onset.
Samples Tone(double f0, double f1, double seconds, const std::vector<double>& harmonics, double decayTau,
             double amplitude = 0.6)
{
    const size_t n = Frames(seconds);
    Samples out(n);
    Decay decay(decayTau);
    double phase = 0.25;
    for (size_t i = 0; i < n; ++i)
    {
        const double f = f0 + (f1 - f0) * double(i) / double(n);
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * Sine(phase * double(h + 1));
        // The last 5 ms fade out: no click at the end.
        const double tail = double(n - i) < 0.005 * kRate ? double(n - i) / (0.005 * kRate) : 1.0;
        out[i] = amplitude * v * decay.Next() * tail;
        phase += f / kRate;
    }
    return out;
}

// What a one-pole low pass of coefficient a leaves of white noise's loudness: dividing by it
// makes dark and bright noise equally loud. (The square root is exact in IEEE arithmetic.)
double LowPassGain(double a)
{
    return std::sqrt(a / (2.0 - a));
}

// Low-passed noise (one pole, coefficient a: lower is darker) with a decay.
Samples NoiseBurst(uint32_t seed, double seconds, double a, double decayTau, double amplitude)
{
    Noise noise(seed);
    Decay decay(decayTau);
    Samples out(Frames(seconds));
    const double gain = 0.5 / LowPassGain(a);
    double y = 0.0;
    for (double& s : out)
    {
        y += a * (noise.Next() - y);
        s = amplitude * gain * y * decay.Next();
    }
    return out;
}

Samples Concat(std::vector<Samples> parts)
{
    Samples out;
    for (const Samples& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// b added into a, from frame at on.
Samples& Add(Samples& a, const Samples& b, size_t at = 0)
{
    if (a.size() < at + b.size())
        a.resize(at + b.size(), 0.0);
    for (size_t i = 0; i < b.size(); ++i)
        a[at + i] += b[i];
    return a;
}

Samples Silence(double seconds)
{
    return Samples(Frames(seconds), 0.0);
}

// Notes of the equal-tempered scale: semitones above A 440.
double Note(int semitones)
{
    double f = 440.0;
    const double up = 1.0594630943592953; // the twelfth root of two
    for (int i = 0; i < semitones; ++i)
        f *= up;
    for (int i = 0; i > semitones; --i)
        f /= up;
    return f;
}

Samples Arpeggio(const std::vector<int>& semitones, double noteSeconds, double decayTau)
{
    Samples out;
    for (size_t k = 0; k < semitones.size(); ++k)
        Add(out, Tone(Note(semitones[k]), Note(semitones[k]), noteSeconds * 2, {1.0, 0.3, 0.1}, decayTau, 0.4),
            Frames(noteSeconds * double(k)));
    return out;
}

// A loop whose end runs into its start: the last fade frames are crossfaded over the first.
Samples Seamless(Samples s, double fadeSeconds)
{
    const size_t fade = Frames(fadeSeconds);
    if (s.size() <= 2 * fade)
        return s;
    const size_t n = s.size() - fade;
    for (size_t i = 0; i < fade; ++i)
    {
        const double w = double(i) / double(fade);
        s[i] = s[i] * w + s[n + i] * (1.0 - w);
    }
    s.resize(n);
    return s;
}

// Filtered noise for a loop, with crackles (sparse clicks) when crackle > 0.
Samples Surface(uint32_t seed, double a, double crackle, double rumbleHz, double seconds)
{
    Noise noise(seed);
    Noise pops(seed ^ 0x5A5A5A5Au);
    Samples out(Frames(seconds + 0.1));
    const double gain = 0.3 / LowPassGain(a);
    double y = 0.0;
    double pop = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        y += a * (noise.Next() - y);
        if (crackle > 0.0 && pops.Next() > 1.0 - crackle)
            pop = pops.Next();
        pop *= 0.93;
        const double rumble = rumbleHz > 0.0 ? 0.25 * Sine(rumbleHz * double(i) / kRate) : 0.0;
        out[i] = gain * y + 0.4 * pop + rumble;
    }
    return Seamless(out, 0.1);
}

// An engine's loop: harmonics of a fundamental whose period is a whole number of frames, over
// a whole number of periods, so it loops without a seam. At the project's 2,000 rpm the
// playback rate is 1.
Samples Engine(int periodFrames, const std::vector<double>& harmonics, uint32_t seed)
{
    const size_t periods = size_t(kRate / periodFrames);
    Samples out(size_t(periodFrames) * periods);
    Noise noise(seed);
    double y = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double turns = double(i % size_t(periodFrames)) / double(periodFrames);
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * Sine(turns * double(h + 1));
        y += 0.05 * (noise.Next() - y);
        out[i] = 0.45 * v + 0.3 * y;
    }
    return out;
}

// A siren's wail: 700 Hz swinging 300 Hz either way every two seconds, over two swings.
Samples Siren()
{
    Samples out(Frames(4.0));
    double phase = 0.25;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double f = 700.0 + 300.0 * Sine(double(i) / (2.0 * kRate));
        out[i] = 0.4 * (Sine(phase) + 0.3 * Sine(phase * 2.0) + 0.15 * Sine(phase * 3.0));
        phase += f / kRate;
    }
    return out;
}

// A buzzing loop: odd harmonics of f, its loudness wobbling at wobbleHz.
Samples Buzz(double f, double wobbleHz, double seconds)
{
    Samples out(Frames(seconds));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double v = Sine(f * t) + Sine(3 * f * t) / 3 + Sine(5 * f * t) / 5 + Sine(7 * f * t) / 7;
        out[i] = 0.35 * v * (0.7 + 0.3 * Sine(wobbleHz * t));
    }
    return out;
}

// A radio-tone cue standing for a spoken line: a few beeps whose pitches and lengths come from
// the line's name. The police radio opens and closes with a burst of static and sounds
// narrower; the crew's is clean.
Samples VoiceCue(const std::string& line, bool radio)
{
    uint32_t h = Hash(line);
    const int beeps = 3 + int(h % 3);
    Samples out = radio ? NoiseBurst(h, 0.08, 0.6, 0.03, 0.3) : Silence(0.02);
    for (int b = 0; b < beeps; ++b)
    {
        h = h * 1664525u + 1013904223u;
        const double f = (radio ? 900.0 : 600.0) + double((h >> 8) % 8) * 110.0;
        const double length = 0.06 + double((h >> 16) % 4) * 0.03;
        out = Concat({out, Tone(f, f, length, radio ? std::vector<double>{1.0, 0.5, 0.3} : std::vector<double>{1.0},
                                1.0, 0.45),
                      Silence(0.03)});
    }
    if (radio)
        out = Concat({out, NoiseBurst(h, 0.06, 0.6, 0.02, 0.3)});
    return out;
}

// A music loop of bars at the tempo: bass on the beats, an arpeggio of the chord on eighths,
// a tick of noise on the off-beats. chords: roots in semitones from A 440, minor or major.
Samples Music(const std::vector<int>& roots, bool minor, double bpm, uint32_t seed)
{
    const double beat = 60.0 / bpm;
    Samples out = Silence(beat * 4.0 * double(roots.size()));
    const int third = minor ? 3 : 4;
    for (size_t bar = 0; bar < roots.size(); ++bar)
    {
        const int root = roots[bar];
        const double barStart = beat * 4.0 * double(bar);
        for (int b = 0; b < 4; ++b)
        {
            const double at = barStart + beat * b;
            Add(out, Tone(Note(root - 24), Note(root - 24), beat * 0.9, {1.0, 0.5, 0.25}, beat * 0.6, 0.35),
                Frames(at));
            Add(out, NoiseBurst(seed + uint32_t(bar * 4 + b), 0.05, 0.9, 0.01, 0.12), Frames(at + beat / 2));
        }
        const int chord[] = {0, third, 7, 12, 7, third, 0, 7};
        for (int e = 0; e < 8; ++e)
            Add(out, Tone(Note(root + chord[e]), Note(root + chord[e]), beat * 0.45, {1.0, 0.2}, beat * 0.3, 0.18),
                Frames(barStart + beat * 0.5 * e));
    }
    // Notes ringing past the end come round to the start: the loop has no seam.
    const size_t length = Frames(beat * 4.0 * double(roots.size()));
    for (size_t i = length; i < out.size(); ++i)
        out[i - length] += out[i];
    out.resize(length);
    return out;
}

// ---------------------------------------------------------------------------------------------

struct Written
{
    std::string root;
    std::vector<std::string> paths;
    bool failed = false;
};

// Headroom: no sample peaks above this, so that several at once seldom clip.
constexpr double kPeak = 0.9;

void Write(Written& w, const std::string& path, const Samples& samples)
{
    double peak = 0.0;
    for (const double v : samples)
        peak = std::max(peak, v < 0 ? -v : v);
    const double scale = peak > kPeak ? kPeak / peak : 1.0;
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const double v = samples[i] * scale * 32767.0;
        pcm[i] = int16_t(v >= 32767.0 ? 32767 : (v <= -32768.0 ? -32768 : int32_t(v + (v < 0 ? -0.5 : 0.5))));
    }
    const std::string full = w.root + "/published/sounds/" + path;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::string error;
    if (!plat::WavWriter::write(full, kRate, 1, pcm.data(), pcm.size(), &error))
    {
        std::fprintf(stderr, "sounds: %s\n", error.c_str());
        w.failed = true;
    }
    w.paths.push_back("published/sounds/" + path);
}

void WriteInterface(Written& w)
{
    const std::vector<double> click{1.0, 0.2};
    Write(w, "ui/generic/select.wav", Tone(1800, 1800, 0.035, click, 0.012));
    Write(w, "ui/generic/back.wav", Tone(1200, 900, 0.045, click, 0.015));
    Write(w, "ui/generic/home.wav", Concat({Tone(900, 900, 0.04, click, 0.02), Tone(1350, 1350, 0.06, click, 0.03)}));
    Write(w, "ui/generic/navigate.wav", Tone(2400, 2400, 0.02, click, 0.006));
    Write(w, "ui/generic/radial.wav", Tone(800, 1600, 0.06, click, 0.04));
    Write(w, "ui/generic/toggle.wav", Concat({Tone(1500, 1500, 0.015, click, 0.005), Silence(0.02),
                                              Tone(1500, 1500, 0.015, click, 0.005)}));
    Write(w, "ui/generic/popup.wav", Tone(700, 1050, 0.09, click, 0.06));
    Write(w, "ui/generic/popup_yes.wav", Concat({Tone(1000, 1000, 0.05, click, 0.03), Tone(1500, 1500, 0.08, click, 0.04)}));
    Write(w, "ui/generic/popup_no.wav", Concat({Tone(600, 600, 0.05, click, 0.03), Tone(400, 400, 0.08, click, 0.04)}));
    Write(w, "ui/generic/camera.wav", NoiseBurst(11, 0.04, 0.8, 0.01, 0.7));
    Write(w, "ui/generic/locked.wav", Tone(220, 220, 0.12, {1.0, 0.6, 0.4, 0.3}, 0.08));
    Write(w, "ui/generic/tap.wav", Tone(2000, 2000, 0.025, click, 0.008));

    Write(w, "ui/unique/countdown.wav", Tone(880, 880, 0.15, {1.0, 0.3}, 0.1));
    Write(w, "ui/unique/go.wav", Tone(1760, 1760, 0.4, {1.0, 0.3}, 0.25));
    Write(w, "ui/unique/racetimer_beep.wav", Tone(1320, 1320, 0.08, {1.0, 0.3}, 0.05));
    Write(w, "ui/unique/count_up.wav", Tone(2600, 2600, 0.015, click, 0.005));
    Write(w, "ui/unique/event_play.wav", Arpeggio({3, 7, 10, 15}, 0.08, 0.15));
    Write(w, "ui/unique/event_select.wav", Tone(1100, 1100, 0.05, click, 0.03));
    Write(w, "ui/unique/event_unlock.wav", Arpeggio({3, 10, 15, 22}, 0.07, 0.2));
    Write(w, "ui/unique/results_show.wav", Arpeggio({-9, -5, -2, 3, 7}, 0.1, 0.4));
    Write(w, "ui/unique/results_hide.wav", Tone(900, 300, 0.2, click, 0.15));
    Write(w, "ui/unique/results_star.wav", Tone(1568, 1568, 0.3, {1.0, 0.0, 0.4}, 0.12));
    Write(w, "ui/unique/select_career_cop.wav", Concat({Tone(960, 960, 0.15, {1.0, 0.3}, 1.0), Tone(720, 720, 0.15, {1.0, 0.3}, 1.0)}));
    Write(w, "ui/unique/select_career_racer.wav", Tone(120, 360, 0.35, {1.0, 0.6, 0.4, 0.3}, 0.5));
    Write(w, "ui/unique/select_tier_cop.wav", Arpeggio({0, 5, 9}, 0.08, 0.15));
    Write(w, "ui/unique/select_tier_racer.wav", Arpeggio({0, 4, 7}, 0.08, 0.15));
    Write(w, "ui/unique/achieved.wav", Arpeggio({3, 7, 10, 15, 19}, 0.09, 0.3));
    Write(w, "ui/unique/back_to_menu.wav", Tone(1000, 400, 0.15, click, 0.1));
    Write(w, "ui/unique/bounty.wav", Concat({Tone(1976, 1976, 0.05, click, 0.04), Tone(2637, 2637, 0.15, click, 0.08)}));
    Write(w, "ui/unique/car_selection.wav", NoiseBurst(12, 0.3, 0.2, 0.15, 0.6));
    Write(w, "ui/unique/car_unlock_cop.wav", Arpeggio({0, 5, 9, 12}, 0.09, 0.25));
    Write(w, "ui/unique/car_unlock_racer.wav", Arpeggio({0, 4, 7, 12}, 0.09, 0.25));
    Write(w, "ui/unique/rank_up.wav", Arpeggio({-2, 2, 5, 10, 14, 17}, 0.08, 0.35));
    Write(w, "ui/unique/reset.wav", Tone(330, 165, 0.3, {1.0, 0.5}, 0.2));
}

void WriteEffects(Written& w)
{
    Write(w, "effects/tyres/asphalt.wav", Surface(21, 0.08, 0.0, 0.0, 1.5));
    Write(w, "effects/tyres/cement.wav", Surface(22, 0.14, 0.0, 0.0, 1.5));
    Write(w, "effects/tyres/gravel.wav", Surface(23, 0.25, 0.02, 0.0, 1.5));
    Write(w, "effects/tyres/dirt.wav", Surface(24, 0.05, 0.008, 0.0, 1.5));
    Write(w, "effects/tyres/sand.wav", Surface(25, 0.03, 0.0, 0.0, 1.5));
    Write(w, "effects/tyres/grass.wav", Surface(26, 0.1, 0.004, 0.0, 1.5));
    Write(w, "effects/tyres/chassis_resonance.wav", Surface(27, 0.02, 0.0, 45.0, 1.5));

    // Impacts, graded by strength: a falling thump under a burst of noise.
    const auto impact = [](uint32_t seed, double seconds, double thumpHz, double a) {
        Samples s = Tone(thumpHz, thumpHz * 0.5, seconds, {1.0, 0.4}, seconds * 0.3, 0.5);
        return Add(s, NoiseBurst(seed, seconds, a, seconds * 0.2, 0.6));
    };
    Write(w, "effects/collisions/car_heavy.wav", impact(31, 0.5, 70, 0.3));
    Write(w, "effects/collisions/car_medium.wav", impact(32, 0.3, 110, 0.45));
    Write(w, "effects/collisions/car_light.wav", impact(33, 0.15, 180, 0.6));
    Samples overdrive = impact(34, 0.5, 60, 0.3);
    Write(w, "effects/collisions/overdrive.wav", Add(overdrive, Tone(1400, 1380, 0.5, {1.0, 0.0, 0.5}, 0.2, 0.25)));
    Write(w, "effects/collisions/cone.wav", impact(35, 0.12, 240, 0.7));
    Write(w, "effects/collisions/scrape.wav", NoiseBurst(36, 0.6, 0.5, 0.4, 0.5));

    Write(w, "effects/sirens/siren.wav", Siren());

    Write(w, "effects/powerups/nitro.wav", Surface(41, 0.7, 0.0, 0.0, 1.0));
    Write(w, "effects/powerups/nitro_full.wav", Tone(1568, 1568, 0.3, {1.0, 0.0, 0.4}, 0.12));
    Write(w, "effects/powerups/nitro_ready.wav", Concat({Tone(1175, 1175, 0.06, {1.0}, 0.04), Tone(1568, 1568, 0.1, {1.0}, 0.06)}));
    Write(w, "effects/powerups/jammer_cop.wav", Buzz(150, 6, 1.0));
    Write(w, "effects/powerups/jammer_racer.wav", Buzz(180, 8, 1.0));
    Write(w, "effects/powerups/emp_cop_lockon.wav", Concat({Tone(1000, 1200, 0.08, {1.0}, 1.0), Silence(0.05),
                                                            Tone(1200, 1400, 0.08, {1.0}, 1.0), Silence(0.05),
                                                            Tone(1400, 1600, 0.15, {1.0}, 1.0)}));
    Write(w, "effects/powerups/emp_racer_lockon.wav", Concat({Tone(1600, 1400, 0.08, {1.0}, 1.0), Silence(0.05),
                                                              Tone(1600, 1400, 0.08, {1.0}, 1.0), Silence(0.05),
                                                              Tone(1600, 1400, 0.15, {1.0}, 1.0)}));
    Samples zap = Tone(2400, 200, 0.4, {1.0, 0.5}, 0.2);
    Write(w, "effects/powerups/emp_cop_hit.wav", Add(zap, NoiseBurst(42, 0.4, 0.6, 0.15, 0.4)));
    Write(w, "effects/powerups/emp_racer_hit.wav", Surface(43, 0.9, 0.05, 0.0, 1.0));
    Write(w, "effects/powerups/oilslick.wav", Buzz(90, 3, 1.0));
    Write(w, "effects/powerups/spikestrip_cop.wav", Tone(2200, 2000, 0.25, {1.0, 0.0, 0.6, 0.0, 0.3}, 0.08));
    Write(w, "effects/powerups/spikestrip_drop.wav", Tone(1800, 1700, 0.25, {1.0, 0.0, 0.6, 0.0, 0.3}, 0.08));
    Samples pops;
    for (int k = 0; k < 4; ++k)
        Add(pops, NoiseBurst(44 + uint32_t(k), 0.08, 0.9, 0.015, 0.8), Frames(0.07 * k));
    Write(w, "effects/powerups/spikestrip_hit.wav", pops);
    Write(w, "effects/powerups/overdrive_stream.wav", Surface(45, 0.04, 0.0, 55.0, 1.0));
    Samples roadblock = Tone(90, 60, 0.5, {1.0, 0.5}, 0.2);
    Write(w, "effects/powerups/roadblock_start.wav", Add(roadblock, Tone(400, 1200, 0.3, {1.0}, 0.2, 0.2), Frames(0.1)));

    Write(w, "effects/checkpoints/speedtrap.wav", Concat({NoiseBurst(51, 0.03, 0.9, 0.01, 0.6), Tone(1760, 1760, 0.15, {1.0}, 0.08)}));
    Write(w, "effects/checkpoints/timeattack.wav", Arpeggio({15, 22}, 0.08, 0.2));
    Write(w, "effects/eventeffects/busted_camera.wav", NoiseBurst(52, 0.05, 0.8, 0.012, 0.7));
    Write(w, "effects/eventeffects/busted_sfx.wav", Arpeggio({-12, -9, -5, -2}, 0.12, 0.4));
    Write(w, "effects/eventeffects/crackdown_carintro.wav", NoiseBurst(53, 0.6, 0.15, 0.4, 0.7));
    Write(w, "effects/traffic/horn.wav", Tone(400, 400, 0.4, {1.0, 0.0, 0.3}, 1.0, 0.3));
}

// Every line of the cop radio and the racer crew (the same names below both folders).
const char* const kVoiceLines[] = {
    "racer_health/low",       "racer_health/critical",       "racer_uturn/uturn",    "radius/enter_outer",
    "radius/exit_outer",      "radius/enter_inner",          "radius/exit_inner",    "jammer/started",
    "jammer/lockon",          "jammer/ended",                "jammer/activated",     "jammer/succeeded",
    "jammer/failed",          "jammer/charging",             "jammer/charged",       "emp/started",
    "emp/lockon",             "emp/ended",                   "emp/succeeded",        "emp/activated",
    "emp/charged",            "emp/failed",                  "overdrive/activated",         "overdrive/succeeded",  "overdrive/charging",
    "overdrive/charged",      "overdrive/started",           "overdrive/ended",      "roadblock/succeeded",
    "roadblock/failed_overdrive", "roadblock/activated",     "roadblock/failed",     "roadblock/charged",
    "spikestrip/activated",   "spikestrip/succeeded",        "spikestrip/failed",    "spikestrip/charged",
};

void WriteVoiceOver(Written& w)
{
    for (const char* line : kVoiceLines)
    {
        Write(w, std::string("vo/cop/") + line + ".wav", VoiceCue(std::string("cop/") + line, true));
        Write(w, std::string("vo/racer/") + line + ".wav", VoiceCue(std::string("racer/") + line, false));
    }
    Write(w, "vo/intro/racer_car_01.wav", VoiceCue("intro/racer_car_01", true));
    Write(w, "vo/intro/racer_car_02.wav", VoiceCue("intro/racer_car_02", true));
    // The chase's intro names the fleeing car, which in the cop career's chase is a police car.
    Write(w, "vo/intro/cop_car_01.wav", VoiceCue("intro/cop_car_01", true));
    Write(w, "vo/intro/cop_car_02.wav", VoiceCue("intro/cop_car_02", true));
    // The crackdown's briefing over the police radio as its race starts (the event's "IntroVO").
    Write(w, "vo/intro/crackdown.wav", VoiceCue("intro/crackdown", true));
    Write(w, "vo/outro/cop_win.wav", Arpeggio({3, 7, 10, 15}, 0.12, 0.3));
    Write(w, "vo/outro/cop_lose.wav", Arpeggio({15, 10, 6, 3}, 0.12, 0.3));
}

void WriteMusic(Written& w)
{
    Write(w, "music/main_menu.wav", Music({0, -4, 3, -2}, true, 100, 61));   // A minor
    Write(w, "music/t1.wav", Music({5, 1, 8, 3}, true, 140, 62));            // D minor
    Write(w, "music/t2.wav", Music({7, 3, 10, 5}, true, 150, 63));           // E minor
    Write(w, "music/t3.wav", Music({-2, 3, 5, -2}, false, 130, 64));         // G major
    Write(w, "music_licensed/licensed.wav", Music({3, -2, 0, -4}, false, 120, 65)); // C major
}

void WriteEngines(Written& w)
{
    Write(w, "engine/cop_car_01.fsb", Engine(330, {1.0, 0.6, 0.3, 0.2, 0.1}, 71));
    Write(w, "engine/cop_car_02.fsb", Engine(315, {1.0, 0.4, 0.5, 0.15, 0.2}, 72));
    Write(w, "engine/racer_car_01.fsb", Engine(300, {1.0, 0.7, 0.2, 0.3, 0.05}, 73));
    Write(w, "engine/racer_car_02.fsb", Engine(290, {1.0, 0.5, 0.4, 0.35, 0.25}, 74));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sounds <folder>\n");
        return 2;
    }
    Written w;
    w.root = argv[1];
    WriteInterface(w);
    WriteEffects(w);
    WriteVoiceOver(w);
    WriteMusic(w);
    WriteEngines(w);
    std::ofstream list(w.root + "/published/sounds/generated.txt");
    for (const std::string& path : w.paths)
        list << path << '\n';
    if (!list || w.failed)
    {
        std::fprintf(stderr, "sounds: could not write every file\n");
        return 1;
    }
    return 0;
}
