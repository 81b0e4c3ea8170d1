/*
 * Shows the captures as a grid, opens one large, deletes it or stores its outfit for the next
 * match. fill rebuilds m_captures and m_cells from the folder; cell i shows capture i, and m_open
 * is an index into the same list. gridPicture picks the file a cell's pixels come from and queues
 * captures that need a thumbnail, and update works that queue off while replacing pictures that
 * failed to decode. Click_Look sets m_open and, through showMatch, m_openLook, which the delete
 * and wear-again buttons then act on.
 */
#include "gallery/MyLooks.h"

#include <map>
#include <string>

#include "dressup/Outfit.h"
#include "dressup/WardrobeTools.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text.h"
#include "sound/SoundManager.h"
#include "state/EventTable.h"
#include "state/Prefs.h"

// The strings are the names the layout uses, so renaming one means changing the layout too. The
// fields start as null and are used unchecked from start on, so they have to be bound before it
// runs.
void MyLooks::describe(glamora::Reflection& r) {
    r.field("scroll_Looks", &MyLooks::scroll_Looks);
    r.field("Grid", &MyLooks::Grid);
    r.field("txt_Count", &MyLooks::txt_Count);
    r.field("Empty", &MyLooks::Empty);
    r.field("Viewer", &MyLooks::Viewer);
    r.field("img_Look", &MyLooks::img_Look);
    r.field("LookBroken", &MyLooks::LookBroken);
    r.field("txt_Date", &MyLooks::txt_Date);
    r.field("ConfirmDelete", &MyLooks::ConfirmDelete);
    r.field("txt_LookMatch", &MyLooks::txt_LookMatch);
    r.field("BtnWearAgain", &MyLooks::BtnWearAgain);
    r.field("txt_WearAgainNote", &MyLooks::txt_WearAgainNote);
    r.operation("Click_Home", &MyLooks::Click_Home);
    r.operation("Click_Look", &MyLooks::Click_Look);
    r.operation("Click_CloseLook", &MyLooks::Click_CloseLook);
    r.operation("Click_Delete", &MyLooks::Click_Delete);
    r.operation("Click_ConfirmDelete", &MyLooks::Click_ConfirmDelete);
    r.operation("Click_KeepLook", &MyLooks::Click_KeepLook);
    r.operation("Click_WearAgain", &MyLooks::Click_WearAgain);
}

void MyLooks::start() {
    Viewer->setActive(false);
    ConfirmDelete->setActive(false);
    fill();
}

void MyLooks::update(float) {
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        Cell& cell = m_cells[i];
        // An active placeholder marks a cell as settled, so a broken picture is handled and logged
        // once, not each frame.
        if (cell.broken->activeSelf() || !cell.picture->sprite().failed()) continue;
        if (cell.fromThumbnail) {
            glamora::Log::warning("MyLooks: the thumbnail of " + m_captures[i].file.string() +
                                  " does not decode; showing the capture and making it again");
            // Clearing the flag makes the fallback run once: a failed thumbnail gives way to the
            // capture, and if that fails too, a later pass goes straight to the placeholder.
            cell.fromThumbnail = false;
            m_needThumbnail.push_back(m_captures[i].file);
            cell.picture->setSprite(
                glamora::Engine::get().sprites().loadPicture(m_captures[i].file.string(), kThumbPixels));
            // An empty reference means the capture could not be loaded at all, so the placeholder
            // comes at once.
            if (cell.picture->sprite()) continue;
        }
        showBroken(*cell.picture, *cell.broken);
    }
    // One a frame: a gallery of old captures opens at once, and their thumbnails follow.
    if (!m_needThumbnail.empty()) {
        Captures::writeThumbnail(m_needThumbnail.front());  // the newest first: the top of the grid
        // Taken off whether or not the write worked, so a file that cannot be written is not tried
        // again each frame and nextChangeIn can go back to no change.
        m_needThumbnail.erase(m_needThumbnail.begin());
    }
    if (Viewer->activeSelf() && !LookBroken->activeSelf() && img_Look->sprite().failed())
        showBroken(*img_Look, *LookBroken);
}

// Swaps the picture for its placeholder. The picture's element stays hidden afterwards, so whoever
// reuses the image, as Click_Look does, must activate it again.
void MyLooks::showBroken(glamora::Image& picture, glamora::Element& broken) {
    picture.setSprite({});
    picture.element().setActive(false);
    broken.setActive(true);
}

// ---- the grid ----

void MyLooks::fill() {
    // Pictures still wanted are kept, so a deletion does not decode the others again.
    std::map<std::filesystem::path, std::pair<glamora::SpriteRef, bool>> kept;
    // Has to run before m_captures is replaced, while cells and captures still match by index. The
    // key is the path because indices shift: once capture 2 is deleted, the old capture 3 becomes
    // number 2.
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        kept[m_captures[i].file] = {m_cells[i].picture->sprite(), m_cells[i].fromThumbnail};
        // Out of sight and out of the way of the new cells' names until it goes at the end of the frame.
        m_cells[i].element->setName("Deleted");
        m_cells[i].element->setActive(false);
        m_cells[i].element->destroy();
    }
    m_cells.clear();
    m_needThumbnail.clear();

    std::vector<Capture> all = Captures::list();
    // Taken before the list is cut, for the count text: with 75 captures the grid gets 60 and the
    // text says 60 of 75. The list is newest first, so the cut drops the oldest.
    const std::size_t total = all.size();
    if (all.size() > kMaxShown) all.resize(kMaxShown);
    m_captures = std::move(all);

    Empty->setActive(m_captures.empty());
    scroll_Looks->element().setActive(!m_captures.empty());
    if (total == 0)
        txt_Count->setText("");
    else if (total > m_captures.size())
        txt_Count->setText(
            glamora::format(glamora::tr("Your {shown} newest of {total} looks"),
                            {{"shown", glamora::messages::number(static_cast<long long>(m_captures.size()))},
                             {"total", glamora::messages::number(static_cast<long long>(total))}}));
    else
        txt_Count->setText(glamora::format(glamora::trn("{n} look", "{n} looks", total),
                                           {{"n", glamora::messages::number(static_cast<long long>(total))}}));

    for (std::size_t i = 0; i < m_captures.size(); ++i) {
        glamora::Element* element = glamora::Engine::get().scenes().loader().instantiate(kThumbPrefab, *Grid);
        // Leaves fewer cells than captures, but those made still match by index, which is why
        // loops over the cells stop at m_cells.size().
        if (!element) return;  // logged by the loader
        element->setName("Look_" + std::to_string(i));
        const int column = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
        element->setAnchorMin({0.5f, 1});
        element->setAnchorMax({0.5f, 1});
        element->setPivot({0.5f, 1});
        element->setSizeDelta(kCellSize);
        // Measured from the grid's top centre, with y going down as negative. Columns sit at x
        // -315, 0 and 315; entry 4 is column 1, row 1, so it lands at (0, -600).
        element->setAnchoredPosition({(column - (kColumns - 1) / 2.0f) * (kCellSize.x + kCellGap.x),
                                      -(kCellGap.y + row * (kCellSize.y + kCellGap.y))});
        Cell cell{element, element->find("Picture")->getComponent<glamora::Image>(), element->find("Broken"), false};
        element->find("Date")->getComponent<glamora::Text>()->setText(Captures::shortDateText(m_captures[i].ticks));
        auto reuse = kept.find(m_captures[i].file);
        glamora::SpriteRef picture;
        // A cell that showed the placeholder kept an empty sprite, so its capture is loaded
        // afresh. The flag travels with the sprite, so update can still fall back from a reused
        // thumbnail.
        if (reuse != kept.end() && reuse->second.first) {
            picture = reuse->second.first;
            cell.fromThumbnail = reuse->second.second;
        } else {
            picture = gridPicture(m_captures[i], cell.fromThumbnail);
        }
        cell.broken->setActive(false);
        cell.picture->setSprite(picture);
        if (!picture) showBroken(*cell.picture, *cell.broken);
        m_cells.push_back(cell);
    }
    // Rounds up, so a part-filled last row counts: 7 captures give (7 + 2) / 3 = 3 rows and a
    // height of 30 + 3 * 570 = 1740.
    const int rows = static_cast<int>((m_captures.size() + kColumns - 1) / kColumns);
    // The scroll view brings a grid that shrank back inside its limits.
    Grid->setSizeDelta({Grid->sizeDelta().x, kCellGap.y + rows * (kCellSize.y + kCellGap.y)});
}

glamora::SpriteRef MyLooks::gridPicture(const Capture& capture, bool& fromThumbnail) {
    auto& sprites = glamora::Engine::get().sprites();
    const std::filesystem::path thumbnail = Captures::thumbnailFile(capture.file);
    std::error_code error;
    fromThumbnail = false;
    if (std::filesystem::exists(thumbnail, error)) {
        // Named as its capture: the grid shows the capture, whichever file its pixels come from.
        if (glamora::SpriteRef picture =
                sprites.loadPicture(thumbnail.string(), kThumbPixels, capture.file.filename().string())) {
            fromThumbnail = true;
            return picture;
        }
        glamora::Log::warning("MyLooks: the thumbnail of " + capture.file.string() +
                              " is damaged; showing the capture and making it again");
    } else {
        glamora::Log::info("MyLooks: " + capture.file.string() + " has no thumbnail yet; showing the capture");
    }
    // Reached both for a missing and for a damaged thumbnail. fill asks newest first, so the queue
    // is in that order too.
    m_needThumbnail.push_back(capture.file);
    return sprites.loadPicture(capture.file.string(), kThumbPixels);
}

void MyLooks::Click_Home() {
    SoundManager::playClick();
    glamora::Engine::get().scenes().openInBackground("MainScene");
}

// ---- one look, large ----

void MyLooks::Click_Look() {
    // All thumbnails share this operation, so the selected element tells which was pressed; if it
    // is no cell of the grid, nothing happens.
    glamora::Element* pressed = glamora::Input::currentSelection();
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].element != pressed) continue;
        SoundManager::playClick();
        m_open = i;
        glamora::SpriteRef picture =
            glamora::Engine::get().sprites().loadPicture(m_captures[i].file.string(), kLargePixels);
        // An earlier look that did not decode may have left the image hidden and the placeholder
        // showing, so both are reset before this picture is judged.
        img_Look->element().setActive(true);
        img_Look->setSprite(picture);
        LookBroken->setActive(false);
        if (!picture) showBroken(*img_Look, *LookBroken);
        txt_Date->setText(Captures::dateText(m_captures[i].ticks));
        showMatch(Captures::readLook(m_captures[i].file));
        Viewer->setActive(true);
        return;
    }
}

// Takes its own copy because it may empty the outfit. A damaged outfit costs just the wear-again
// button, while the match is still shown; an event that eventOfScene does not know drops the whole
// look.
void MyLooks::showMatch(std::optional<CaptureLook> look) {
    const EventFacts* event = look ? eventOfScene(look->event) : nullptr;
    std::string error;
    if (look && look->outfit.size() && !Outfit::parse(look->outfit, error)) {
        glamora::Log::warning("MyLooks: the outfit of the capture is damaged (" + error + "); it cannot be worn again");
        look->outfit.clear();
    }
    m_openLook = event ? look : std::nullopt;
    // m_openLook has a value only when event was found, so event can be dereferenced in this
    // branch.
    txt_LookMatch->setText(m_openLook ? std::string(event->name) + " · " + std::to_string(look->score) + " to " +
                                            std::to_string(look->opponentScore) + " · " + (look->won ? "won" : "lost")
                                      : "");
    BtnWearAgain->setActive(m_openLook && !m_openLook->outfit.empty());
    txt_WearAgainNote->element().setActive(false);
}

void MyLooks::Click_WearAgain() {
    if (!m_openLook || m_openLook->outfit.empty()) return;
    SoundManager::playClick();
    // The event comes first, then a space, then the outfit as recorded: "MakeupScene_Party frock_2
    // hair_1".
    Prefs::setString(WardrobeTools::kWearNextKey, m_openLook->event + " " + m_openLook->outfit);
    const EventFacts* event = eventOfScene(m_openLook->event);
    txt_WearAgainNote->setText(
        event ? glamora::format(glamora::tr("She wears it when you next play {event}."),
                                {{"event", glamora::tr(event->name)}})
              : glamora::N_("She wears it when you next play it."));
    txt_WearAgainNote->element().setActive(true);
}

void MyLooks::Click_CloseLook() {
    SoundManager::playClick();
    closeLook();
}

void MyLooks::closeLook() {
    // The large picture's texture goes with its last reference.
    img_Look->setSprite({});
    Viewer->setActive(false);
    ConfirmDelete->setActive(false);
    // With npos no capture counts as open, and Click_ConfirmDelete turns back at its range check.
    m_open = npos;
}

void MyLooks::Click_Delete() {
    SoundManager::playClick();
    ConfirmDelete->setActive(true);
}

void MyLooks::Click_KeepLook() {
    SoundManager::playClick();
    ConfirmDelete->setActive(false);
}

void MyLooks::Click_ConfirmDelete() {
    SoundManager::playClick();
    if (m_open >= m_captures.size()) return;
    // Listed again whether the file went or not (that is logged): the grid shows what is in the folder.
    Captures::remove(m_captures[m_open]);
    // Closed before the refill, because m_open points into the old list and would name another
    // capture in the new one.
    closeLook();
    fill();
}
