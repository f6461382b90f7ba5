/*
 * Sends a start command for one device's light when built and the matching stop command at most
 * once, with m_started tying the two together.
 */
#include "editing/device_indicator.h"

#include "panel/device_data.h"
#include "panel/devtype_device_indicator.h"
#include "panel/panel.h"
#include "protocol/enrollment_bridge.h"

DeviceIndicator::DeviceIndicator(CPanel& panel, int device_type, int device_index)
    : m_panel(panel), m_type(device_type), m_index(device_index) {
    // Negative values are turned away before the casts to 16 bits, where -1 would become 65535.
    if (device_type < 0 || device_index < 0 || device_type == DeviceType::Keyfob) return;
    if (!m_panel.IsDeviceEnrolled(static_cast<std::uint16_t>(device_type), static_cast<std::uint16_t>(device_index)))
        return;
    Submit(true);
    m_started = true;
}

void DeviceIndicator::Stop() {
    if (!m_started) return;
    // Cleared before the command goes out, so the destructor sends no second stop after an
    // explicit Stop.
    m_started = false;
    Submit(false);
}

void DeviceIndicator::Submit(bool start) {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    m_panel.GetCodeBytes(first, second);
    const auto type = static_cast<std::uint16_t>(m_type);
    const auto index = static_cast<std::uint16_t>(m_index);
    const auto sub_type = static_cast<std::uint8_t>(m_panel.GetDeviceData().GetSubType(type, index) & 0xFF);
    devtype_deviceIndicator command(start ? cmd_start_led_blinking : cmd_stop_led_blinking,
                                    static_cast<std::uint32_t>(m_type), sub_type, index, first, second, kNoTimeout);
    submit_command(command);
}
