#pragma once
// The two questions the menu and the loading screen ask of the ad facade, in one place while the facade is being
// built beside them: whether it has started, and "show an interstitial". With the facade in the build they go to
// AdsManager.instance; without it there is no facade, so nothing is shown and starting it is only activating its
// element.
class AdFacadeSeam {
public:
    // The facade has registered its instance (its element was activated and it woke).
    static bool isStarted();
    // The loading screen's ad: the video network's interstitial when ready, else the display network's, shown
    // whether or not one has loaded. Nothing when there is no facade.
    static void showInterstitial();
};
