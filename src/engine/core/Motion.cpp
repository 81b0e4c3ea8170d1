/*
 * Keeps the process-wide reduced-motion flag, off until a caller sets it.
 */
#include "engine/core/Motion.h"

namespace glamora::motion {

namespace {
bool s_reduced = false;
}

bool reduced() {
    return s_reduced;
}

void setReduced(bool reduced) {
    s_reduced = reduced;
}

}  // namespace glamora::motion
