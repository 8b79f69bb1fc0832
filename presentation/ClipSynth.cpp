#include "presentation/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr double Rate = ClipSynth::SampleRate;
constexpr double TwoPi = 6.283185307179586476925;
constexpr double Ln1000 = 6.907755278982137; // an amplitude falls by 60 dB over t60 seconds

// xorshift32: the same sequence on every platform, unlike the standard distributions.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x2545F491u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

enum class Filter { LowPass, HighPass, BandPass };

// Second-order section (direct form I) with the usual cookbook coefficients.
class Biquad {
public:
    Biquad(Filter kind, double cutoff, double q) {
        const double w0 = TwoPi * std::min(cutoff, Rate * 0.45) / Rate;
        const double cw = std::cos(w0);
        const double alpha = std::sin(w0) / (2 * q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
        case Filter::LowPass:
            b0 = (1 - cw) / 2;
            b1 = 1 - cw;
            b2 = (1 - cw) / 2;
            break;
        case Filter::HighPass:
            b0 = (1 + cw) / 2;
            b1 = -(1 + cw);
            b2 = (1 + cw) / 2;
            break;
        case Filter::BandPass:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            break;
        }
        const double a0 = 1 + alpha;
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2 * cw / a0;
        a2_ = (1 - alpha) / a0;
    }
    double Step(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A decaying sine: a struck mode, a tuned note's harmonic or a drum's body. glideTo (0: none) bends the pitch
// from freq towards it with the time constant glideTime, as a drum head or a soft cushion does.
struct Partial {
    double freq;
    double amp;
    double t60;             // seconds to fall by 60 dB
    double start = 0;       // seconds into the clip
    double attack = 0.0008; // linear rise, seconds
    double glideTo = 0;
    double glideTime = 0.05;
};

// A filtered noise burst: the scrape, slap or rustle of a contact.
struct Hiss {
    Filter kind;
    double cutoff; // Hz; the centre of a band-pass
    double q;      // a band-pass's sharpness; low- and high-pass are always maximally flat
    double amp;
    double t60;
    double start = 0;
    double attack = 0.0005;
};

class Mix {
public:
    // wrap: samples past the end land at the start (loops); otherwise they are dropped.
    Mix(double seconds, bool wrap)
        : samples_(static_cast<std::size_t>(std::lround(seconds * Rate)), 0.0), wrap_(wrap) {}

    void Add(const Partial& p) {
        const double lengthSeconds = p.t60 * 1.1 + p.attack;
        const auto count = static_cast<std::size_t>(lengthSeconds * Rate);
        const auto first = static_cast<std::size_t>(std::lround(p.start * Rate));
        const double decay = std::exp(-Ln1000 / (p.t60 * Rate)); // per sample
        double env = 1;
        if (p.glideTo > 0) {
            double phase = 0;
            for (std::size_t n = 0; n < count; ++n, env *= decay) {
                const double t = n / Rate;
                phase += TwoPi * (p.glideTo + (p.freq - p.glideTo) * std::exp(-t / p.glideTime)) / Rate;
                if (!Put(first + n, p.amp * std::min(1.0, t / p.attack) * env * std::sin(phase))) break;
            }
            return;
        }
        // A steady pitch turns a unit phasor by a fixed step each sample: no sine per sample.
        const double w = TwoPi * p.freq / Rate;
        const double cw = std::cos(w), sw = std::sin(w);
        double re = 1, im = 0;
        for (std::size_t n = 0; n < count; ++n, env *= decay) {
            const double r = re * cw - im * sw;
            im = re * sw + im * cw;
            re = r;
            if (!Put(first + n, p.amp * std::min(1.0, (n / Rate) / p.attack) * env * im)) break;
        }
    }

    void Add(const Hiss& h, Noise& noise) {
        Biquad filter(h.kind, h.cutoff, h.kind == Filter::BandPass ? h.q : 0.7071);
        const auto count = static_cast<std::size_t>((h.t60 * 1.1 + h.attack) * Rate);
        const auto first = static_cast<std::size_t>(std::lround(h.start * Rate));
        // Band-pass noise loses most of its energy in the filter; bring it back to about the same loudness.
        const double gain = h.kind == Filter::BandPass ? std::sqrt(h.q * 2) : 1.0;
        for (std::size_t n = 0; n < count; ++n) {
            const double t = n / Rate;
            const double env = std::min(1.0, t / h.attack) * std::exp(-Ln1000 * t / h.t60);
            if (!Put(first + n, gain * h.amp * env * filter.Step(noise.Next()))) break;
        }
    }

    // A few partials at integer multiples of freq: a note of a tuned voice.
    void Note(double start, double freq, double amp, double t60, double attack,
              std::initializer_list<double> harmonicAmps) {
        int k = 1;
        for (double a : harmonicAmps) {
            if (a > 0 && freq * k < Rate * 0.45) Add(Partial{freq * k, amp * a, t60 / std::sqrt(k), start, attack});
            ++k;
        }
    }

    // A struck body: modes at freq times each ratio.
    void Modes(double freq, std::initializer_list<double> ratios, std::initializer_list<double> amps,
               std::initializer_list<double> t60s, double start = 0) {
        auto r = ratios.begin();
        auto a = amps.begin();
        auto t = t60s.begin();
        for (; r != ratios.end() && a != amps.end() && t != t60s.end(); ++r, ++a, ++t)
            Add(Partial{freq * *r, *a, *t, start});
    }

    // Held tones with a soft rise and fall (pads): the envelope is a raised-cosine rise over attack seconds, a
    // hold, then a raised-cosine fall over release seconds.
    void Pad(double start, double hold, double freq, double amp, double attack, double release,
             std::initializer_list<double> harmonicAmps) {
        const auto count = static_cast<std::size_t>((hold + release) * Rate);
        const auto first = static_cast<std::size_t>(std::lround(start * Rate));
        std::vector<double> env(count, amp);
        for (std::size_t n = 0; n < count; ++n) {
            const double t = n / Rate;
            if (t < attack)
                env[n] *= 0.5 - 0.5 * std::cos(TwoPi * 0.5 * t / attack);
            else if (t > hold)
                env[n] *= 0.5 + 0.5 * std::cos(TwoPi * 0.5 * (t - hold) / release);
        }
        int k = 1;
        for (double a : harmonicAmps) {
            const double w = TwoPi * freq * k++ / Rate;
            const double cw = std::cos(w), sw = std::sin(w);
            double re = 1, im = 0;
            for (std::size_t n = 0; n < count; ++n) {
                if (!Put(first + n, a * env[n] * im)) break;
                const double r = re * cw - im * sw;
                im = re * sw + im * cw;
                re = r;
            }
        }
    }

    // Scales the peak to 'peak'; a one-shot also gets a short fade at its end so it stops without a click.
    std::vector<float> Finish(double peak) {
        if (!wrap_) {
            const auto fade = std::min(samples_.size(), static_cast<std::size_t>(0.01 * Rate));
            for (std::size_t i = 0; i < fade; ++i) samples_[samples_.size() - 1 - i] *= static_cast<double>(i) / fade;
        }
        double max = 0;
        for (double s : samples_) max = std::max(max, std::abs(s));
        const double scale = max > 0 ? peak / max : 0;
        std::vector<float> out(samples_.size());
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(samples_[i] * scale);
        return out;
    }

private:
    bool Put(std::size_t index, double value) {
        if (index >= samples_.size()) {
            if (!wrap_ || samples_.empty()) return false;
            index %= samples_.size();
        }
        samples_[index] += value;
        return true;
    }

    std::vector<double> samples_;
    bool wrap_;
};

// Equal temperament, A4 = 440 Hz; n is the MIDI note number (60 = middle C).
double Midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

std::vector<float> WoodKnock(Noise& noise, double freq, double t60, double length, double click) {
    Mix m(length, false);
    m.Modes(freq, {1, 2.57, 4.18}, {1, 0.45, 0.2}, {t60, t60 * 0.55, t60 * 0.35});
    m.Add(Hiss{Filter::BandPass, freq * 7, 1.5, click, 0.012}, noise);
    return m.Finish(0.8);
}

std::vector<float> MetalPot(Noise& noise, double freq) {
    Mix m(0.55, false);
    m.Modes(freq, {1, 1.6, 2.7, 3.9}, {1, 0.6, 0.4, 0.2}, {0.45, 0.33, 0.22, 0.15});
    m.Add(Hiss{Filter::BandPass, freq * 5, 1.5, 0.25, 0.015}, noise);
    return m.Finish(0.75);
}

std::vector<float> SynthSe(SoundName::Se name) {
    using S = SoundName::Se;
    Noise noise(0x9E3779B9u ^ (static_cast<std::uint32_t>(name) * 2654435761u + 1u));
    switch (name) {
    case S::SE_ButtonNormal: { // a short bright tick
        Mix m(0.06, false);
        m.Add(Partial{1400, 1, 0.04, 0, 0.0005});
        m.Add(Partial{2800, 0.3, 0.02, 0, 0.0005});
        m.Add(Hiss{Filter::HighPass, 3000, 0.7, 0.3, 0.008}, noise);
        return m.Finish(0.6);
    }
    case S::SE_ButtonCancel: { // a lower tick that falls
        Mix m(0.09, false);
        m.Add(Partial{900, 1, 0.07, 0, 0.0005, 600, 0.04});
        m.Add(Partial{1800, 0.25, 0.04, 0, 0.0005, 1200, 0.04});
        m.Add(Hiss{Filter::HighPass, 2500, 0.7, 0.2, 0.01}, noise);
        return m.Finish(0.6);
    }
    case S::SE_CrossWall: { // a muffled thud against a papered wall
        Mix m(0.2, false);
        m.Add(Partial{140, 1, 0.12, 0, 0.002, 95, 0.03});
        m.Add(Partial{380, 0.2, 0.05});
        m.Add(Hiss{Filter::LowPass, 700, 0.7, 0.8, 0.06}, noise);
        return m.Finish(0.8);
    }
    case S::SE_Sofa: { // a soft low thump: slow rise, almost nothing above a few hundred hertz
        Mix m(0.3, false);
        m.Add(Partial{75, 1, 0.22, 0, 0.006, 50, 0.08});
        m.Add(Hiss{Filter::LowPass, 250, 0.7, 0.6, 0.15, 0, 0.008}, noise);
        return m.Finish(0.8);
    }
    case S::SE_Cardboard: { // a dull papery thud with a little rustle
        Mix m(0.2, false);
        m.Add(Partial{190, 0.7, 0.08, 0, 0.001, 150, 0.03});
        m.Add(Partial{420, 0.25, 0.05});
        m.Add(Hiss{Filter::BandPass, 800, 1.2, 0.9, 0.07}, noise);
        m.Add(Hiss{Filter::HighPass, 3000, 0.7, 0.15, 0.02}, noise);
        return m.Finish(0.8);
    }
    case S::SE_FryingPan: { // a thin pan's clang
        Mix m(0.9, false);
        m.Modes(480, {1, 2.32, 4.25, 6.63}, {1, 0.6, 0.4, 0.25}, {0.8, 0.55, 0.38, 0.26});
        m.Add(Hiss{Filter::BandPass, 3000, 1, 0.3, 0.02}, noise);
        return m.Finish(0.75);
    }
    case S::SE_PlasticMiddle: { // a hollow plastic knock
        Mix m(0.15, false);
        m.Modes(620, {1, 1.73, 2.91}, {1, 0.5, 0.3}, {0.09, 0.06, 0.04});
        m.Add(Hiss{Filter::BandPass, 1800, 2, 0.4, 0.015}, noise);
        return m.Finish(0.8);
    }
    case S::SE_PlasticSmall: { // a small, higher and shorter plastic knock
        Mix m(0.1, false);
        m.Modes(1150, {1, 1.73, 2.91}, {1, 0.5, 0.3}, {0.06, 0.04, 0.03});
        m.Add(Hiss{Filter::BandPass, 3200, 2, 0.4, 0.01}, noise);
        return m.Finish(0.8);
    }
    case S::SE_Bed: { // a soft bounce with a faint spring twang (two close tones beating)
        Mix m(0.45, false);
        m.Add(Partial{95, 1, 0.25, 0, 0.005, 70, 0.06});
        m.Add(Hiss{Filter::LowPass, 400, 0.7, 0.5, 0.12, 0, 0.006}, noise);
        m.Add(Partial{260, 0.15, 0.38, 0, 0.004});
        m.Add(Partial{266, 0.15, 0.38, 0, 0.004});
        return m.Finish(0.8);
    }
    case S::SE_Floor_1:
        return WoodKnock(noise, 170, 0.15, 0.22, 0.35);
    case S::SE_Floor_2:
        return WoodKnock(noise, 235, 0.13, 0.22, 0.35);
    case S::SE_Floor_3:
        return WoodKnock(noise, 320, 0.11, 0.22, 0.35);
    case S::SE_Book: { // a dry slap: broad noise that is over almost at once
        Mix m(0.1, false);
        m.Add(Hiss{Filter::BandPass, 1500, 0.5, 1, 0.025, 0, 0.0003}, noise);
        m.Add(Hiss{Filter::HighPass, 4000, 0.7, 0.35, 0.012}, noise);
        m.Add(Partial{240, 0.35, 0.04, 0, 0.0005, 200, 0.02});
        return m.Finish(0.8);
    }
    case S::SE_WashingMachine: { // a boom on a big sheet-metal box
        Mix m(0.65, false);
        m.Modes(130, {1, 1.58, 2.31, 3.7}, {1, 0.7, 0.5, 0.3}, {0.5, 0.4, 0.3, 0.2});
        m.Add(Partial{60, 0.6, 0.2, 0, 0.002, 45, 0.05});
        m.Add(Hiss{Filter::BandPass, 900, 3, 0.2, 0.1}, noise);
        return m.Finish(0.8);
    }
    case S::SE_SinkSink: { // a steel sink's long, shimmering ring
        Mix m(1.1, false);
        m.Modes(680, {1, 1.51, 2.44, 3.62, 5.1}, {1, 0.7, 0.5, 0.35, 0.2}, {1.0, 0.75, 0.55, 0.38, 0.27});
        m.Add(Hiss{Filter::HighPass, 2500, 0.7, 0.2, 0.02}, noise);
        return m.Finish(0.7);
    }
    case S::SE_HardWood:
        return WoodKnock(noise, 430, 0.1, 0.16, 0.5);
    case S::SE_WindowGlass: { // a bright, short ring
        Mix m(0.35, false);
        m.Modes(2600, {1, 1.47, 2.76, 3.9}, {1, 0.5, 0.6, 0.3}, {0.3, 0.22, 0.15, 0.1});
        m.Add(Hiss{Filter::HighPass, 5000, 0.7, 0.3, 0.006}, noise);
        return m.Finish(0.7);
    }
    case S::SE_Can: { // a tin can: many close metallic modes, quickly gone
        Mix m(0.28, false);
        m.Modes(950, {1, 1.33, 2.13, 2.9, 3.8}, {1, 0.8, 0.6, 0.5, 0.3}, {0.22, 0.18, 0.14, 0.1, 0.08});
        m.Add(Hiss{Filter::BandPass, 4000, 1.5, 0.4, 0.02}, noise);
        return m.Finish(0.75);
    }
    case S::SE_LightWood:
        return WoodKnock(noise, 620, 0.07, 0.1, 0.4);
    case S::SE_IronFryingPan: { // a heavy pan: a low clang that rings on
        Mix m(1.8, false);
        m.Modes(230, {1, 2.32, 4.25, 6.63, 9.38}, {1, 0.7, 0.5, 0.35, 0.2}, {1.6, 1.2, 0.9, 0.6, 0.4});
        m.Add(Hiss{Filter::BandPass, 2000, 1, 0.3, 0.03}, noise);
        return m.Finish(0.75);
    }
    case S::SE_Pot_1:
        return MetalPot(noise, 255);
    case S::SE_Pot_2:
        return MetalPot(noise, 335);
    case S::SE_Pot_3:
        return MetalPot(noise, 420);
    case S::SE_Pot_4:
        return MetalPot(noise, 560);
    case S::SE_Pottery: { // a ceramic clink
        Mix m(0.3, false);
        m.Modes(1700, {1, 2.1, 3.3}, {1, 0.4, 0.2}, {0.25, 0.15, 0.08});
        m.Add(Hiss{Filter::HighPass, 4000, 0.7, 0.3, 0.005}, noise);
        return m.Finish(0.7);
    }
    case S::SE_WoodenDoor: { // a hollow knock on a door panel
        Mix m(0.3, false);
        m.Modes(110, {1, 2.1, 3.4}, {1, 0.6, 0.3}, {0.22, 0.12, 0.07});
        m.Add(Hiss{Filter::BandPass, 900, 1, 0.5, 0.015}, noise);
        return m.Finish(0.8);
    }
    case S::SE_LevelUp: { // a rising major arpeggio
        Mix m(0.9, false);
        const int notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) m.Note(0.07 * i, Midi(notes[i]), 1, i == 3 ? 0.6 : 0.3, 0.002, {1, 0.3, 0.2});
        return m.Finish(0.7);
    }
    case S::SE_CupIn: { // a cheerful two-note chime, up a fourth
        Mix m(1.0, false);
        m.Note(0, Midi(79), 1, 0.5, 0.001, {1, 0.4, 0.15});
        m.Note(0.11, Midi(84), 1, 0.8, 0.001, {1, 0.4, 0.15});
        return m.Finish(0.7);
    }
    case S::SE_DiamondGet: { // a sparkle: quick high notes and glints above them
        Mix m(0.8, false);
        const int notes[] = {88, 95, 100};
        for (int i = 0; i < 3; ++i) m.Note(0.06 * i, Midi(notes[i]), 1, 0.5, 0.001, {1, 0.2});
        for (int i = 0; i < 6; ++i) m.Add(Partial{3500 + 450.0 * ((i * 5) % 7), 0.25, 0.12, 0.03 + 0.07 * i, 0.001});
        m.Add(Hiss{Filter::HighPass, 6000, 0.7, 0.08, 0.3}, noise);
        return m.Finish(0.65);
    }
    }
    return {};
}

// A calm loop for the title: four bars at 96 beats a minute (10 s), soft pads under a slow bell melody.
std::vector<float> TitleLoop() {
    constexpr double beat = 60.0 / 96.0;
    constexpr double bar = beat * 4;
    Mix m(bar * 4, true);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}; // C Am F G
    for (int b = 0; b < 4; ++b) {
        for (int note : chords[b]) m.Pad(b * bar, bar, Midi(note), 0.12, 0.35, 0.5, {1, 0.25});
        m.Note(b * bar, Midi(chords[b][0] - 12), 0.3, 1.6, 0.01, {1, 0.3});
        m.Note(b * bar + 2 * beat, Midi(chords[b][0] - 12), 0.22, 1.2, 0.01, {1, 0.3});
    }
    struct Step {
        double at;
        int note;
    };
    const Step melody[] = {
        {0, 76},  {1, 79},  {2, 84},            //
        {4, 81},  {5, 79},  {6, 76},            //
        {8, 77},  {9, 81},  {10, 84}, {11, 81}, //
        {12, 79}, {13, 77}, {14, 74},           //
    };
    for (const Step& s : melody) m.Note(s.at * beat, Midi(s.note), 0.35, 1.3, 0.002, {1, 0, 0.12});
    return m.Finish(0.5);
}

// A light loop for play: four bars at 120 beats a minute (8 s), bass, chord stabs, a plucked tune and drums.
std::vector<float> GameLoop(Noise& noise) {
    constexpr double beat = 0.5;
    constexpr double bar = beat * 4;
    Mix m(bar * 4, true);
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}; // C G Am F
    for (int b = 0; b < 4; ++b) {
        const int root = chords[b][0] - 24;
        const int pattern[8] = {0, 0, 12, 0, 0, 12, 0, 7};
        for (int e = 0; e < 8; ++e)
            m.Note(b * bar + e * beat / 2, Midi(root + pattern[e]), 0.35, 0.22, 0.003, {1, 0, 0.33, 0, 0.2});
        for (int k = 0; k < 4; ++k)
            for (int note : chords[b]) m.Note(b * bar + k * beat + beat / 2, Midi(note), 0.12, 0.14, 0.003, {1, 0.5});
    }
    const int tune[32] = {72, 0, 76, 79, 0, 79, 76, 0, 74, 0, 79, 83, 0, 81, 79, 0,
                          76, 0, 72, 76, 0, 79, 81, 0, 77, 0, 76, 74, 0, 72, 74, 0};
    for (int i = 0; i < 32; ++i)
        if (tune[i]) m.Note(i * beat / 2, Midi(tune[i]), 0.3, 0.3, 0.002, {1, 0.5, 0.1});
    for (int k = 0; k < 16; ++k) {
        const double t = k * beat;
        if (k % 2 == 0)
            m.Add(Partial{120, 0.4, 0.16, t, 0.001, 45, 0.035}); // kick
        else {                                                   // snare
            m.Add(Hiss{Filter::BandPass, 1800, 0.8, 0.35, 0.1, t}, noise);
            m.Add(Partial{190, 0.25, 0.07, t, 0.001});
        }
        m.Add(Hiss{Filter::HighPass, 7000, 0.7, 0.12, 0.03, t + beat / 2}, noise); // hat
    }
    return m.Finish(0.75);
}

} // namespace

std::shared_ptr<const Engine::AudioClip> ClipSynth::Make(SoundName::Bgm name) {
    const std::string_view text = SoundName::ToString(name);
    if (text.empty()) return nullptr;
    Noise noise(0x51ED270Bu + static_cast<std::uint32_t>(name));
    std::vector<float> samples = name == SoundName::Bgm::BGM_Title ? TitleLoop() : GameLoop(noise);
    return Engine::AudioClip::Create(std::string(text), SampleRate, std::move(samples));
}

std::shared_ptr<const Engine::AudioClip> ClipSynth::Make(SoundName::Se name) {
    const std::string_view text = SoundName::ToString(name);
    if (text.empty()) return nullptr;
    return Engine::AudioClip::Create(std::string(text), SampleRate, SynthSe(name));
}
