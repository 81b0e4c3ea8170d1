#pragma once
// The "My looks" gallery, reached from the main menu: the result screen's captures, newest first, in a scrolling
// grid of thumbnails with the star effects behind. Tapping one shows it large with the date it was taken; from there
// it can be deleted after a confirmation (its file goes). A capture that remembers its match shows the event, the
// score and win or loss there, and offers "Wear again": the outfit is put on when she next plays that event. An empty
// gallery says how to fill it. Captures are outside input: one that cannot be read or decoded shows a placeholder. The
// grid shows each capture's thumbnail file (Captures::thumbnailFile), so opening the gallery never decodes the large
// pictures; a capture without one (taken before they were kept) or with a damaged one shows the capture itself scaled
// down, and gets its thumbnail made, one a frame. At most kMaxShown are shown, so the screen keeps within its texture
// budget; the pictures' textures go with the screen (or with the large view when it closes).
#include <cstddef>
#include <optional>
#include <vector>

#include "gallery/Captures.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"

class MyLooks : public glamora::Behaviour {
    GLAMORA_COMPONENT(MyLooks)
public:
    // ---- layout fields ----
    glamora::ScrollView* scroll_Looks = nullptr;
    glamora::Element* Grid = nullptr;  // the scroll view's content: one LookThumb per capture, "Look_0" the newest
    glamora::Text* txt_Count = nullptr;
    glamora::Element* Empty = nullptr;   // how to fill the gallery
    glamora::Element* Viewer = nullptr;  // one capture large
    glamora::Image* img_Look = nullptr;
    glamora::Element* LookBroken = nullptr;  // the viewer's placeholder for a capture that does not show
    glamora::Text* txt_Date = nullptr;
    glamora::Element* ConfirmDelete = nullptr;
    // What the large view's capture remembers of its match ("Party · 120 to 80 · won"), and its outfit to wear
    // again when she next plays that event (shown only for a capture that remembers one).
    glamora::Text* txt_LookMatch = nullptr;
    glamora::Element* BtnWearAgain = nullptr;
    glamora::Text* txt_WearAgainNote = nullptr;

    // ---- operations (buttons) ----
    void Click_Home();
    void Click_Look();  // a thumbnail: the current selection says which
    void Click_CloseLook();
    void Click_Delete();  // asks first
    void Click_ConfirmDelete();
    void Click_KeepLook();
    void Click_WearAgain();

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr const char* kThumbPrefab = "LookThumb";
    static constexpr int kColumns = 3;
    static constexpr std::size_t kMaxShown = 60;
    static constexpr glamora::Vec2 kCellSize{290, 540};
    static constexpr glamora::Vec2 kCellGap{25, 30};
    // Pixels a picture decodes to at most: a thumbnail fills its cell's picture, the large view its frame.
    static constexpr glamora::Vec2 kThumbPixels = Captures::kThumbnailPixels;
    static constexpr glamora::Vec2 kLargePixels{900, 1600};

    // The captures in the grid, newest first, and which one the large view shows (none: npos).
    const std::vector<Capture>& shown() const { return m_captures; }
    std::size_t openLook() const { return m_open; }

    void describe(glamora::Reflection& r) override;
    // Lists the captures and fills the grid.
    void start() override;
    // Puts the placeholder over any picture that turned out not to decode (a thumbnail that does not decode gives
    // way to its capture); makes one missing thumbnail.
    void update(float dt) override;
    double nextChangeIn() const override { return m_needThumbnail.empty() ? kNoChange : 0; }

private:
    struct Cell {
        glamora::Element* element;
        glamora::Image* picture;
        glamora::Element* broken;
        bool fromThumbnail;  // shows the thumbnail file, not the capture itself
    };
    // A cell's picture: the capture's thumbnail, or (with a log line) the capture when it has none that reads.
    glamora::SpriteRef gridPicture(const Capture& capture, bool& fromThumbnail);
    void fill();
    void closeLook();
    void showMatch(std::optional<CaptureLook> look);
    static void showBroken(glamora::Image& picture, glamora::Element& broken);

    std::vector<Capture> m_captures;
    std::vector<Cell> m_cells;
    std::size_t m_open = npos;
    std::vector<std::filesystem::path> m_needThumbnail;  // captures whose thumbnail is yet to be made
    std::optional<CaptureLook> m_openLook;
};
