#include "unattended/periodic_call_schedule.h"

#include <utility>

PeriodicCallSchedule::PeriodicCallSchedule(Clock clock, RandomSource random)
    : m_clock(std::move(clock)), m_random(std::move(random)) {}

PeriodicCallSchedule::RandomSource PeriodicCallSchedule::ClockSeededRandom() {
    return [] { return std::uint32_t{0}; };
}

void PeriodicCallSchedule::ResetDailySlots(int, int) {}

PeriodicCallSchedule::SlotTime PeriodicCallSchedule::PickCallSlot() { return {}; }

bool PeriodicCallSchedule::IsSlotTaken(int slot) const {
    return slot >= 0 && slot < kSlots && m_slots[static_cast<std::size_t>(slot)];
}

int PeriodicCallSchedule::SlotOfMinutes(int) { return 0; }

NextPeriodicCall PeriodicCallSchedule::PlanNextCall(PanelGeneration, const PeriodicCallSettings&) { return {}; }

PanelGeneration PeriodicCallSchedule::GenerationOfTypeKey(int) { return PanelGeneration::New; }

int PeriodicCallSchedule::DaysOfOldCode(int) { return 0; }

std::uint8_t PeriodicCallSchedule::OldCodeToWrite(int) { return 0; }

int PeriodicCallSchedule::ClampNewIntervalDays(long long) { return 0; }

int PeriodicCallSchedule::FirstCallDays(int, int, int) { return 0; }

LocalDateTime PeriodicCallSchedule::NextCallTime(const LocalDateTime& today, int, int, int) { return today; }

std::string PeriodicCallSchedule::NextCallText(const LocalDateTime&) { return {}; }

std::optional<LocalDateTime> PeriodicCallSchedule::ParseNextCallText(std::string_view) { return std::nullopt; }

PanelMemoryWrite PeriodicCallSchedule::MemoryWrite(PanelGeneration, int, int, int, int) { return {}; }

int PeriodicCallSchedule::SettingNumber(std::string_view) { return 0; }
