/*
 * Gives the model its profile settings, plain or protected, its message boxes and its colour
 * palette. Settings and boxes go through the current AppContext, looked up anew on each call, so
 * outside a running program reads give their fallback, writes fail and boxes are skipped. A failed
 * write leads to a writability check, which can itself raise a box. Messages shown by id are
 * classified by their opening word, which picks the icon, while silent mode answers for the
 * operator without showing anything.
 */
#include "model/service.h"

#include <unistd.h>

#include <fstream>

#include "build_version.h"
#include "model/builtin_strings.h"
#include "model/multi_lang.h"
#include "model/tarv_app.h"
#include "platform/debug_output.h"
#include "platform/loop.h"
#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// A COLORREF holds blue, green and red from the high byte down, so 0x0000FF is red and 0x00D7FF is
// gold.
constexpr COLORREF kDefaultPalette[CService::kPaletteSize] = {
    0xFFFFDC, 0xB4B4B4, 0x000000, 0xFFFFC0, 0xFFFFFF, 0xFFFFDC, 0x000000, 0x0000FF, 0x00E000, 0x0000FF,
    0x00FFFF, 0x00D7FF, 0x2A2AA5, 0x13458B, 0x0B86B8, 0xF020A0, 0xDB7093, 0xE22B8A, 0xD30094, 0xEE82EE,
    0x9314FF, 0x008CFF, 0x7A96E9, 0xDC969B, 0x9B96DC, 0x557D73, 0x7D7355, 0xB96455, 0x28C828,
};

// The severity test of one word: the text must be longer than the larger of
// the bound and the word, and begin with the English word or the
// (translated) word, ignoring case.
bool beginsWithSeverityWord(const std::string& lower, std::size_t bound, std::string_view english,
                            const std::string& word) {
    // The text must say more than the bare word: "error" with its 5 characters fails the bound of
    // 5, "error 12" passes.
    std::size_t length = platform::utf8Length(lower);
    if (length <= std::max(bound, platform::utf8Length(word))) return false;
    if (lower.compare(0, english.size(), english) == 0) return true;
    // An empty translation is left out, since every text begins with an empty word.
    return !word.empty() && platform::startsWithIgnoringCase(lower, word);
}

// The running program's profile; none outside a program.
platform::SettingsStore* RunningProfile() {
    // The result is null when there is no context, so each caller tests it before use.
    AppContext* context = AppContext::currentOrNull();
    return context ? context->app().GetProfile() : nullptr;
}

}  // namespace

CService::CService() : m_scrambleRandom(std::random_device{}()) {
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), m_palette.begin());
    BuildCodeAlphabets();
    // The one reading of the system clock; from here the program's clock
    // moves with the loop.
    m_wallClockBase = std::time(nullptr);
    // Taken right beside the wall time so that both bases mark the same moment; without a context
    // it keeps its initial value.
    if (AppContext* context = AppContext::currentOrNull()) m_loopClockBase = context->loop().now();
}

CService::~CService() = default;

std::string CService::GetSetting(std::string_view section, std::string_view entry, std::string_view fallback) const {
    const platform::SettingsStore* profile = RunningProfile();
    if (!profile) return std::string(fallback);
    return profile->read(section, entry, fallback);
}

// Unlike GetSetting, this lets a caller tell a missing entry from one that happens to hold the
// fallback text. Having no profile also counts as missing.
std::optional<std::string> CService::FindSetting(std::string_view section, std::string_view entry) const {
    const platform::SettingsStore* profile = RunningProfile();
    if (!profile) return std::nullopt;
    return profile->read(section, entry);
}

bool CService::WriteSetting(std::string_view section, std::string_view entry, std::string_view value) {
    platform::SettingsStore* profile = RunningProfile();
    if (!profile) return false;
    // Only a failed write pays for the writability check, which finds the reason and tells the
    // operator.
    if (profile->write(section, entry, value)) return true;
    CheckProfileWritable(true);
    return false;
}

bool CService::CheckProfileWritable(bool report) {
    platform::SettingsStore* profile = RunningProfile();
    if (!profile) return false;
    std::string reason;
    if (profile->checkWritable(&reason)) return true;
    platform::debugOutput("The settings cannot be written: " + reason + "\n");
    if (report && !m_profileFailureReported) {
        // Set before the box opens, so that a further failure while it is showing does not open a
        // second one. Later failures still reach the debug output.
        m_profileFailureReported = true;
        ShowMessageById(kProfileNotWritableTextId, {reason});
    }
    return false;
}

std::string CService::GetProtectedSetting(std::string_view section, std::string_view entry,
                                          std::string_view fallback) const {
    AppContext* context = AppContext::currentOrNull();
    const platform::SettingsStore* profile = context ? context->app().GetProfile() : nullptr;
    // A profile can only come from a context, so past this test the context is known to exist as
    // well.
    if (!profile) return std::string(fallback);
    auto stored = profile->read(section, entry);
    if (!stored) return std::string(fallback);
    auto plain = context->secrets().unprotect(*stored);
    // A value that no longer opens (another user's key) reads as missing.
    return plain ? *plain : std::string(fallback);
}

bool CService::WriteProtectedSetting(std::string_view section, std::string_view entry, std::string_view value) {
    AppContext* context = AppContext::currentOrNull();
    if (!context || !context->app().GetProfile()) return false;
    // The value is sealed before the profile is touched, so a failure here leaves the stored entry
    // as it was. The two failures are reported differently: a sealed value that could not be
    // written points to the profile, an unsealed one to the secret store.
    auto sealed = context->secrets().protect(value);
    if (sealed && context->app().GetProfile()->write(section, entry, *sealed)) return true;
    if (sealed) {
        CheckProfileWritable(true);
    } else {
        // Never stored in the clear instead, and never passed over in
        // silence: the old value stays, and the operator is told.
        ShowMessageById(kSecretNotStoredTextId, {std::string(entry)});
    }
    return false;
}

void CService::GetTableListKey(int kind, std::string& section, std::string* entry) {
    if (kind == 2) {
        section = "Settings";
        if (entry) *entry = "TableTransferMap";
        return;
    }
    // Any kind other than 0 and 2 ends up with the periodic list. The entry name may be left out
    // by passing null.
    section = kind == 0 ? "Advance\\Server\\On First Time" : "Advance\\Server\\Periodic";
    if (entry) *entry = "Tables List";
}

void CService::ReadWorkingHours(std::string_view section, WorkingHours& hours) const {
    // Both times are minutes after midnight, as WriteWorkingHours stores them; a missing entry
    // counts as 0.
    hours.start = static_cast<int>(platform::parseLeadingInt(GetSetting(section, "StartOfWorkingTime", "0")));
    hours.end = static_cast<int>(platform::parseLeadingInt(GetSetting(section, "EndOfWorkingTime", "0")));
    // 480 to 1020 (08:00 to 17:00) gives 1, a span within one day; 1320 to 360 (22:00 to 06:00)
    // gives 0, a span across midnight. Equal times give 2, which is also the result when neither
    // entry is stored.
    hours.spanKind = hours.start == hours.end ? 2 : (hours.end > hours.start ? 1 : 0);
}

void CService::WriteWorkingHours(std::time_t start, std::time_t end, std::string_view section) {
    // Only the local time of day is kept and the date and seconds are dropped: 08:30 on any day
    // becomes 510.
    auto minutes = [](std::time_t t) {
        std::tm local{};
        if (!localtime_r(&t, &local)) return 0;  // not representable: midnight
        return local.tm_hour * 60 + local.tm_min;
    };
    WriteSetting(section, "StartOfWorkingTime", std::to_string(minutes(start)));
    WriteSetting(section, "EndOfWorkingTime", std::to_string(minutes(end)));
}

std::string CService::GetComputerNameText() {
    // The zeroed buffer and the size less one keep a final zero in place, because gethostname need
    // not terminate a name it had to cut.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "UNKNOWN";
    std::string text(name);
    // "desk7.office" becomes "desk7"; without a dot, find gives npos and the whole name stays.
    text = text.substr(0, text.find('.'));  // the host's own name, not its domain
    return text.substr(0, 15);
}

std::string CService::GetProductVersion() { return TARV_PRODUCT_VERSION; }

bool CService::FileExists(const std::string& path) {
    // Existence is judged by opening for reading, so a file this process may not read is reported
    // as absent.
    std::ifstream in(path);
    bool exists = in.is_open();
    platform::debugOutput(path + "\n");
    platform::debugOutput(platform::format(
        exists ? "CService::FileExists -- File '%s' is exist\n" : "CService::FileExists -- File '%s' isn't exist\n",
        path.c_str()));
    return exists;
}

bool CService::ShowHelpContents() {
    if (AppContext* context = AppContext::currentOrNull()) context->app().WinHelp(0, 3);
    return true;
}

void CService::LoadSeverityTexts() {
    // The words are fetched once, on the first classified message, and serve for as long as the
    // loaded flag stays set. The English texts are the fallbacks handed to GetText.
    const CMultiLang& texts = theMultiLang();
    m_errorWord = texts.GetText(33048, "error");
    m_applicationErrorWord = texts.GetText(33049, "application error");
    m_warningWord = texts.GetText(33050, "warning");
    m_noteWord = texts.GetText(33051, "note");
    m_applicationErrorLine = texts.GetText(33052, "If the problem reappears, please contact the software vendor");
    m_severityTextsLoaded = true;
}

CService::ClassifiedMessage CService::ClassifyMessage(const std::string& text) {
    if (!m_severityTextsLoaded) LoadSeverityTexts();
    ClassifiedMessage result;
    result.shownText = text;
    // A question mark anywhere in the text turns the box into a question with a Cancel button.
    // "Warning: overwrite?" thus gets both buttons and the warning icon.
    result.style = text.find('?') != std::string::npos ? platform::mb::OkCancel : platform::mb::Ok;
    const std::string lower = platform::asciiLower(text);
    // The first matching word fixes the severity, but the icon bits of every match are combined.
    // The order of the tests below therefore matters when translated words share a beginning.
    auto mark = [&](MessageSeverity severity, unsigned bits) {
        if (result.severity == MessageSeverity::None) result.severity = severity;
        result.style |= bits;
    };
    if (beginsWithSeverityWord(lower, 5, "error", m_errorWord)) mark(MessageSeverity::Error, platform::mb::IconError);
    // The English phrase is 17 characters long and does not begin with "error", so the test before
    // this one does not claim it.
    if (beginsWithSeverityWord(lower, 17, "application error", m_applicationErrorWord)) {
        mark(MessageSeverity::ApplicationError, platform::mb::IconError);
        result.shownText = text + "\n\n" + m_applicationErrorLine;
    }
    if (beginsWithSeverityWord(lower, 7, "warning", m_warningWord))
        mark(MessageSeverity::Warning, platform::mb::IconWarning);
    if (beginsWithSeverityWord(lower, 5, "note", m_noteWord))
        mark(MessageSeverity::Note, platform::mb::IconInformation);
    return result;
}

int CService::ShowMessageById(int text_id) { return ShowClassifiedMessage(MessageText(text_id), text_id); }

int CService::ShowMessageById(int text_id, std::initializer_list<std::string> values) {
    // Placeholders are filled before the text is classified, so the inserted values count too: a
    // question mark in one of them adds the Cancel button.
    return ShowClassifiedMessage(FillPlaceholders(MessageText(text_id), values), text_id);
}

int CService::ShowClassifiedMessage(const std::string& text, int text_id) {
    // In silent mode even a question is answered with OK, so callers go on as if the operator had
    // agreed.
    if (m_silentMode) return platform::mb::IdOk;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return platform::mb::IdOk;
    ClassifiedMessage message = ClassifyMessage(text);
    unsigned style = message.style;
    if (theMultiLang().IsRightToLeft()) style |= platform::mb::RightAligned | platform::mb::RightToLeftReading;
    platform::MessageRequest request;
    request.text = message.shownText;
    request.caption = context->app().GetAppTitle() + platform::format(" [%d]", text_id);
    request.style = style;
    return context->presenter().showMessage(request);
}

int CService::ShowMessage(const std::string& text, int style) {
    // -1 stands for no style given and has every bit set, so it must be ruled out before bit 0x4,
    // the Yes/No buttons, is tested.
    if (m_silentMode) return style != -1 && (style & 0x4) ? platform::mb::IdYes : platform::mb::IdOk;
    AppContext* context = AppContext::currentOrNull();
    if (!context) return platform::mb::IdOk;
    unsigned bits = style == -1 ? 0u : static_cast<unsigned>(style);
    if (theMultiLang().IsRightToLeft()) bits |= platform::mb::RightAligned | platform::mb::RightToLeftReading;
    platform::MessageRequest request;
    request.text = text;
    request.caption = context->app().GetAppTitle();
    request.style = bits;
    return context->presenter().showMessage(request);
}

bool CService::EnableMessageBoxes(bool enable) {
    // The former state is returned so that a caller can silence the boxes for a while and then
    // pass the result back in to restore it.
    const bool were_enabled = !m_silentMode;
    m_silentMode = !enable;
    return were_enabled;
}

COLORREF CService::GetPaletteColor(int index) const {
    // An index out of range gives 0, which is black and cannot be told from a black entry.
    return index >= 0 && index < kPaletteSize ? m_palette[static_cast<std::size_t>(index)] : 0;
}

void CService::SetPaletteColor(int index, COLORREF color) {
    // An index out of range changes nothing and is not reported.
    if (index >= 0 && index < kPaletteSize) m_palette[static_cast<std::size_t>(index)] = color;
}
