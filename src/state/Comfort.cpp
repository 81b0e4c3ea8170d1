/*
 * Carries the kept comfort settings to the platform's motion and text scale. The setters write the
 * store first and then the platform. reducedMotion() answers from the platform, so a forced run
 * counts, while textSize() answers from the store.
 */
#include "state/Comfort.h"

#include <algorithm>

#include "platform/text.h"
#include "platform/tween.h"
#include "state/Prefs.h"

namespace Comfort {

namespace {

bool isTextSize(int percent) {
    return std::find(kTextSizes.begin(), kTextSizes.end(), percent) != kTextSizes.end();
}

}  // namespace

void start(bool forceReducedMotion) {
    // The forced flag reaches only the platform and is never written to the store.
    glamora::motion::setReduced(forceReducedMotion || Prefs::getInt(kReducedMotionKey, 0) == 1);
    glamora::textsize::setScale(static_cast<float>(textSize()) / 100.0f);
}

bool reducedMotion() {
    return glamora::motion::reduced();
}

void setReducedMotion(bool on) {
    Prefs::setInt(kReducedMotionKey, on ? 1 : 0);
    glamora::motion::setReduced(on);
}

int textSize() {
    const int kept = Prefs::getInt(kTextSizeKey, kTextSizes.front());
    return isTextSize(kept) ? kept : kTextSizes.front();
}

bool setTextSize(int percent) {
    if (!isTextSize(percent)) return false;
    Prefs::setInt(kTextSizeKey, percent);
    glamora::textsize::setScale(static_cast<float>(percent) / 100.0f);
    return true;
}

int nextTextSize(int percent) {
    auto it = std::find(kTextSizes.begin(), kTextSizes.end(), percent);
    // ++it runs only on a found size: 125 gives 150, 150 wraps to 100.
    if (it == kTextSizes.end() || ++it == kTextSizes.end()) return kTextSizes.front();
    return *it;
}

}  // namespace Comfort
