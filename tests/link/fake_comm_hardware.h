/*
 * Simulates a computer's serial ports and modems, so that code which asks about hardware gets
 * fixed answers. The port count and modem list passed at construction are all the state there is,
 * and lookups by name walk that list in order. FakeCommOptions combines a context's own services
 * and settings with a factory that builds a new default machine on each call.
 */
#pragma once
// A machine with a known number of serial ports and known modems.

#include <map>
#include <string>
#include <vector>

#include "link/opts_comm.h"
#include "link/opts_comm_hardware.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "registry/app_context.h"

class FakeCommHardware : public CommHardware {
public:
    struct Modem {
        std::string name;
        int port = 0;
        std::string initString;
    };

    explicit FakeCommHardware(int ports = 6, std::vector<Modem> modems = {{"Alpha 56K", 3, "ATS7=60S30=0<cr>"},
                                                                          {"Beta GSM", 5, "AT<cr>"},
                                                                          {"Gamma USB", 0, "AT&F<cr>"}})
        : m_ports(ports), m_modems(std::move(modems)) {}

    int ComPortCount() override { return m_ports; }
    std::vector<std::string> ModemNames() override {
        std::vector<std::string> names;
        for (const Modem& modem : m_modems) names.push_back(modem.name);
        return names;
    }
    // A result of 0 has two sources: a listed modem without a port, like "Gamma USB", and a name
    // that is not in the list.
    int ModemPortNumber(const std::string& name) override {
        for (const Modem& modem : m_modems)
            if (modem.name == name) return modem.port;
        return 0;
    }
    // An unknown name still gets a usable string, the plain "AT<cr>", which is also what "Beta
    // GSM" returns.
    std::string ModemInitString(const std::string& name) override {
        for (const Modem& modem : m_modems)
            if (modem.name == name) return modem.initString;
        return "AT<cr>";
    }

private:
    int m_ports;
    std::vector<Modem> m_modems;
};

// The Communications page's services of a context, on a fake machine.
inline CommOptionsServices FakeCommOptions(AppContext& context) {
    return CommOptionsServices{context.services(),
                               context.service(),
                               context.app().m_models,
                               context.app().m_strHomeDir,
                               [] { return std::make_unique<FakeCommHardware>(); },
                               context.app().m_nInstance};
}
