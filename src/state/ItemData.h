#pragma once
// One item of an event's catalogue: the item name that worn images carry, whether it starts locked, its score in
// judging and its price in gems.
#include <string>

struct ItemData {
    std::string ItemName;
    bool IsLock = false;
    int score = 0;
    int requiredGems = 0;
};
