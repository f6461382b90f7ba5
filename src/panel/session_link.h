#pragma once
// The communications window as the panel session and the message layer use
// it: sending and logging frames, the working mode, the poll timer, hanging
// up, and the state the session shares with the link (the connection state,
// the tick counter of silent seconds, the modem's last answer). The
// communications window (CComDlg) is the one; the application object
// points at it (theApp().theComDlg).

#include <cstdint>
#include <string>
#include <vector>

class SessionLink {
public:
    virtual ~SessionLink() = default;

    // The window exists (its session tick runs).
    virtual bool HasWindow() const = 0;
    // Writes a frame to the open link, logs it and clears the tick counter;
    // 0 for an empty frame.
    virtual int SendBytes(const std::vector<std::uint8_t>& frame) = 0;
    virtual void HangUp() = 0;
    // The communication mode of the channel (the fallback when unset).
    virtual int GetWorkingMode(const std::string& fallback) = 0;
    // A new baud rate for the serial port (-1: the mode's own).
    virtual void ChangeBaudRate(int baud) = 0;
    // The device poll timer.
    virtual void StartKeepAliveTimer(int period_ms) = 0;
    virtual void StopKeepAliveTimer() = 0;
    // The messages log.
    virtual void AddLogLine(const std::string& text) = 0;
    virtual void LogFrame(const std::vector<std::uint8_t>& frame, int direction) = 0;
    // A good frame while a port is probed for a panel (state 5).
    virtual void OnAutoDetectFrame(const std::vector<std::uint8_t>& frame) = 0;

    int connectionState = 0;  // ConnectionState
    int tickCount = 0;        // seconds without a frame
    std::string lastModemAnswer;
};
