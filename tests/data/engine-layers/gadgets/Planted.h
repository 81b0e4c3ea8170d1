#pragma once
// An engine folder no layer names.
#include "engine/core/Element.h"
