#pragma once
// The local video network: two placements, "video" (closable after 2 s) and "rewardedVideo" (closable at once),
// each reloading itself after every show; an ad finishes after 5 s of showing and is skipped when closed earlier. Every
// callback comes from advance() or from the call that caused it, on the caller's thread; time is virtual, passed to
// advance().
#include <map>
#include <optional>
#include <string>

#include "services/AdPresenter.h"
#include "services/AdSettings.h"

namespace glamora {

class VideoAdNetwork {
public:
    static constexpr const char* kVideo = "video";
    static constexpr const char* kRewardedVideo = "rewardedVideo";

    enum class FinishResult { Failed, Skipped, Finished };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onReady(const std::string& placement) = 0;
        virtual void onStart(const std::string& placement) = 0;
        virtual void onError(const std::string& message) = 0;
        virtual void onFinish(const std::string& placement, FinishResult result) = 0;
    };

    explicit VideoAdNetwork(AdPresenter* presenter = nullptr);

    void setSettings(AdSettings settings) { m_settings = std::move(settings); }
    const AdSettings& settings() const { return m_settings; }
    void setPresenter(AdPresenter* presenter) { m_presenter = presenter; }
    void setListener(Listener* listener) { m_listener = listener; }
    // Starts loading both placements.
    void initialize(const std::string& gameId);
    bool isInitialized() const { return m_initialized; }
    const std::string& gameId() const { return m_gameId; }

    void advance(float dt);
    // Seconds until the next load answers; 0 while an ad is shown; a very large number when nothing is pending.
    double nextChangeIn() const;

    bool isReady(const std::string& placement) const;
    // Shows the placement ("video" when none is named); false when it is not ready or another ad shows.
    bool show(const std::string& placement = kVideo);

    // From the presenter: the player closed the card (refused for "video" in its first 2 s). Either placement
    // finishes once it has shown 5 s and is skipped when closed earlier.
    bool closeAd();
    bool isShowingAd() const { return m_showing.has_value(); }

private:
    struct Placement {
        std::optional<float> answerIn;
        bool ready = false;
    };
    struct Showing {
        std::string placement;
        float seconds = 0.0f;
    };

    void load(Placement& placement);
    void finish(FinishResult result);

    AdPresenter* m_presenter;
    Listener* m_listener = nullptr;
    AdSettings m_settings;
    std::string m_gameId;
    bool m_initialized = false;
    std::map<std::string, Placement> m_placements;
    std::optional<Showing> m_showing;
    std::size_t m_promotionIndex = 0;
};

}  // namespace glamora
