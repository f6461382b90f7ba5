#pragma once
// The engine's host in the program: the application's open document and
// instance tag, the value conversion and the program's clock.

#include "unattended/adm_host.h"

class FieldConversion;
class ProgramClock;
class CTarvApp;

class AdmHostOverService : public AdmHost {
public:
    AdmHostOverService(const FieldConversion& fields, const ProgramClock& clock, const CTarvApp& app)
        : m_fields(fields), m_clock(clock), m_app(app) {}

    CTarvDoc* Document() override;
    std::string ConvertFieldValue(const std::string& value, int field_type, std::uint32_t field_kind,
                                  int digit_count) const override;
    std::string ConvertColumnValue(const std::string& value, const CTblHeading& column,
                                   const CTarvModel* model) const override;
    int MinuteOfDay() const override;
    std::string InstanceTag() const override;

private:
    const FieldConversion& m_fields;
    const ProgramClock& m_clock;
    const CTarvApp& m_app;
};
