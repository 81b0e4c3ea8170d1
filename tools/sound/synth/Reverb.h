#pragma once
// A small room: eight damped delay lines fed back through a Householder matrix, with a pre-delay and a low cut on
// its input so the tail stays clear rather than muddy. Stereo in, stereo out.
#include <vector>

#include "synth/MixBus.h"
#include "synth/Recipe.h"

namespace glamora::sound {

class Reverb {
public:
    explicit Reverb(const ReverbSettings& settings);

    // Adds the wet signal of the bus's send into its dry signal.
    void process(MixBus& bus);

private:
    struct Line {
        std::vector<double> buffer;
        std::size_t position = 0;
        double feedback = 0.0;
        double damped = 0.0;
    };

    ReverbSettings m_settings;
    std::vector<Line> m_lines;
};

}  // namespace glamora::sound
