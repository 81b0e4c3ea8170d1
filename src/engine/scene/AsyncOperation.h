#pragma once
// The progress of a scene opened in the background: 0 when asked for, 0.3 once its layout is read, 0.6 once parsed,
// then rising with the elements built, 1 and done once the new scene has been built and has replaced the old one.
// An operation that could not load is done and failed (and the old scene stays).
namespace glamora {

class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool failed() const { return m_failed; }

private:
    friend class SceneManager;
    float m_progress = 0;
    bool m_done = false;
    bool m_failed = false;
};

}  // namespace glamora
