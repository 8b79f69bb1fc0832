/*
 * Checks the synthesised sound pool by measuring its samples. Analyse turns a stretch of samples
 * into a Spectrum, and Centroid, Dominant and ShareAbove each reduce that to one number, while
 * TimeCentroid works on the samples directly. The tests compare these numbers between clips or
 * against limits, so a retuned sound still passes while its character stays within them. The clips
 * come from SoundPool::Load, and the repeatability test builds a second pool to compare with it.
 */
#include "presentation/SoundPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "presentation/ClipSynth.h"
#include "presentation/SoundName.h"

namespace {

using Clip = std::shared_ptr<const Engine::AudioClip>;
constexpr double Rate = ClipSynth::SampleRate;

// Magnitude spectrum of samples [from, to) zero-padded to a power of two; bin k is k * Rate / size Hz.
struct Spectrum {
    // Holds the lower half of the transform only: the samples are real, so the upper half would
    // mirror it.
    std::vector<double> magnitude;
    double binHz = 0;
};

// Iterative radix-2 FFT, done in place. The end is clipped to the clip's length, so the default
// covers everything; from must not lie beyond the clipped end, because the unsigned difference
// would wrap. An empty range gives a spectrum without bins.
Spectrum Analyse(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    std::size_t n = 1;
    while (n < to - from) n <<= 1;
    // The elements start at zero, so whatever the samples do not fill is the padding.
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = from; i < to; ++i) a[i - from] = s[i];
    // Puts the input into bit-reversed order, which the in-place passes below need. j counts with
    // its bits mirrored: for n = 8, i = 1, 2, 3, 4 gives j = 4, 2, 6, 1.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j handles each pair once; a second swap would undo the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins pairs of transforms of len / 2 points into one of len points, until a single
    // transform of n points is left.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                // Both values are copied before either slot is overwritten, as each result needs
                // both inputs.
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    Spectrum out;
    out.binHz = Rate / static_cast<double>(n);
    for (std::size_t k = 0; k < n / 2; ++k) out.magnitude.push_back(std::abs(a[k]));
    return out;
}

// Weighting by power lets strong partials outweigh a faint noise floor. Silence gives 0 instead of
// a division by zero.
double Centroid(const Spectrum& sp) { // power-weighted mean frequency, Hz
    double num = 0, den = 0;
    for (std::size_t k = 0; k < sp.magnitude.size(); ++k) {
        const double p = sp.magnitude[k] * sp.magnitude[k];
        num += p * k * sp.binHz;
        den += p;
    }
    return den > 0 ? num / den : 0;
}

// Skips bin 0, the constant offset, which is not a pitch. Needs a spectrum with at least one bin,
// and the answer is only as fine as binHz.
double Dominant(const Spectrum& sp) { // the loudest frequency, Hz
    const auto it = std::max_element(sp.magnitude.begin() + 1, sp.magnitude.end());
    return static_cast<double>(it - sp.magnitude.begin()) * sp.binHz;
}

double ShareAbove(const Spectrum& sp, double hz) { // fraction of the power above hz
    double above = 0, all = 0;
    for (std::size_t k = 0; k < sp.magnitude.size(); ++k) {
        const double p = sp.magnitude[k] * sp.magnitude[k];
        all += p;
        if (k * sp.binHz > hz) above += p;
    }
    return all > 0 ? above / all : 0;
}

// Weights each sample's time by its squared value, so a short click gives a small number and a
// long ring a large one, whatever the volume. Silence gives 0.
double TimeCentroid(const std::vector<float>& s) { // seconds; where the energy sits in time
    double num = 0, den = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        num += i / Rate * s[i] * s[i];
        den += s[i] * s[i];
    }
    return den > 0 ? num / den : 0;
}

// Converts milliseconds to a sample count, dropping any fraction of a sample.
std::size_t Ms(double ms) { return static_cast<std::size_t>(ms * Rate / 1000); }

struct Features {
    std::string name;
    double length, centroid, timeCentroid;
};

std::vector<Clip> AllClips(const SoundPool& pool) {
    std::vector<Clip> all = pool.bgm;
    all.insert(all.end(), pool.se.begin(), pool.se.end());
    return all;
}

// The enumerator's value is the index into se; the first test checks that order.
const std::vector<float>& Samples(SoundName::Se name) {
    return SoundPool::Load().se[static_cast<std::size_t>(name)]->GetSamples();
}

TEST(SoundPoolTest, EveryEntryHasAnAudibleClipNamedLikeItsEnumeratorInOrder) {
    const SoundPool& pool = SoundPool::Load();
    EXPECT_EQ(SoundPool::ResourcePath, "SoundPool");
    // These two must stop the test on failure, because the loops below use the sizes of the pool
    // to index the enums.
    ASSERT_EQ(pool.bgm.size(), SoundName::BgmNames.size());
    ASSERT_EQ(pool.se.size(), SoundName::SeNames.size());
    for (std::size_t i = 0; i < pool.bgm.size(); ++i)
        EXPECT_EQ(pool.bgm[i]->GetName(), SoundName::ToString(static_cast<SoundName::Bgm>(i)));
    for (std::size_t i = 0; i < pool.se.size(); ++i)
        EXPECT_EQ(pool.se[i]->GetName(), SoundName::ToString(static_cast<SoundName::Se>(i)));
    // Two positions are written out as literals, so a shift that moves the enum and its names
    // together is still noticed.
    EXPECT_EQ(pool.se[27]->GetName(), "SE_CupIn");
    EXPECT_EQ(pool.se[28]->GetName(), "SE_DiamondGet");

    for (const Clip& clip : AllClips(pool)) {
        SCOPED_TRACE(clip->GetName());
        EXPECT_EQ(clip->GetFrequency(), ClipSynth::SampleRate);
        EXPECT_GT(clip->GetLength(), 0.04);
        float peak = 0;
        for (float s : clip->GetSamples()) {
            // Checked before the peak is taken, because std::max(peak, NaN) keeps peak and would
            // hide the bad sample.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.3f);
        // The small margin allows for float rounding at a peak of exactly 0.8.
        EXPECT_LE(peak, 0.8f + 1e-6f);
    }
    EXPECT_LT(pool.MemoryBytes(), 4u << 20) << "the whole pool stays a few MB";
}

TEST(SoundPoolTest, FindTakesTheFirstClipOfThatNameAndNothingForOtherNames) {
    const SoundPool& pool = SoundPool::Load();
    EXPECT_EQ(SoundPool::Find(pool.se, "SE_Can"), pool.se[17]);
    EXPECT_EQ(SoundPool::Find(pool.bgm, "BGM_Game"), pool.bgm[1]);
    for (const char* name : {"", "SE_Can ", "se_can", "BGM_Game", "-2147483648"})
        EXPECT_EQ(SoundPool::Find(pool.se, name), nullptr) << name;
    // Values outside the enumerators are handled quietly: None has an empty name, and 29, one past
    // SE_DiamondGet, makes no clip.
    EXPECT_EQ(SoundName::ToString(static_cast<SoundName::Se>(SoundName::None)), "");
    EXPECT_EQ(ClipSynth::Make(static_cast<SoundName::Se>(29)), nullptr);
}

TEST(SoundPoolTest, NoTwoEntriesAreTheSameSound) {
    const SoundPool& pool = SoundPool::Load();
    std::vector<Features> f;
    for (const Clip& clip : AllClips(pool))
        f.push_back({clip->GetName(), clip->GetLength(), Centroid(Analyse(clip->GetSamples())),
                     TimeCentroid(clip->GetSamples())});
    // Compares by ratio, in either order. With 1.05, centroids of 1000 and 1040 Hz are not apart,
    // but 1000 and 1060 Hz are.
    auto apart = [](double a, double b, double ratio) { return std::max(a, b) > std::min(a, b) * ratio; };
    for (std::size_t i = 0; i < f.size(); ++i)
        for (std::size_t j = i + 1; j < f.size(); ++j)
            EXPECT_TRUE(apart(f[i].centroid, f[j].centroid, 1.05) || apart(f[i].timeCentroid, f[j].timeCentroid, 1.2) ||
                        apart(f[i].length, f[j].length, 1.2))
                << f[i].name << " and " << f[j].name << ": centroid " << f[i].centroid << " / " << f[j].centroid
                << " Hz, time centroid " << f[i].timeCentroid << " / " << f[j].timeCentroid << " s";
}

// Compares the samples exactly, without a tolerance, so noise in a clip has to come out the same
// on every build.
TEST(SoundPoolTest, SynthesisIsRepeatable) {
    const SoundPool again = SoundPool::Build();
    const SoundPool& pool = SoundPool::Load();
    for (std::size_t i = 0; i < pool.se.size(); ++i)
        EXPECT_EQ(again.se[i]->GetSamples(), pool.se[i]->GetSamples()) << i;
    for (std::size_t i = 0; i < pool.bgm.size(); ++i)
        EXPECT_EQ(again.bgm[i]->GetSamples(), pool.bgm[i]->GetSamples()) << i;
}

// The clips sound like what they name, in the ways a player would notice.
TEST(ClipSynthTest, ClipsHaveTheCharacterOfTheirNames) {
    using S = SoundName::Se;
    const auto centroid = [](S s) { return Centroid(Analyse(Samples(s))); };
    const auto dominant = [](S s) { return Dominant(Analyse(Samples(s))); };
    const auto decay = [](S s) { return TimeCentroid(Samples(s)); };

    EXPECT_LT(ShareAbove(Analyse(Samples(S::SE_Sofa)), 1000), 0.01) << "a sofa has almost no high end";
    EXPECT_LT(dominant(S::SE_Sofa), 120);
    EXPECT_GT(centroid(S::SE_WindowGlass), 2500) << "glass rings bright";
    EXPECT_LT(decay(S::SE_WindowGlass), 0.1) << "and briefly";
    EXPECT_LT(dominant(S::SE_IronFryingPan), 300) << "the iron pan is low";
    EXPECT_GT(decay(S::SE_IronFryingPan), 4 * decay(S::SE_Book)) << "and rings on where a book is over at once";
    EXPECT_LT(decay(S::SE_Book), 0.03);
    EXPECT_GT(centroid(S::SE_Can), centroid(S::SE_Cardboard)) << "tin is brighter than cardboard";
    EXPECT_GT(centroid(S::SE_DiamondGet), centroid(S::SE_CupIn));
    EXPECT_GT(centroid(S::SE_DiamondGet), 1500);
    for (S button : {S::SE_ButtonNormal, S::SE_ButtonCancel})
        EXPECT_LT(SoundPool::Load().se[static_cast<std::size_t>(button)]->GetLength(), 0.1) << "buttons click";

    EXPECT_LT(dominant(S::SE_Floor_1), dominant(S::SE_Floor_2));
    EXPECT_LT(dominant(S::SE_Floor_2), dominant(S::SE_Floor_3));
    EXPECT_LT(dominant(S::SE_Pot_1), dominant(S::SE_Pot_2));
    EXPECT_LT(dominant(S::SE_Pot_2), dominant(S::SE_Pot_3));
    EXPECT_LT(dominant(S::SE_Pot_3), dominant(S::SE_Pot_4));
}

TEST(ClipSynthTest, CuesRiseInPitch) {
    const auto& cupIn = Samples(SoundName::Se::SE_CupIn);
    // Compares the first 100 ms with the stretch from 130 to 400 ms; the 30 ms between them belong
    // to neither window.
    EXPECT_LT(Dominant(Analyse(cupIn, 0, Ms(100))), Dominant(Analyse(cupIn, Ms(130), Ms(400))));

    const auto& levelUp = Samples(SoundName::Se::SE_LevelUp);
    double previous = 0;
    for (int note = 0; note < 4; ++note) {
        // The notes are 70 ms apart and each window leaves out 5 ms at both ends: note 0 is read
        // from 5 to 65 ms, note 1 from 75 to 135 ms.
        const double f = Dominant(Analyse(levelUp, Ms(70 * note + 5), Ms(70 * note + 65)));
        EXPECT_GT(f, previous * 1.1) << "arpeggio note " << note;
        previous = f;
    }
}

TEST(ClipSynthTest, MusicIsAFewSecondsAndLoopsWithoutASeam) {
    for (const Clip& clip : SoundPool::Load().bgm) {
        SCOPED_TRACE(clip->GetName());
        EXPECT_GE(clip->GetLength(), 4.0);
        EXPECT_LE(clip->GetLength(), 12.0);
        const auto& s = clip->GetSamples();
        double stepRms = 0;
        // Measures the usual step between neighbouring samples, which sets the scale for the seam:
        // a bright loop may jump further at its ends than a dull one.
        for (std::size_t i = 1; i < s.size(); ++i) stepRms += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        stepRms = std::sqrt(stepRms / static_cast<double>(s.size() - 1));
        EXPECT_LT(std::abs(s.front() - s.back()), 4 * stepRms) << "the jump from the last sample to the first";
    }
    // Calm is steady: the loudness of 25 ms frames varies less around its mean.
    const auto unsteadiness = [](const std::vector<float>& s) {
        std::vector<double> rms;
        // Only whole frames count; a remainder shorter than 25 ms at the end is left out.
        for (std::size_t i = 0; i + Ms(25) <= s.size(); i += Ms(25)) {
            double e = 0;
            for (std::size_t k = i; k < i + Ms(25); ++k) e += s[k] * s[k];
            rms.push_back(std::sqrt(e / static_cast<double>(Ms(25))));
        }
        double mean = 0, var = 0;
        for (double r : rms) mean += r / static_cast<double>(rms.size());
        for (double r : rms) var += (r - mean) * (r - mean) / static_cast<double>(rms.size());
        // Dividing by the mean takes the volume out: frames of 0.1 and 0.3 give 0.1 / 0.2 = 0.5,
        // and so do frames of 0.2 and 0.6.
        return std::sqrt(var) / mean;
    };
    const double title = unsteadiness(SoundPool::Load().bgm[0]->GetSamples());
    const double game = unsteadiness(SoundPool::Load().bgm[1]->GetSamples());
    EXPECT_LT(title * 1.5, game) << "the title loop is the calmer one: " << title << " against " << game;
}

} // namespace
