#pragma once
// A temperature read during the walk test (data code 61), shown in the
// zones table in half degrees.

#include "protocol/update_gui_field.h"

class CSetTemperature : public CUpdateGuiField {
public:
    CSetTemperature(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    int Update() override;

    // The panel's raw reading as degrees: (raw - 81) / 2, with one decimal.
    static std::string FormatDegrees(int raw);
};
