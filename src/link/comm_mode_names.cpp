#include "link/comm_mode_names.h"

#include "model/multi_lang.h"
#include "registry/app_context.h"

namespace comm_modes {

namespace {

struct ModeText {
    int textId;
    const char* english;
};

constexpr ModeText kModeTexts[] = {
    {32932, "Serial Port"},       {43268, "PSTN Direct"},          {43186, "PSTN Callback"},
    {43582, "Obsolete Not used"}, {43269, "GSM Digital Direct"},   {43582, "Obsolete Not used"},
    {43270, "GSM DTMF Callback"}, {43391, "GSM Digital Callback"}, {43189, "Server"},
    {43054, "Gateway"},
};

}  // namespace

bool GetModeName(int mode, std::string& name) {
    name.clear();
    if (mode < 0 || mode >= static_cast<int>(std::size(kModeTexts))) return false;
    const ModeText& text = kModeTexts[mode];
    name = theMultiLang().GetText(text.textId, text.english);
    return true;
}

int GetModeByName(const std::string& name) {
    std::string candidate;
    for (int mode = 0; GetModeName(mode, candidate); ++mode)
        if (candidate == name) return mode;
    return -1;
}

}  // namespace comm_modes
