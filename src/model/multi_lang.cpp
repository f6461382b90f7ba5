/*
 * Finds the user's language from the locale environment, loads a catalogue of translated texts for
 * the chosen language and answers lookups from it, with the caller's default standing in where no
 * translation exists. GetLanguageDllName records the language before LoadLanguageDll tries the
 * file, and a failed load sets it back to English, so the two belong together in that order.
 * m_texts and m_loaded change only in LoadLanguageDll; the lookups just read them. The menu
 * helpers are static and work on their arguments alone. ChooseStartupLanguage runs the whole
 * sequence from the stored setting.
 */
#include "model/multi_lang.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/service.h"
#include "platform/catalogue.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

// ISO 639-1 codes of the locale environment and their English names.
const char* languageName(std::string_view code) {
    static const struct {
        const char* code;
        const char* name;
    } kNames[] = {
        {"en", "English"},   {"he", "Hebrew"},     {"iw", "Hebrew"},     {"ar", "Arabic"},     {"tr", "Turkish"},
        {"el", "Greek"},     {"ru", "Russian"},    {"uk", "Ukrainian"},  {"bg", "Bulgarian"},  {"sr", "Serbian"},
        {"pl", "Polish"},    {"cs", "Czech"},      {"sk", "Slovak"},     {"hu", "Hungarian"},  {"sl", "Slovenian"},
        {"hr", "Croatian"},  {"ro", "Romanian"},   {"es", "Spanish"},    {"fr", "French"},     {"de", "German"},
        {"it", "Italian"},   {"pt", "Portuguese"}, {"nl", "Dutch"},      {"sv", "Swedish"},    {"da", "Danish"},
        {"nb", "Norwegian"}, {"no", "Norwegian"},  {"fi", "Finnish"},    {"zh", "Chinese"},    {"ja", "Japanese"},
        {"ko", "Korean"},    {"th", "Thai"},       {"vi", "Vietnamese"}, {"id", "Indonesian"}, {"fa", "Persian"},
    };
    // The match is exact, so the caller lowers the code first. A code outside the table, such as
    // "c" from the locale "C", gives null.
    for (const auto& entry : kNames)
        if (code == entry.code) return entry.name;
    return nullptr;
}

}  // namespace

CMultiLang::CMultiLang() = default;
CMultiLang::~CMultiLang() = default;

std::string CMultiLang::GetSystemLanguage() {
    const char* value = nullptr;
    // The first variable that is set and not empty wins, so an empty LC_ALL does not hide LANG.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(variable);
        if (value && *value) break;
    }
    std::string locale = value ? value : "";
    // Drops territory, encoding and modifier: "de_AT.UTF-8" leaves "de". Without a separator the
    // search gives npos and substr keeps the whole text.
    std::string code = platform::asciiLower(locale.substr(0, locale.find_first_of("_.@")));
    const char* name = languageName(code);
    if (!name) return "English";
    m_systemLanguage = name;
    return m_systemLanguage;
}

std::string CMultiLang::GetLanguageDllName(std::string language) {
    if (language.empty()) language = GetSystemLanguage();
    // Takes effect before any file is read; IsRightToLeft follows it at once.
    m_currentLanguage = language;
    return "UI_" + language + ".txt";
}

bool CMultiLang::LoadLanguageDll(std::string file_name) {
    if (m_loadCount < 10000) ++m_loadCount;
    if (file_name.empty()) file_name = GetLanguageDllName("");
    if (file_name.empty()) return false;
    // The old texts go before the new file is tried, so after a failed load the lookups give
    // defaults, not texts of the previous language.
    m_texts.clear();
    m_loaded = false;
    std::string error;
    std::optional<std::string> content;
    if (!platform::isPlainFileName(file_name)) {
        error = "not a plain file name";
    } else {
        // The catalogue name is matched ignoring case, as the file system
        // of the original did.
        auto found = platform::findEntryIgnoringCase(m_folder.empty() ? "." : m_folder, file_name);
        if (found)
            content = platform::readFile(*found, 16u << 20, &error);
        else
            error = std::strerror(ENOENT);
    }
    if (!content) {
        // Undoes the language set by GetLanguageDllName, so that it agrees with the default texts
        // now in use.
        m_currentLanguage = "English";
        platform::debugOutput(
            platform::format("The DLL %s isn't opened successfully; Error = %s\n", file_name.c_str(), error.c_str()));
        return false;
    }
    std::vector<platform::CatalogueProblem> problems;
    m_texts = platform::parseCatalogue(*content, &problems);
    for (const auto& problem : problems)
        platform::debugOutput(platform::format("%s:%d: %s\n", file_name.c_str(), problem.line, problem.what.c_str()));
    m_loaded = true;
    platform::debugOutput(platform::format("The DLL %s is opened successfully\n", file_name.c_str()));
    return true;
}

bool CMultiLang::LoadText(int text_id, std::string& text) const {
    if (!m_loaded) return false;
    auto it = m_texts.find(text_id);
    if (it == m_texts.end()) return false;
    text = platform::utf8Prefix(it->second, kMaxTextLength);
    return true;
}

bool CMultiLang::GetText(int text_id, std::string& text, std::string_view fallback) const {
    // LoadText leaves text alone when it fails. The default is taken whole; the length limit
    // applies to catalogue texts only.
    if (!LoadText(text_id, text)) text = std::string(fallback);
    return true;
}

std::string CMultiLang::GetText(int text_id, std::string_view fallback) const {
    std::string text;
    GetText(text_id, text, fallback);
    return text;
}

bool CMultiLang::IsRightToLeft() const {
    return platform::equalsIgnoringCase(m_currentLanguage, "Hebrew") ||
           platform::equalsIgnoringCase(m_currentLanguage, "Arabic");
}

// The tab stays at the front of accelerator, so joining the two parts again needs no separator.
void CMultiLang::SplitAtTab(std::string_view text, std::string& caption, std::string& accelerator) {
    std::size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
        caption = platform::trimRight(text);
        accelerator.clear();
        return;
    }
    caption = platform::trimRight(text.substr(0, tab));
    accelerator = std::string(text.substr(tab));
}

std::string CMultiLang::ComposeMenuItemText(std::string_view current, std::string_view translated) {
    std::string current_caption, current_accelerator, new_caption, new_accelerator;
    SplitAtTab(current, current_caption, current_accelerator);
    SplitAtTab(translated, new_caption, new_accelerator);
    auto ends_with_dots = [](const std::string& text) {
        return text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
    };
    // Current "Open...<tab>Ctrl+O" with translation "Öffnen<tab>Strg+O" gives
    // "Öffnen...<tab>Ctrl+O": the translation's own accelerator is dropped, and dots it already
    // has are not doubled.
    if (ends_with_dots(current_caption) && !ends_with_dots(new_caption)) new_caption += "...";
    return new_caption + current_accelerator;
}

int CMultiLang::GetAnsiCodePage() {
    std::string language = GetSystemLanguage();
    // Follows the system language, not the one chosen for the interface. Chinese gives 936
    // whatever the territory, since GetSystemLanguage has dropped it.
    for (const char* cjk : {"Chinese", "Japanese", "Korean"})
        if (language == cjk) return language == "Japanese" ? 932 : language == "Korean" ? 949 : 936;
    return platform::codePageForLanguage(language);
}

bool CMultiLang::IsCjkCodePage(int code_page) {
    return code_page == 932 || code_page == 936 || code_page == 949 || code_page == 950;
}

void ChooseStartupLanguage(CMultiLang& multi_lang) {
    std::string fallback = multi_lang.GetSystemLanguage();
    std::string language = theService().GetSetting("Settings", "Language", fallback);
    // Checked here because the value becomes part of a file name.
    if (!platform::isPlainFileName(language)) {
        platform::debugOutput("The stored language is not a plain name; English is used\n");
        return;
    }
    // The inner call runs first and sets the language. The result can be ignored because a failed
    // load has already gone back to English.
    if (language != "English") multi_lang.LoadLanguageDll(multi_lang.GetLanguageDllName(language));
}
