#pragma once
// The seam between the engine and a platform. The SDL front end implements it for a window (and for headless
// screenshots); the headless backend implements it with no window, recording what played. The engine and the game
// never see SDL.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/DrawList.h"

namespace glamora {

// ---- input ---------------------------------------------------------------------------------------------------

// The keys that edit a focused text field, besides typing, Backspace and Enter.
enum class EditKey : std::uint8_t { Left, Right, Home, End, Delete, SelectAll };

struct InputEvent {
    enum class Kind : std::uint8_t {
        PointerDown,  // mouse button or finger down; position in canvas units
        PointerMove,
        PointerUp,
        Scroll,       // mouse wheel or touchpad at position (pressed or not), by scroll
        TextInput,    // text typed while text input is active (UTF-8 in text)
        Backspace,    // delete one character in the focused field
        Submit,       // Enter in the focused field
        Edit,         // an editing key in the focused field (editKey; extend: Shift held)
        Back,         // Esc, or the phone's back key
        Shortcut,     // a key with Ctrl held, named in text as "Ctrl+Z" or "Ctrl+Shift+Z"
        Quit,         // window closed, Ctrl+Q
        Hidden,       // the player cannot see or reach the game: hidden, minimised, in the background, unfocused
        Shown,        // back in front of the player
        Redraw,       // the window lost its pixels (uncovered, resized): the next frame is drawn whatever it holds
    };
    Kind kind = Kind::PointerMove;
    Vec2 position;
    int pointerId = 0;
    std::string text;
    EditKey editKey = EditKey::Left;
    bool extend = false;
    // Scroll: how far the turn moves what lies under the pointer, in canvas units, as a drag that far would:
    // +y down the screen (the wheel rolled away from the player shows what lies above), +x to the right.
    Vec2 scroll{};
};

// ---- rendering -----------------------------------------------------------------------------------------------

// A picture made ready for a renderer away from the main thread (decoded pixels, or whatever the renderer keeps
// until it uploads). The base keeps the PNG bytes, for renderers that do all their work in loadTexture.
class PreparedTexture {
public:
    explicit PreparedTexture(std::vector<std::uint8_t> png = {}) : png(std::move(png)) {}
    virtual ~PreparedTexture() = default;
    std::vector<std::uint8_t> png;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Makes a texture from encoded PNG bytes; 0 on failure (the reason goes to the log).
    virtual TextureId loadTexture(std::span<const std::uint8_t> png, std::string_view debugName) = 0;
    // The slow half of loadTexture (decoding), safe on any thread and beside the main thread's drawing: it touches
    // nothing of the renderer's. nullptr on failure (the reason goes to the log).
    virtual std::unique_ptr<PreparedTexture> prepareTexture(std::vector<std::uint8_t> png,
                                                            std::string_view debugName) {
        (void)debugName;
        return std::make_unique<PreparedTexture>(std::move(png));
    }
    // As prepareTexture, scaled to exactly size (px) on the way: a big picture shown small (a capture's thumbnail)
    // then holds only the pixels it shows. Renderers without pixels of their own keep the whole picture.
    virtual std::unique_ptr<PreparedTexture> prepareScaledTexture(std::vector<std::uint8_t> png, Vec2 size,
                                                                  std::string_view debugName) {
        (void)size;
        return prepareTexture(std::move(png), debugName);
    }
    // Called on a thread that prepared textures as it ends: lets go of what the decoder kept for that thread.
    virtual void endPreparingThread() {}
    // The other half, on the main thread: the texture of a prepared picture; 0 on failure. The caller still owns
    // the prepared picture (a large one is best let go of away from the main thread).
    virtual TextureId uploadTexture(PreparedTexture& prepared, std::string_view debugName) {
        return loadTexture(prepared.png, debugName);
    }
    virtual void unloadTexture(TextureId id) = 0;
    // Draws one frame and presents it (a window) or keeps it (headless, for capture).
    virtual void render(const DrawList& list) = 0;
    // Makes the pictures of the list's texts ahead of the frame that draws them (a screen about to be shown),
    // stopping once about budgetMs of work is done; true when every text the list draws is ready.
    virtual bool prepareTexts(const DrawList& list, double budgetMs) {
        (void)list;
        (void)budgetMs;
        return true;
    }
    // Writes the last rendered frame as a PNG; false on failure.
    virtual bool capture(const std::string& path) = 0;
    // Pixel size of the text as it would be drawn (for layout that needs it); (0, 0) where no text engine exists.
    virtual Vec2 measureText(std::string_view text, const TextStyle& style, float wrapWidth) = 0;
};

// ---- audio ---------------------------------------------------------------------------------------------------

using ClipId = std::uint32_t;    // 0 = none
using SourceId = std::uint32_t;  // 0 = none

class Audio {
public:
    virtual ~Audio() = default;
    // Decodes a clip from WAV/OGG bytes; 0 on failure.
    virtual ClipId loadClip(std::span<const std::uint8_t> bytes, std::string_view name) = 0;
    virtual void unloadClip(ClipId clip) = 0;
    // One-shot effect at a volume 0..1; overlaps whatever is playing.
    virtual void playOneShot(ClipId clip, float volume) = 0;
    // Sources: the music player and per-element audio sources.
    virtual SourceId createSource() = 0;
    virtual void destroySource(SourceId source) = 0;
    virtual void setClip(SourceId source, ClipId clip) = 0;
    virtual void setLoop(SourceId source, bool loop) = 0;
    virtual void setVolume(SourceId source, float volume) = 0;
    virtual void play(SourceId source) = 0;  // from the beginning of its clip
    virtual void pause(SourceId source) = 0;
    virtual void resume(SourceId source) = 0;
    virtual void stop(SourceId source) = 0;
    virtual bool isPlaying(SourceId source) const = 0;
    // Everything sounding (sources and one-shots) holds where it is while the game is hidden; resumeAll goes on
    // from there with exactly what pauseAll held (a source paused by the game before stays paused).
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

// ---- the platform as a whole ---------------------------------------------------------------------------------

class Backend {
public:
    virtual ~Backend() = default;
    virtual Renderer& renderer() = 0;
    virtual Audio& audio() = 0;
    // Appends the input events that arrived since the last call.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Sleeps until an event arrives or the seconds have passed, leaving the event for pollEvents. Backends with no
    // events of their own to wait for return at once.
    virtual void waitEvents(double seconds) { (void)seconds; }
    // Ends a waitEvents under way; safe from any thread.
    virtual void wake() {}
    // Text input for the focused input field (raises the keyboard on a phone).
    virtual void startTextInput(RectF fieldRect) = 0;
    virtual void stopTextInput() = 0;
    // Opens an address in the user's browser; false when that cannot be done here.
    virtual bool openUrl(const std::string& url) = 0;
    // Puts text on the system clipboard, for the player to paste elsewhere; false when there is none here.
    virtual bool copyText(const std::string& /*text*/) { return false; }
};

}  // namespace glamora
