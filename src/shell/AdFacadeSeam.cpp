/*
 * The preprocessor picks one of two implementations by whether the AdsManager header is found; the
 * first looks up the instance afresh at each call.
 */
#include "shell/AdFacadeSeam.h"

#if __has_include("ads/AdsManager.h")
#include "ads/AdsManager.h"

bool AdFacadeSeam::isStarted() { return AdsManager::instance != nullptr; }

void AdFacadeSeam::showInterstitial() {
    AdsManager* ads = AdsManager::instance;
    if (!ads) return;
    if (ads->IsVideoAdsLoaded())
        ads->ShowVideoAd();
    else
        ads->showDisplayInterstitialAd();
}

#else

bool AdFacadeSeam::isStarted() { return true; }

void AdFacadeSeam::showInterstitial() {}

#endif
