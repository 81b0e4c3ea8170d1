#pragma once
// The loader of the downloadable events' table bundles, as the versus screen sees it: one ready flag per bundle
// slot and the request that brings a slot's bundle in. Like the other managers that live across scenes, the first
// instance registers itself in `instance` and persists; a later one (its scene opened again) destroys itself.
//
// This build has no content downloads yet: LoadTableDLCButton records the request and says so in the log, and a
// flag turns true only when something sets it (a test, and later the loader itself once a bundle is in).
#include <vector>

#include "platform/scene.h"

class AssetsLoadingScript : public glamora::Behaviour {
    GLAMORA_COMPONENT(AssetsLoadingScript)
public:
    static inline AssetsLoadingScript* instance = nullptr;

    // The table bundles' slots: PhotoShoot, Indian, Wedding, Halloween, Christmas.
    static constexpr int kTableBundles = 5;

    // True while the bundle of that slot is loaded and its scene can open.
    std::vector<bool> isDownloadedSpecificTableBundle = std::vector<bool>(kTableBundles, false);

    // Brings the bundle of slot `index` in (from the cache or the network) and sets its flag once it is loaded.
    void LoadTableDLCButton(int index);
    // How many times LoadTableDLCButton was asked for (tests).
    int requests() const { return m_requests; }

    static void resetInstance() { instance = nullptr; }

    void describe(glamora::Reflection& r) override;
    // Registers the first instance and makes it persistent; destroys any later one.
    void awake() override;
    void onDestroy() override;

private:
    int m_requests = 0;
};
