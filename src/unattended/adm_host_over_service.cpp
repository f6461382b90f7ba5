/*
 * Passes what the engine asks on to the application, the field conversion and the program clock it
 * was built with, and keeps no state of its own.
 */
#include "unattended/adm_host_over_service.h"

#include <ctime>

#include "model/field_conversion.h"
#include "model/field_kind_table.h"
#include "model/program_clock.h"
#include "model/tarv_app.h"

CTarvDoc* AdmHostOverService::Document() { return m_app.GetDocument(); }

std::string AdmHostOverService::ConvertFieldValue(const std::string& value, int field_type, std::uint32_t field_kind,
                                                  int digit_count) const {
    return m_fields.ConvertFieldValue(value, field_type, field_kind, digit_count);
}

std::string AdmHostOverService::ConvertColumnValue(const std::string& value, const CTblHeading& column,
                                                  const CTarvModel* model) const {
    return m_fields.ConvertFieldValue(value, ColumnKindOf(column, model));
}

int AdmHostOverService::MinuteOfDay() const {
    const std::time_t now = m_clock.Now();
    std::tm local{};
    // A time that cannot be broken down reads as minute 0, midnight.
    if (!localtime_r(&now, &local)) return 0;
    // Runs from 0 to 1439: 22:30 gives 22 * 60 + 30 = 1350.
    return local.tm_hour * 60 + local.tm_min;
}

std::string AdmHostOverService::InstanceTag() const { return m_app.GetInstanceTag(); }
