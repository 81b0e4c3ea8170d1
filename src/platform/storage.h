#pragma once
// What the game keeps and fetches: the preference store, files in the data folder, downloads and reachability.
#include "engine/core/Files.h"
#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "engine/storage/PreferenceStore.h"
