#pragma once
// The JSON reader game code uses for its data files (the item catalogues).
#include <nlohmann/json.hpp>
