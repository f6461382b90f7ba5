/*
 * Guards the panel image with an exclusive bound chosen by model type and protocol generation:
 * reads at or past it give 0.
 */
#include "panel/panel.h"

#include <algorithm>

#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel_memory_access.h"
#include "panel/session_links.h"
#include "registry/app_context.h"

CPanel::CPanel() = default;

CPanel::~CPanel() = default;

std::uint32_t CPanel::GetImageBound() const {
    const bool newer_protocol = session_links::NewerProtocol();
    const bool newer_model = GetOpenModelType() >= 7;
    if (newer_model) return newer_protocol ? 0x3FFFE : 0x1FFFE;
    return newer_protocol ? 0x1FFFF : 0xFFFF;
}

std::uint8_t CPanel::ImageByte(std::uint32_t address) const {
    return address < GetImageBound() ? Image().Byte(address) : 0;
}

void CPanel::ClearImageBytes(std::uint32_t address, std::uint32_t count) {
    const std::uint32_t bound = GetImageBound();
    // The test comes first because the unsigned difference would wrap; 16 bytes from 0xFFF8 under
    // bound 0xFFFF clear 7.
    if (address < bound) Image().Fill(address, std::min(count, bound - address), 0);
}
