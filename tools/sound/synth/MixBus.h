#pragma once
// Where voices mix before the finish: the dry signal and the reverb's input, left and right, in double precision.
#include <cstddef>
#include <vector>

namespace glamora::sound {

struct MixBus {
    explicit MixBus(std::size_t frames) : dryL(frames), dryR(frames), sendL(frames), sendR(frames) {}
    std::size_t frames() const { return dryL.size(); }

    std::vector<double> dryL, dryR, sendL, sendR;
};

}  // namespace glamora::sound
