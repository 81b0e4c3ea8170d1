/*
 * Adds a decaying tail to the mix by circulating the bus's send through delay lines that feed one
 * another. The constructor fixes the line lengths and losses from the settings; process() then
 * runs sample by sample, reading the lines, mixing their outputs and writing them back with new
 * input. The lines keep their contents between calls, so a second call would continue the earlier
 * tail.
 */
#include "synth/Reverb.h"

#include <cmath>
#include <numbers>

#include "synth/AudioBuffer.h"

namespace glamora::sound {

namespace {

// Mutually prime-ish lengths, so the echoes do not line up into a pitch.
constexpr double kLineMs[] = {31.1, 37.3, 41.9, 45.7, 53.9, 59.3, 67.7, 73.9};

}  // namespace

Reverb::Reverb(const ReverbSettings& settings) : m_settings(settings) {
    for (double ms : kLineMs) {
        Line line;
        const auto length = static_cast<std::size_t>(std::llround(ms * 0.001 * settings.size * kSampleRate));
        // At least one sample, because the position wraps with a modulo by the size.
        line.buffer.assign(std::max<std::size_t>(length, 1), 0.0);
        line.feedback = std::pow(10.0, -3.0 * static_cast<double>(length) / (settings.decay * kSampleRate));
        m_lines.push_back(std::move(line));
    }
}

void Reverb::process(MixBus& bus) {
    if (m_settings.mix <= 0.0) return;
    const std::size_t frames = bus.frames();
    const auto predelay = static_cast<std::size_t>(std::llround(m_settings.predelay * kSampleRate));
    const double damp = 1.0 - std::exp(-2.0 * std::numbers::pi * m_settings.damping / kSampleRate);
    const double lowCut = std::exp(-2.0 * std::numbers::pi * 180.0 / kSampleRate);
    // Four lines feed each side; halving keeps four unrelated signals near the level of one.
    const double wet = m_settings.mix / 2.0;
    double inL = 0.0, inR = 0.0, lowL = 0.0, lowR = 0.0;
    const std::size_t count = m_lines.size();
    std::vector<double> out(count);
    for (std::size_t i = 0; i < frames; ++i) {
        // Input: delayed send with its lows taken out.
        const double sendL = i >= predelay ? bus.sendL[i - predelay] : 0.0;
        const double sendR = i >= predelay ? bus.sendR[i - predelay] : 0.0;
        lowL = sendL + lowCut * (lowL - sendL);
        lowR = sendR + lowCut * (lowR - sendR);
        inL = sendL - lowL;
        inR = sendR - lowR;

        double sum = 0.0;
        // Outputs are all read before anything is written, since each write needs the sum over the
        // lines.
        for (std::size_t k = 0; k < count; ++k) {
            Line& line = m_lines[k];
            line.damped += damp * (line.buffer[line.position] - line.damped);
            out[k] = line.damped * line.feedback;
            sum += out[k];
        }
        // Subtracting a quarter of the sum (2/8) spreads the energy without changing it: a lone 1
        // becomes 0.75 in its own line and -0.25 in seven others, whose squares again add to 1.
        // Loss comes from feedback and damping alone.
        const double householder = 2.0 / static_cast<double>(count) * sum;
        double wetL = 0.0, wetR = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            Line& line = m_lines[k];
            const double input = (k % 2 == 0 ? inL : inR) * (k % 4 < 2 ? 1.0 : -1.0);
            line.buffer[line.position] = out[k] - householder + input;
            line.position = (line.position + 1) % line.buffer.size();
            (k % 2 == 0 ? wetL : wetR) += out[k];
        }
        bus.dryL[i] += wetL * wet;
        bus.dryR[i] += wetR * wet;
    }
}

}  // namespace glamora::sound
