#pragma once
// Where the display network's banner goes and in which size. Smart banners take the full screen width; every
// other value shows a standard banner.
enum class BannerAdPos {
    Bottom = 0,
    BottomSmart = 1,
    BottomLeft = 2,
    BottomRight = 3,
    Center = 4,
    Top = 5,
    TopSmart = 6,
    TopLeft = 7,
    TopRight = 8,
};
