#pragma once
// The player's language: source texts looked up in the chosen catalogue (tr, trn), sentences with placeholders
// (format), numbers written for the language, the marker N_ for texts a Text translates when it draws them, and
// the player's text size.
#include "engine/core/Messages.h"
#include "engine/ui/TextSize.h"

namespace glamora {
using messages::format;
using messages::tr;
using messages::trn;
}  // namespace glamora
