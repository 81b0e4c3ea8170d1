#pragma once
// What the game keeps and fetches: the preference store, files in the data folder, downloads (with the content
// address they are resolved against, the cache names taken from them, the waits between tries, the digests files
// are checked against) and reachability.
#include "engine/core/Files.h"
#include "engine/core/Sha256.h"
#include "engine/net/ContentAddress.h"
#include "engine/net/Downloads.h"
#include "engine/net/Reachability.h"
#include "engine/net/RetryBackoff.h"
#include "engine/storage/PreferenceStore.h"
