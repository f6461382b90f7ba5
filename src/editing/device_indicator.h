#pragma once
// A device's light blinking while a window about it is open (newer
// panels): started at construction when the device is enrolled and is no
// keyfob, stopped when this ends, whatever the type. The commands go to the
// enrollment library and are not awaited.

#include <cstdint>

class CPanel;

class DeviceIndicator {
public:
    static constexpr std::uint64_t kNoTimeout = 0xFFFFFFFF;

    DeviceIndicator(CPanel& panel, int device_type, int device_index);
    ~DeviceIndicator() { Stop(); }
    DeviceIndicator(const DeviceIndicator&) = delete;
    DeviceIndicator& operator=(const DeviceIndicator&) = delete;

    bool Started() const { return m_started; }
    // Stops a started light once; later calls do nothing.
    void Stop();

private:
    void Submit(bool start);

    CPanel& m_panel;
    int m_type;
    int m_index;
    bool m_started = false;
};
