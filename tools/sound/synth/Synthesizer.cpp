/*
 * Mixes a recipe's voices onto one bus and finishes the result as a clip. Notes and beds are added
 * first, then reverb, top cut and DC cut run over the whole bus, so the tail is filtered as well.
 * For a loop, the lead periods are thrown away after that, when filters and reverb have settled.
 * Fade and scaling come last, on the kept samples.
 */
#include "synth/Synthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synth/MixBus.h"
#include "synth/Reverb.h"
#include "synth/Rng.h"
#include "synth/SvFilter.h"
#include "synth/Voice.h"

namespace glamora::sound {

namespace {

// Periods rendered ahead of a loop's kept one, enough for note and reverb tails to settle.
std::int64_t leadPeriods(double period) {
    // Covers at least 6 seconds in whole periods: a 2.5 s loop gets 3, a 10 s loop gets 1.
    return std::max<std::int64_t>(1, std::llround(std::ceil(6.0 / period)));
}

// A high-pass at about 8 Hz: it passes on changes in the input and lets any constant offset leak
// away.
void removeDc(std::vector<double>& x) {
    const double r = std::exp(-2.0 * std::numbers::pi * 8.0 / kSampleRate);
    double previousIn = 0.0, previousOut = 0.0;
    for (double& v : x) {
        const double out = v - previousIn + r * previousOut;
        previousIn = v;
        previousOut = out;
        v = out;
    }
}

}  // namespace

AudioBuffer Synthesizer::render(const Recipe& recipe, int periods) {
    const auto period = static_cast<std::int64_t>(std::llround(recipe.duration * kSampleRate));
    const std::int64_t lead = recipe.loop ? leadPeriods(recipe.duration) : 0;
    const std::int64_t kept = recipe.loop ? std::max(periods, 1) : 1;
    MixBus bus(static_cast<std::size_t>(period * (lead + kept)));

    for (std::size_t i = 0; i < recipe.notes.size(); ++i) {
        const NoteEvent& note = recipe.notes[i];
        const Voice voice(recipe.patches.at(note.patch), note.frequency, note.velocity, note.pan,
                          Rng::mix(recipe.seed, i));
        const auto at = static_cast<std::int64_t>(std::llround(note.at * kSampleRate));
        if (!recipe.loop) {
            // An early note in a one-shot is moved to the start and keeps its attack, rather than
            // being cut into.
            voice.renderNote(bus, std::max<std::int64_t>(at, 0), note.length);
            continue;
        }
        // The same note in every period up to the kept ones, and in the one after for notes written early.
        for (std::int64_t k = 0; k <= lead + kept; ++k) voice.renderNote(bus, at + k * period, note.length);
    }
    for (std::size_t i = 0; i < recipe.beds.size(); ++i) {
        const BedPart& bed = recipe.beds[i];
        const Voice voice(recipe.patches.at(bed.patch), bed.frequency, bed.velocity, bed.pan,
                          Rng::mix(recipe.seed, 100000 + i));
        voice.renderBed(bus, recipe.duration);
    }
    Reverb(recipe.reverb).process(bus);
    if (recipe.lowpass > 0.0) {
        for (std::vector<double>* channel : {&bus.dryL, &bus.dryR}) {
            // A fresh filter per channel, because its state must not carry over from left to
            // right.
            SvFilter filter(FilterType::Lowpass);
            filter.setCutoff(recipe.lowpass, 0.707);
            for (double& v : *channel) v = filter.process(v);
        }
    }
    removeDc(bus.dryL);
    removeDc(bus.dryR);

    // Keep the last periods, as mono or stereo.
    AudioBuffer out;
    out.channels = recipe.channels;
    const auto begin = static_cast<std::size_t>(lead * period);
    const auto frames = static_cast<std::size_t>(period * kept);
    out.samples.resize(frames * static_cast<std::size_t>(out.channels));
    std::vector<double> mixed(out.samples.size());
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = bus.dryL[begin + i];
        const double r = bus.dryR[begin + i];
        if (out.channels == 1) {
            mixed[i] = 0.5 * (l + r);
        } else {
            mixed[2 * i] = l;
            mixed[2 * i + 1] = r;
        }
    }
    if (!recipe.loop && recipe.fadeOut > 0.0) {
        // Limited to the clip's length, so that the index counted back from the end cannot pass
        // the start.
        const auto fade = std::min(frames, static_cast<std::size_t>(recipe.fadeOut * kSampleRate));
        for (std::size_t i = 0; i < fade; ++i) {
            // Here i counts back from the last frame, where the gain is 0; it rises along a half
            // cosine towards 1.
            const double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / fade);
            for (int c = 0; c < out.channels; ++c) mixed[(frames - 1 - i) * out.channels + c] *= gain;
        }
    }
    double peak = 0.0;
    for (double v : mixed) peak = std::max(peak, std::abs(v));
    // One gain for both channels keeps the stereo balance. At -3 dB the target is 0.708, so a peak
    // of 2 gives a gain of 0.354. A silent clip gets 0 instead of a division by zero.
    const double gain = peak > 0.0 ? std::pow(10.0, recipe.peakDb / 20.0) / peak : 0.0;
    std::transform(mixed.begin(), mixed.end(), out.samples.begin(),
                   [&](double v) { return static_cast<float>(v * gain); });
    return out;
}

}  // namespace glamora::sound
