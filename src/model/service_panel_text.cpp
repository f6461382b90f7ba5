// The panels' character sets: the plain display set, and the national
// letters that Spanish and Turkish panels keep as small codes.

#include "model/multi_lang.h"
#include "model/service.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

// One row of a letter table. In the two main tables the code is the small number a panel keeps; in
// the fold tables it is the character that stands in for the letter.
struct LetterCode {
    std::uint32_t letter;
    std::uint32_t code;
};

// Spanish (code page 1252) and Turkish (1254) letters, as code points.
constexpr LetterCode kSpanish[] = {{0xF3, 1}, {0xF1, 2}, {0xE1, 3}, {0xE9, 4}, {0xED, 5}, {0xFA, 6}, {0xD1, 7}};
// Folding goes one way: Á is sent as 'A', and since PanelCodeToSpanish searches only kSpanish, it
// reads back as a plain A.
constexpr LetterCode kSpanishCapitals[] = {{0xC1, 'A'}, {0xC9, 'E'}, {0xCD, 'I'}, {0xD3, 'O'}, {0xDA, 'U'}};
// Code 0 is a real letter here, so a lookup has to report success apart from the code.
constexpr LetterCode kTurkish[] = {{0xC7, 0}, {0xE7, 1}, {0x11E, 2}, {0x11F, 3},
                                   {0xD6, 4}, {0xDC, 5}, {0x15E, 6}, {0x15F, 7}};
// The second value is again a code point, not a panel code: ToPanelText turns ö into Ö, which
// TurkishToPanelChar then maps to 4.
constexpr LetterCode kTurkishSmall[] = {{0xF6, 0xD6}, {0xFC, 0xDC}};  // no small ö and ü on the panel

// Leaves code untouched on a miss, so callers go by the result and not by a zero code.
template <std::size_t N>
bool FindLetter(const LetterCode (&table)[N], std::uint32_t letter, std::uint32_t& code) {
    for (const auto& entry : table)
        if (entry.letter == letter) {
            code = entry.code;
            return true;
        }
    return false;
}

template <std::size_t N>
bool FindCode(const LetterCode (&table)[N], std::uint32_t code, std::uint32_t& letter) {
    for (const auto& entry : table)
        if (entry.code == code) {
            letter = entry.letter;
            return true;
        }
    return false;
}

bool InPlainSet(std::uint32_t c) {
    return (c >= 0x20 && c <= 0x23) || (c >= 0x25 && c <= 0x3A) || (c >= 0x3C && c <= 0x3E) ||
           (c >= 0x41 && c <= 0x5A) || c == 0x5E || (c >= 0x61 && c <= 0x7A);
}

std::string LanguageSetting(const CService& service) {
    return service.GetSetting("Settings", "Language", theMultiLang().GetSystemLanguage());
}

}  // namespace

// Takes a snapshot: from here on RunLanguage ignores later changes of the setting, so character
// set and language-derived code page stay the same for the run.
void CService::FixRunLanguage() { m_runLanguage = LanguageSetting(*this); }

std::string CService::RunLanguage() const { return m_runLanguage ? *m_runLanguage : LanguageSetting(*this); }

PanelCharset CService::GetPanelCharset() const {
    const std::string language = RunLanguage();
    if (platform::equalsIgnoringCase(language, "Spanish")) return PanelCharset::Spanish;
    if (platform::equalsIgnoringCase(language, "Turkish")) return PanelCharset::Turkish;
    return PanelCharset::Plain;
}

// A supported code page in the settings wins; otherwise the run language decides.
int CService::GetLegacyCodePage() const {
    const long chosen = platform::parseLeadingInt(GetSetting("Settings", "LegacyCodePage", ""));
    if (platform::isSupportedCodePage(static_cast<int>(chosen))) return static_cast<int>(chosen);
    return platform::codePageForLanguage(RunLanguage());
}

// The result is still UTF-8 with letters, not panel codes; ToPanelChar makes those. In Spanish "Ñ"
// stays, "Á" becomes "A", and a character the panel cannot show becomes '*'.
std::string CService::ToPanelText(const std::string& text) const {
    const PanelCharset charset = GetPanelCharset();
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::uint32_t c = platform::utf8Next(text, pos);
        std::uint32_t mapped = '*';
        std::uint32_t code = 0;
        if (InPlainSet(c)) {
            mapped = c;
        } else if (charset == PanelCharset::Spanish) {
            // On a main-table hit the code only proves that the panel has the letter, so the
            // letter itself is kept; on a fold-table hit the code is the replacement.
            if (FindLetter(kSpanish, c, code))
                mapped = c;
            else if (FindLetter(kSpanishCapitals, c, code))
                mapped = code;
        } else if (charset == PanelCharset::Turkish) {
            if (FindLetter(kTurkish, c, code))
                mapped = c;
            else if (FindLetter(kTurkishSmall, c, code))
                mapped = code;
        }
        platform::utf8Append(out, mapped);
    }
    return out;
}

std::uint32_t CService::SpanishToPanelChar(std::uint32_t ch) {
    std::uint32_t code = 0;
    if (FindLetter(kSpanish, ch, code) || FindLetter(kSpanishCapitals, ch, code)) return code;
    return ch;
}

std::uint32_t CService::TurkishToPanelChar(std::uint32_t ch) {
    std::uint32_t code = 0;
    return FindLetter(kTurkish, ch, code) ? code : ch;
}

std::uint32_t CService::PanelCodeToSpanish(std::uint32_t code) {
    std::uint32_t letter = 0;
    return FindCode(kSpanish, code, letter) ? letter : code;
}

std::uint32_t CService::PanelCodeToTurkish(std::uint32_t code) {
    std::uint32_t letter = 0;
    return FindCode(kTurkish, code, letter) ? letter : code;
}

// National letters are mapped first because their code points lie above 0x7F: Spanish ñ (0xF1)
// becomes 2 and leaves by the short way below. Anything still at 0x80 or above must encode to
// exactly one byte, or it becomes '?'.
std::uint8_t CService::ToPanelChar(std::uint32_t ch, PanelCharset charset, int code_page) {
    if (charset == PanelCharset::Spanish) ch = SpanishToPanelChar(ch);
    if (charset == PanelCharset::Turkish) ch = TurkishToPanelChar(ch);
    if (ch < 0x80) return static_cast<std::uint8_t>(ch);
    std::string utf8;
    platform::utf8Append(utf8, ch);
    const std::string encoded = platform::encodeCodePage(utf8, code_page);
    return encoded.size() == 1 ? static_cast<std::uint8_t>(encoded[0]) : static_cast<std::uint8_t>('?');
}

std::uint32_t CService::FromPanelCharCode(std::uint8_t code, PanelCharset charset, int code_page) {
    // Spanish codes start at 1, so 0 passes through as 0, while in Turkish 0 is Ç.
    if (charset == PanelCharset::Spanish && code >= 1 && code <= 7) return PanelCodeToSpanish(code);
    if (charset == PanelCharset::Turkish && code <= 7) return PanelCodeToTurkish(code);
    if (code < 0x80) return code;
    const std::string decoded = platform::decodeCodePage(std::string(1, static_cast<char>(code)), code_page);
    std::size_t pos = 0;
    return platform::utf8Next(decoded, pos);
}

std::uint8_t CService::ToPanelChar(std::uint32_t ch) const {
    return ToPanelChar(ch, GetPanelCharset(), GetLegacyCodePage());
}

std::uint32_t CService::FromPanelCharCode(std::uint8_t code) const {
    return FromPanelCharCode(code, GetPanelCharset(), GetLegacyCodePage());
}
