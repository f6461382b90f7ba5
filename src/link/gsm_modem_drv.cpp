/*
 * Builds AT command lines for a GSM modem, sends them through the communications window and waits
 * for answers through the panel of the current AppContext. CommandLine also checks the input: its
 * empty result tells SendCommand to send nothing and return 0. WaitCallActive dials without
 * waiting for "OK" and then reads the call reports itself until one settles the outcome.
 */
#include "link/gsm_modem_drv.h"

#include "link/com_dlg.h"
#include "panel/panel.h"
#include "registry/app_context.h"

namespace {

bool NeedsArgument(int command) { return command != GsmHangUp; }

}  // namespace

// Seconds, in the order of GsmCommand: echo has 2, hang-up 5, tones 10 and both dial commands 20.
CGSMModemDrv::CGSMModemDrv(CComDlg& com) : m_com(com), m_timeouts_s{2, 5, 10, 2, 2, 20, 20} {}

int CGSMModemDrv::DefaultTimeout(int command) const {
    return command >= 0 && command < kCommandCount ? m_timeouts_s[static_cast<std::size_t>(command)] : 0;
}

std::string CGSMModemDrv::CommandLine(int command, const std::string* argument, std::size_t* argument_at,
                                      std::size_t* argument_length) {
    if (command < 0 || command >= kCommandCount) return {};
    // Only a null argument is refused; an empty string still builds a line.
    if (NeedsArgument(command) && !argument) return {};
    std::string line = "AT";
    std::size_t at = 0;
    std::size_t length = 0;
    auto append_argument = [&](const std::string& text) {
        // The place is noted for masking: dialling "123" builds "ATD123" with offset 3 and length
        // 3.
        at = line.size();
        line += text;
        length = text.size();
    };
    switch (command) {
    case GsmEcho:
        line += "E";
        append_argument(*argument);
        break;
    case GsmHangUp: line += "H"; break;
    case GsmTones: {
        line += "+VTS=\"";
        std::string tones;
        // "123" becomes "1,2,3", so the length noted for masking is 5, commas included.
        for (std::size_t i = 0; i < argument->size(); ++i) {
            if (i > 0) tones += ',';
            tones += (*argument)[i];
        }
        append_argument(tones);
        line += "\"";
        break;
    }
    case GsmCallMonitor:
        line += "*ECAM=";
        append_argument(*argument);
        break;
    case GsmAutoAnswer:
        line += "S0=";
        append_argument(*argument);
        break;
    case GsmVoiceDial:
        line += "D";
        append_argument(*argument);
        line += ";";
        break;
    case GsmDataDial:
        line += "D";
        append_argument(*argument);
        break;
    default: return {};
    }
    line += "\r";
    if (argument_at) *argument_at = at;
    if (argument_length) *argument_length = length;
    return line;
}

int CGSMModemDrv::SendCommand(int command, const std::string* argument, int timeout_s, bool secret_argument) {
    std::size_t at = 0;
    std::size_t length = 0;
    const std::string line = CommandLine(command, argument, &at, &length);
    if (line.empty()) return 0;
    if (secret_argument)
        m_com.SendModemCommandHiding(line, at, length);
    else
        m_com.SendModemCommand(line);
    if (timeout_s == kNoWait) return 1;
    if (timeout_s < 0) timeout_s = DefaultTimeout(command);
    AppContext* context = AppContext::currentOrNull();
    // The line has already gone out here; 0 means that its answer could not be awaited.
    if (!context) return 0;
    std::string seen;
    return context->panel().WaitForModemAnswer(timeout_s * 1000, {"OK"}, seen) ? 1 : 0;
}

int CGSMModemDrv::WaitCallActive(int command, const std::string& number, int seconds) {
    if (number.empty()) return 0;
    if (!SendCommand(command, &number, kNoWait)) return 0;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return 0;
    // A limit of its own for every wait, also when the caller gives none.
    const int wait_ms = (seconds > 0 ? seconds : DefaultTimeout(command)) * 1000;
    std::string seen;
    for (;;) {
        if (!context->panel().WaitForModemAnswer(wait_ms, {"*ECAV:"}, seen)) return 0;
        // Looked for first, so an answer that still holds an earlier set-up report beside this one
        // counts as active.
        if (seen.find("*ECAV: 1,3,1") != std::string::npos) return 1;
        // The states 1,1,1 and 1,2,1 keep the loop waiting; a different report ends it with 0.
        if (seen.find("*ECAV: 1,1,1") == std::string::npos && seen.find("*ECAV: 1,2,1") == std::string::npos) return 0;
    }
}
