#pragma once
// The phone's folders behind the engine's Paths seam. On Android the data root is the app's internal storage
// (private, kept across updates, removed with the app) and the assets are read from a copy under it.
// installAndroidPaths() is called once at start-up, before anything asks Paths for a folder; on Android it also
// copies the package's assets out on the first start of a version (AssetUnpack.h). On the desktop it does nothing
// and the XDG folders stay.
namespace glamora {

void installAndroidPaths();

}  // namespace glamora
