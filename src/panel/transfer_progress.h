#pragma once
// The transfer progress window as the panel session and the enrollment
// bridge drive it: a caption, two texts and a bar of steps. The progress
// window (CProgressDlg) is the one; the application object points at it
// (theApp().theProgressDlg).

#include <string>

class TransferProgress {
public:
    // A step of this value takes Cancel away (any other step gives it back).
    static constexpr int kNotCancellable = -100;
    // Operation codes whose Cancel stops a device query.
    static constexpr int kRssiOperation = 40;
    static constexpr int kStatusOperation = 47;

    virtual ~TransferProgress() = default;

    // The window was made (start-up); before that callers do without it.
    virtual bool HasWindow() const = 0;
    // Shown: from a start until it is closed.
    virtual bool IsVisible() const = 0;
    virtual int Start(const std::string& caption, const std::string& head, const std::string& step_text, int count) = 0;
    virtual void Step(int n) = 0;
    virtual void RestartBar() = 0;
    virtual void SetOperationCode(int code) = 0;
    // Ends the display; runs the Cancel handling, as every caller's end does.
    virtual void Close() = 0;
};
