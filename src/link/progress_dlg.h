#pragma once
// The transfer progress window as a controller: a caption, two texts, a
// bar of steps and a Cancel that stops the running operation through the
// panel session's flags (and, on newer panels, the enrollment library's
// stop command). Its Qt view shows this state and forwards Cancel.

#include <cstdint>
#include <string>

#include "panel/transfer_progress.h"
#include "platform/signal.h"

class CPanel;
class CTarvApp;
class Texts;

namespace platform {
class Loop;
}

class CProgressDlg : public TransferProgress {
public:
    static constexpr int kAnimationFrames = 6;

    // The panel session whose transfer it shows and stops; the application
    // for the login class, the status icon and the busy mask.
    CProgressDlg(platform::Loop& loop, CPanel& panel, CTarvApp& app, const Texts& texts);

    // The window is made (start-up); before that callers do without it.
    void Create() { m_created = true; }
    bool HasWindow() const override { return m_created; }

    int Start(const std::string& caption, const std::string& head, const std::string& step_text, int count) override;
    void Step(int n) override;
    void RestartBar() override;
    void SetOperationCode(int code) override { m_operationCode = code; }
    // Ends the display; runs the Cancel handling, as every caller's end does.
    void Close() override;
    // Raises the cancel flags of the running transfer.
    void RequestAbort();
    // The Cancel button.
    void OnCancel();

    // What the view shows.
    bool IsVisible() const override { return m_visible; }
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetHeadText() const { return m_headText; }
    const std::string& GetStepText() const { return m_stepText; }
    int GetPosition() const { return m_position; }
    int GetUpperBound() const { return m_upperBound; }
    bool IsCancelEnabled() const { return m_cancelEnabled; }
    int GetAnimationFrame() const { return m_animationFrame; }  // -1: no icon
    int GetOperationCode() const { return m_operationCode; }
    int GetBitsPerSecond() const { return m_bitsPerSecond; }
    // Emitted after every change of what the view shows.
    platform::Signal<> changed;

private:
    void RaiseTransferFlags();
    void Changed() { changed.notify(); }

    platform::Loop& m_loop;
    CPanel& m_panel;
    CTarvApp& m_app;
    const Texts& m_texts;
    bool m_created = false;
    bool m_visible = false;
    std::string m_caption;
    std::string m_headText;
    std::string m_stepText;
    int m_position = 0;
    int m_upperBound = 0;
    bool m_cancelEnabled = true;
    int m_animationFrame = -1;
    int m_nextAnimationFrame = 0;
    int m_operationCode = 0;
    int m_bitsPerSecond = 0;
    int m_stepByteCount = 0;
    std::int64_t m_startClock_ms = 0;
};
