/*
 * Adds one patch at one pitch to the bus, either as a note with an envelope or as a bed that runs
 * the bus's whole length. Both go through render(), which sets up the unison oscillators and then,
 * per sample, works out the pitch bend, sums the oscillators, filters, applies the level and adds
 * to the dry and send channels. Oscillators and filters are local to that call and the voice
 * itself stays unchanged, so rendering it again gives the same waveform, which loops depend on.
 */
#include "synth/Voice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "synth/AudioBuffer.h"
#include "synth/Envelope.h"
#include "synth/Rng.h"
#include "synth/SvFilter.h"

namespace glamora::sound {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kNyquistGuard = 0.45 * kSampleRate;

// Smooths the jump of a saw or square over one sample so it does not alias.
double polyBlep(double phase, double step) {
    // Phase and step are fractions of a cycle. Just after the jump the correction climbs from -1
    // to 0, and just before it from 0 to 1. A saw at phase 0 is -1, and taking away -1 puts it at
    // 0, midway through its jump.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double wrap(double phase) {
    return phase - std::floor(phase);
}

// The rate is passed separately because a bed uses a rounded one in place of the rate in the
// settings.
double lfo(const LfoSettings& settings, double rate, double t) {
    return settings.depth == 0.0 ? 0.0 : settings.depth * std::sin(kTwoPi * (rate * t + settings.phase));
}

// The running state of one unison voice. The two partial lists follow the order of the patch's
// partials and are indexed together with them.
struct Oscillator {
    double hz = 0.0;
    double modHz = 0.0;
    double phase = 0.0;
    double modPhase = 0.0;
    std::vector<double> partialHz;
    std::vector<double> partialPhase;
    double gainL = 1.0;
    double gainR = 1.0;
    std::uint64_t seed = 0;
};

}  // namespace

// Velocity and patch gain are folded into one factor: velocity 0.5 at -6 dB gives about 0.25.
Voice::Voice(const Patch& patch, double frequency, double velocity, double pan, std::uint64_t seed)
    : m_patch(patch),
      m_frequency(frequency),
      m_level(velocity * std::pow(10.0, patch.gainDb / 20.0)),
      m_pan(pan),
      m_seed(seed) {}

// The start may be negative or past the end of the bus; render() clips it. The frame count covers
// the envelope's full length, release included.
void Voice::renderNote(MixBus& bus, std::int64_t start, double hold) const {
    const Envelope envelope(m_patch.env, hold);
    const auto frames = static_cast<std::int64_t>(std::ceil(envelope.length() * kSampleRate)) + 1;
    render(bus, start, frames, hold, false, 0.0);
}

void Voice::renderBed(MixBus& bus, double period) const {
    // An endless hold means a pitch slide makes no progress, since t / hold stays 0.
    render(bus, 0, static_cast<std::int64_t>(bus.frames()), std::numeric_limits<double>::infinity(), true, period);
}

void Voice::render(MixBus& bus, std::int64_t start, std::int64_t frames, double hold, bool bed, double period) const {
    const Patch& p = m_patch;
    // A bed repeats exactly when each of its frequencies makes whole cycles in the period.
    const auto periodic = [&](double hz) {
        if (!bed || hz <= 0.0) return hz;
        // Rounds to the nearest whole number of cycles, but at least one. In a 2 s period 440.3 Hz
        // would make 880.6 cycles, so it becomes 881 / 2 = 440.5 Hz.
        return std::max(1.0, std::round(hz * period)) / period;
    };
    const double vibratoRate = periodic(p.vibrato.rate);
    const double tremoloRate = periodic(p.tremolo.rate);
    const double filterLfoRate = periodic(p.filter.lfo.rate);

    std::vector<Oscillator> oscillators(static_cast<std::size_t>(p.unison));
    for (int u = 0; u < p.unison; ++u) {
        Oscillator& o = oscillators[static_cast<std::size_t>(u)];
        // Places the voices evenly: three sit at -1, 0 and 1. The same number sets both detune and
        // pan, so the flattest voice is also the one furthest left.
        const double spread = p.unison > 1 ? 2.0 * u / (p.unison - 1) - 1.0 : 0.0;  // -1 .. 1
        const double hz = m_frequency * std::exp2(spread * p.detuneCents / 1200.0);
        o.hz = periodic(hz);
        o.modHz = periodic(hz * p.fmRatio);
        for (const Partial& partial : p.partials) {
            o.partialHz.push_back(periodic(hz * partial.ratio));
            o.partialPhase.push_back(0.0);
        }
        const double pan = std::clamp(m_pan + spread * p.stereoWidth, -1.0, 1.0);
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
        // Equal-power panning, scaled so that a single centred voice has a gain of 1 on both
        // sides; hard left gives 1.414 and 0. Dividing by the root of the count keeps thick
        // unisons from growing much louder.
        const double norm = std::numbers::sqrt2 / std::sqrt(static_cast<double>(p.unison));
        o.gainL = std::cos(angle) * norm;
        o.gainR = std::sin(angle) * norm;
        // Separate seeds keep the noise of unison voices different from one another.
        o.seed = Rng::mix(m_seed, static_cast<std::uint64_t>(u));
        // Unison oscillators start spread round the cycle, so they do not all click in together.
        o.phase = p.unison > 1 && p.wave != Waveform::Sine ? wrap(0.618034 * u) : 0.0;
    }

    const Envelope envelope(p.env, hold);
    const bool hasFilter = p.filter.type != FilterType::None;
    const bool filterMoves = p.filter.cutoffEnd || p.filter.envOctaves != 0.0 || p.filter.lfo.depth != 0.0;
    SvFilter filterL(p.filter.type);
    SvFilter filterR(p.filter.type);
    const double baseCutoff = p.filter.keyTrack ? p.filter.cutoff * m_frequency : p.filter.cutoff;
    const auto setCutoff = [&](double t) {
        double hz = baseCutoff;
        // Moves in equal ratios: halfway from 400 to 1600 Hz it stands at 800. From the end of the
        // sweep on, the factor holds the cutoff at its target.
        if (p.filter.cutoffEnd) hz *= std::pow(*p.filter.cutoffEnd / baseCutoff, std::min(t / p.filter.sweep, 1.0));
        if (p.filter.envOctaves != 0.0) hz *= std::exp2(p.filter.envOctaves * std::exp(-5.0 * t / p.filter.envDecay));
        if (p.filter.lfo.depth != 0.0) hz *= std::exp2(lfo(p.filter.lfo, filterLfoRate, t));
        filterL.setCutoff(hz, p.filter.q);
        filterR.setCutoff(hz, p.filter.q);
    };
    // Sets the coefficients once, which is enough for a filter that does not move.
    if (hasFilter) setCutoff(0.0);
    const auto periodFrames = static_cast<std::uint64_t>(std::llround(period * kSampleRate));
    const bool pitchMoves = p.pitchStart != 0.0 || p.pitchSlide != 0.0 || p.vibrato.depth != 0.0;

    const std::int64_t first = std::max<std::int64_t>(0, -start);
    // Negative when the note starts beyond the bus, in which case the loop does not run.
    const std::int64_t last = std::min<std::int64_t>(frames, static_cast<std::int64_t>(bus.frames()) - start);
    // Starts at 0 even when the first frames fall before the bus, so that phases and filter state
    // are right by the time the note becomes audible.
    for (std::int64_t n = 0; n < last; ++n) {
        const double t = static_cast<double>(n) / kSampleRate;
        double bend = 1.0;
        if (pitchMoves) {
            // The starting offset falls to 37% after pitchTime, slower than the e^-5 decays
            // elsewhere. Vibrato is in cents, hence the division by 100.
            double semitones = p.pitchStart * std::exp(-t / p.pitchTime) + lfo(p.vibrato, vibratoRate, t) / 100.0;
            // A zero hold would give 0/0 on the first sample, so such a note does not slide.
            if (p.pitchSlide != 0.0 && hold > 0.0) semitones += p.pitchSlide * std::min(t / hold, 1.0);
            bend = std::exp2(semitones / 12.0);
        }
        const double fmIndex = p.fmIndexDecay > 0.0
                                   ? p.fmIndexEnd + (p.fmIndex - p.fmIndexEnd) * std::exp(-5.0 * t / p.fmIndexDecay)
                                   : p.fmIndex;
        double left = 0.0;
        double right = 0.0;
        for (Oscillator& o : oscillators) {
            const double step = o.hz * bend / kSampleRate;
            double value = 0.0;
            switch (p.wave) {
                case Waveform::Sine:
                    value = std::sin(kTwoPi * o.phase);
                    break;
                case Waveform::Triangle:
                    value = 1.0 - 4.0 * std::abs(o.phase - 0.5);
                    break;
                case Waveform::Saw:
                    value = 2.0 * o.phase - 1.0 - polyBlep(o.phase, step);
                    break;
                case Waveform::Square:
                    value =
                        (o.phase < 0.5 ? 1.0 : -1.0) + polyBlep(o.phase, step) - polyBlep(wrap(o.phase + 0.5), step);
                    break;
                case Waveform::Fm:
                    value = std::sin(kTwoPi * o.phase + fmIndex * std::sin(kTwoPi * o.modPhase));
                    // The modulator bends with the carrier, which keeps their ratio and so the
                    // timbre.
                    o.modPhase = wrap(o.modPhase + o.modHz * bend / kSampleRate);
                    break;
                case Waveform::Additive:
                    for (std::size_t k = 0; k < o.partialHz.size(); ++k) {
                        const double hz = o.partialHz[k] * bend;
                        const Partial& partial = p.partials[k];
                        // Partials too close to half the sample rate are left out to avoid
                        // aliasing. Their phase still advances, so one that bends back down
                        // returns in step.
                        if (hz < kNyquistGuard) {
                            const double fade = partial.decay > 0.0 ? std::exp(-5.0 * t / partial.decay) : 1.0;
                            value += partial.amplitude * fade * std::sin(kTwoPi * o.partialPhase[k]);
                        }
                        o.partialPhase[k] = wrap(o.partialPhase[k] + hz / kSampleRate);
                    }
                    break;
                case Waveform::Noise: {
                    // A bed's noise index wraps at the period, so each period repeats the same
                    // samples. A note counts from its own start, so its repeats in a loop are
                    // identical too.
                    const auto index = static_cast<std::uint64_t>(bed ? (start + n) : n);
                    value = Rng::at(o.seed, bed && periodFrames > 0 ? index % periodFrames : index);
                    break;
                }
            }
            o.phase = wrap(o.phase + step);
            left += value * o.gainL;
            right += value * o.gainR;
        }
        if (hasFilter) {
            if (filterMoves) setCutoff(t);
            left = filterL.process(left);
            right = filterR.process(right);
        }
        // Skips only the output; oscillators and filters above have already moved on.
        if (n < first) continue;
        double level = m_level * (bed ? 1.0 : envelope.levelAt(t));
        if (p.tremolo.depth != 0.0) {
            // Dips below the full level and never above it: a depth of 0.5 swings between 1 and
            // 0.5, starting at 1 when the phase is 0.
            level *= 1.0 - p.tremolo.depth * 0.5 * (1.0 - std::cos(kTwoPi * (tremoloRate * t + p.tremolo.phase)));
        }
        const auto i = static_cast<std::size_t>(start + n);
        bus.dryL[i] += left * level;
        bus.dryR[i] += right * level;
        // The send is taken after envelope, tremolo and pan, so the reverb follows the note's
        // dynamics and position.
        bus.sendL[i] += left * level * p.reverbSend;
        bus.sendR[i] += right * level * p.reverbSend;
    }
}

}  // namespace glamora::sound
