// Synthesis of the instruments. Every value comes from this code and a fixed-seed noise source,
// so the samples are the same on every build.
#include "tools/musicgen/instruments.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace musicgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;     // rate the samples are made at
constexpr double kMiddleC = 261.6256; // pitch of XM's C-4 in this song
constexpr double kXmC4Rate = 8363.0;  // playback rate of C-4 with relative note and finetune 0
constexpr double kMixRate = 44100.0;  // the player's output rate, for band-limiting

// Small deterministic noise source: the standard library's distributions differ between
// implementations, this does not.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state;
};

// Relative note and finetune that make XM's C-4 sound at middle C when the sample, played at
// kRate, sounds at rootHz.
void Tune(XmSample& sample, double rootHz) {
    double rateAtC4 = kRate * kMiddleC / rootHz;
    double semitones = 12.0 * std::log2(rateAtC4 / kXmC4Rate);
    sample.relativeNote = static_cast<int>(std::lround(semitones));
    sample.finetune = std::clamp(static_cast<int>(std::lround((semitones - sample.relativeNote) * 128.0)), -128, 127);
}

// Scales to a common peak so that mix levels are set by pattern volumes alone, and ends with a
// short fade so a one-shot never stops on a step.
std::vector<std::int16_t> ToPcm(std::vector<double> wave, bool fadeEnd) {
    if (fadeEnd) {
        std::size_t fade = std::min<std::size_t>(wave.size(), 88);
        for (std::size_t i = 0; i < fade; ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / fade;
    }
    double peak = 1e-9;
    for (double v : wave) peak = std::max(peak, std::abs(v));
    std::vector<std::int16_t> pcm(wave.size());
    for (std::size_t i = 0; i < wave.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(wave[i] / peak * 29000.0));
    return pcm;
}

// One-pole filters for shaping noise.
struct OnePole {
    double coefficient;
    double state = 0.0;
    explicit OnePole(double cutoffHz) : coefficient(1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate)) {}
    double LowPass(double x) { return state += coefficient * (x - state); }
    double HighPass(double x) { return x - LowPass(x); }
};

XmSample OneShot(const std::string& name, double seconds, const std::function<double(double, Noise&)>& voice,
                 std::uint32_t seed) {
    Noise noise(seed);
    std::vector<double> wave(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = voice(static_cast<double>(i) / kRate, noise);
    XmSample sample;
    sample.name = name;
    sample.data = ToPcm(std::move(wave), true);
    Tune(sample, kMiddleC);
    return sample;
}

XmSample Kick() {
    double phase = 0.0;
    OnePole clickFilter(3000.0);
    return OneShot("kick", 0.5, [phase, clickFilter](double t, Noise& noise) mutable {
        double pitch = 45.0 + 110.0 * std::exp(-t / 0.04);
        phase += 2.0 * kPi * pitch / kRate;
        double body = std::sin(phase) * std::exp(-t / 0.22) * std::min(1.0, t / 0.002);
        double click = clickFilter.LowPass(noise.Next()) * std::exp(-t / 0.004);
        return body + 0.6 * click;
    }, 11);
}

XmSample Snare() {
    OnePole low(7000.0), high(900.0);
    return OneShot("snare", 0.35, [low, high](double t, Noise& noise) mutable {
        double rattle = high.HighPass(low.LowPass(noise.Next())) * std::exp(-t / 0.09);
        double skin = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t / 0.05);
        return (rattle * 1.6 + 0.7 * skin) * std::min(1.0, t / 0.001);
    }, 23);
}

XmSample Cymbal(const std::string& name, double seconds, double decay, std::uint32_t seed) {
    OnePole first(6500.0), second(6500.0), air(15000.0);
    return OneShot(name, seconds, [first, second, air, decay](double t, Noise& noise) mutable {
        double bright = second.HighPass(first.HighPass(noise.Next()));
        return air.LowPass(bright) * std::exp(-t / decay) * std::min(1.0, t / 0.0005);
    }, seed);
}

// A loop of `frames` samples in which voice v completes cycles[v] periods of its fundamental;
// harmonic k has amplitude amplitude(k) and a fixed random phase. Partials are limited to those
// that stay below the player's Nyquist frequency up to highestHz.
XmSample HarmonicLoop(const std::string& name, std::size_t frames, const std::vector<int>& cycles,
                      const std::function<double(int)>& amplitude, double highestHz, std::uint32_t seed) {
    int harmonics = static_cast<int>(0.5 * kMixRate / highestHz);
    Noise noise(seed);
    std::vector<double> wave(frames, 0.0);
    for (int voiceCycles : cycles) {
        for (int k = 1; k <= harmonics && 2 * k * voiceCycles < static_cast<int>(frames); ++k) {
            double a = amplitude(k);
            if (a == 0.0) continue;
            double phase = kPi * noise.Next();
            double step = 2.0 * kPi * k * voiceCycles / static_cast<double>(frames);
            for (std::size_t i = 0; i < frames; ++i) wave[i] += a * std::sin(step * static_cast<double>(i) + phase);
        }
    }
    XmSample sample;
    sample.name = name;
    sample.data = ToPcm(std::move(wave), false);
    sample.loop = XmLoop::Forward;
    sample.loopStart = 0;
    sample.loopLength = static_cast<std::uint32_t>(frames);
    // The voices' mean cycle count sets the pitch; the others sit a few cents either side.
    double meanCycles = 0.0;
    for (int c : cycles) meanCycles += c;
    meanCycles /= static_cast<double>(cycles.size());
    Tune(sample, kRate * meanCycles / static_cast<double>(frames));
    return sample;
}

XmEnvelope Envelope(std::vector<XmEnvelopePoint> points, int sustainPoint) {
    XmEnvelope envelope;
    envelope.points = std::move(points);
    envelope.sustainPoint = sustainPoint;
    return envelope;
}

XmInstrument Make(const std::string& name, XmSample sample, XmEnvelope envelope = {}, int fadeout = 0) {
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample = std::move(sample);
    instrument.volumeEnvelope = std::move(envelope);
    instrument.fadeout = fadeout;
    return instrument;
}

}  // namespace

double HighestPitchHz(Instrument instrument) {
    switch (instrument) {
    case kBass: return 160.0;   // about D#3
    case kPad: return 700.0;    // about F5
    case kLead: return 1200.0;  // about D6
    case kPluck:
    case kBell: return 1400.0;  // about F6
    default: return kMiddleC;   // drums sound at their own pitch, on C-4 only
    }
}

std::vector<XmInstrument> MakeInstruments() {
    std::vector<XmInstrument> set;
    set.push_back(Make("Kick", Kick()));
    set.push_back(Make("Snare", Snare()));
    set.push_back(Make("Hat", Cymbal("hat", 0.12, 0.025, 37)));
    set.push_back(Make("Crash", Cymbal("crash", 2.5, 0.7, 41)));

    // Bass: a warm saw with a sub octave below, up to about C-3.
    auto bassTone = [](int k) { return (k == 1 ? 1.6 : 0.0) + 1.0 / std::pow(k, 1.6); };
    set.push_back(Make("Bass", HarmonicLoop("bass", 256, {1}, bassTone, HighestPitchHz(kBass), 53),
                       Envelope({{0, 0}, {1, 64}, {20, 52}, {60, 44}, {61, 44}}, 4), 900));
    // Pad: three saws a few cents apart, softened, with a slow swell and a long release.
    auto padTone = [](int k) { return 1.0 / std::pow(k, 1.35); };
    set.push_back(Make("Pad", HarmonicLoop("pad", 65536, {255, 256, 257}, padTone, HighestPitchHz(kPad), 67),
                       Envelope({{0, 0}, {24, 52}, {48, 64}, {49, 64}}, 3), 600));
    // Lead: mostly odd harmonics (hollow, clarinet-like) with a touch of even ones, and vibrato
    // that comes in after the attack.
    auto leadTone = [](int k) { return (k % 2 ? 1.0 : 0.25) / k; };
    XmInstrument lead = Make("Lead", HarmonicLoop("lead", 256, {1}, leadTone, HighestPitchHz(kLead), 71),
                             Envelope({{0, 0}, {2, 64}, {16, 50}, {17, 50}}, 3), 700);
    lead.vibratoType = 0, lead.vibratoSweep = 40, lead.vibratoDepth = 3, lead.vibratoRate = 10;
    set.push_back(std::move(lead));
    // Pluck: a bright saw whose volume falls away quickly, for arpeggios.
    auto pluckTone = [](int k) { return 1.0 / k; };
    set.push_back(Make("Pluck", HarmonicLoop("pluck", 256, {1}, pluckTone, HighestPitchHz(kPluck), 79),
                       Envelope({{0, 64}, {4, 36}, {12, 16}, {30, 6}, {60, 0}}, -1), 1200));
    // Bell: a few harmonic partials that ring and die away, for the opening, the breakdown and the close.
    auto bellTone = [](int k) {
        static const double kPartials[] = {0.0, 1.0, 0.5, 0.3, 0.18, 0.0, 0.1};
        return k < 7 ? kPartials[k] : 0.0;
    };
    set.push_back(Make("Bell", HarmonicLoop("bell", 256, {1}, bellTone, HighestPitchHz(kBell), 83),
                       Envelope({{0, 64}, {6, 44}, {40, 22}, {120, 8}, {220, 0}}, -1), 300));
    set.push_back(Make("Open hat", Cymbal("open hat", 0.6, 0.14, 43)));
    return set;
}

}  // namespace musicgen
