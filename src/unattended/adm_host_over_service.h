#pragma once
// The engine's host in the program: the service's open document, its
// value conversion and wall clock, and the application's instance tag.

#include "unattended/adm_host.h"

class CService;
class CTarvApp;

class AdmHostOverService : public AdmHost {
public:
    AdmHostOverService(CService& service, const CTarvApp& app) : m_service(service), m_app(app) {}

    CTarvDoc* Document() override;
    std::string ConvertFieldValue(const std::string& value, int field_type, std::uint32_t field_kind,
                                  int digit_count) const override;
    std::string ConvertColumnValue(const std::string& value, const CTblHeading& column,
                                   const CTarvModel* model) const override;
    int MinuteOfDay() const override;
    std::string InstanceTag() const override;

private:
    CService& m_service;
    const CTarvApp& m_app;
};
