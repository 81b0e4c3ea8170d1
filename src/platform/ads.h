#pragma once
// The two ad networks the game talks to: the display network (banner, interstitial, rewarded video) and the video
// network (placements "video" and "rewardedVideo"). Here they are our local stand-ins, which show house promotions.
#include "services/AdNetworks.h"
#include "services/AdPresenter.h"
#include "services/AdSettings.h"
#include "services/DisplayAdNetwork.h"
#include "services/VideoAdNetwork.h"
