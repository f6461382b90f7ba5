#pragma once
// The shared utility object: the application profile, message boxes by text
// id with severity and silent mode, working hours and small system services.
// Exactly one lives in each application context (theService()).

#include <array>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/field_conversion.h"
#include "model/palette.h"
#include "model/panel_text_encoding.h"
#include "model/profile_settings.h"
#include "model/program_clock.h"
#include "model/user_messages.h"
#include "model/working_hours.h"
#include "platform/presenter.h"
#include "registry/app_context.h"

enum class MessageSeverity { None, Error, ApplicationError, Warning, Note };

using COLORREF = std::uint32_t;  // 0x00BBGGRR

class CTarvDoc;
class CTblHeading;
struct ColumnKind;
enum class FieldKindId : std::uint8_t;

// A date and a time of day; the date texts use the first three fields.
struct DateTimeFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The character set of the panels' displays, chosen by the language setting.
enum class PanelCharset { Plain, Spanish, Turkish };

class CService : public UserMessages,
                 public ProfileSettings,
                 public PaletteSettings,
                 public FieldConversion,
                 public WorkingHoursSettings,
                 public ProgramClock,
                 public PanelTextEncoding {
public:
    static constexpr int kPaletteSize = 29;
    static constexpr int kOperatorKeyLength = 32;
    using OperatorKey = std::array<std::uint8_t, kOperatorKeyLength>;

    CService();
    ~CService() override;

    // Application profile. Before the profile is open reads give the
    // default and writes fail.
    std::string GetSetting(std::string_view section, std::string_view entry, std::string_view fallback) const override;
    bool WriteSetting(std::string_view section, std::string_view entry, std::string_view value) override;
    std::optional<std::string> FindSetting(std::string_view section, std::string_view entry) const override;
    // Credentials kept protected in the profile; a plain stored value is still read.
    std::string GetProtectedSetting(std::string_view section, std::string_view entry, std::string_view fallback) const override;
    bool WriteProtectedSetting(std::string_view section, std::string_view entry, std::string_view value) override;
    // A profile that cannot be written is told to the operator once a run:
    // by start-up when it finds so, else by the first write that fails.
    // True when the profile is open and writable; with report, an
    // unwritable one is told (unless told already).
    bool CheckProfileWritable(bool report);
    static constexpr int kProfileNotWritableTextId = 49100;
    // A value that must be stored protected, when this user's key cannot be had.
    static constexpr int kSecretNotStoredTextId = 49103;
    static void GetTableListKey(int kind, std::string& section, std::string* entry = nullptr);

    void ReadWorkingHours(std::string_view section, WorkingHours& hours) const override;
    void WriteWorkingHours(std::time_t start, std::time_t end, std::string_view section) override;

    static std::string GetComputerNameText();
    static std::string GetProductVersion();
    static bool FileExists(const std::string& path);
    bool ShowHelpContents() override;

    // Message boxes (buttons answered: 1 OK, 2 Cancel, 6 Yes, 7 No).
    int ShowMessageById(int text_id) override;
    // The same with the text's placeholders filled in (FillPlaceholders).
    int ShowMessageById(int text_id, std::initializer_list<std::string> values) override;
    int ShowClassifiedMessage(const std::string& text, int text_id);
    int ShowMessage(const std::string& text, int style) override;
    int ShowPlainMessage(const std::string& text) { return ShowMessage(text, 0); }
    // Returns whether boxes were on before (for the caller to restore).
    bool EnableMessageBoxes(bool enable) override;
    bool AreMessageBoxesEnabled() const override { return !m_silentMode; }
    void WalkMessages() {}
    // How a text is shown: the severity its first word gives, the style
    // bits (buttons and icon) and the text with any appended line.
    struct ClassifiedMessage {
        MessageSeverity severity = MessageSeverity::None;
        unsigned style = 0;
        std::string shownText;
    };
    ClassifiedMessage ClassifyMessage(const std::string& text);

    // Grid colours.
    COLORREF GetPaletteColor(int index) const override;
    void SetPaletteColor(int index, COLORREF color) override;

    // The open site and what the others read of it.
    CTarvDoc* GetDocument() const;
    // Names (translated) and ids of the open site's tables in tree order,
    // hidden tables and tables without panel memory left out. Returns the
    // document's table count.
    int ListSiteTables(std::vector<std::string>& names, std::vector<std::uint8_t>& ids) const;
    std::string GetAccountNumber() const;
    // The same of a given site document (empty without one).
    static std::string AccountNumberOf(const CTarvDoc* document);

    // Field kinds and value conversion: the stored form of a typed value,
    // or empty text when it is not valid for the column.
    std::string ConvertFieldValue(const std::string& value, int field_type, std::uint32_t field_kind,
                                  int digit_count) const override;
    // The same for a column's kind (a digit count of 0: the column's own),
    // and for a kind by name, for values that are not a column's.
    std::string ConvertFieldValue(const std::string& value, const ColumnKind& column,
                                  int digit_count = 0) const override;
    std::string ConvertFieldValue(const std::string& value, FieldKindId kind, int digit_count = 0) const override;
    static int GetFieldDigitCount(std::uint32_t field_kind);
    static int GetFieldTextWidth(const CTblHeading* column);
    static bool IsDecimalDigit(std::string_view text);
    static bool IsHexDigit(std::string_view text);
    static bool IsHexText(std::string_view text);
    static int HexTextToInt(std::string_view text);
    static void PackHexDigits(const std::string& text, std::vector<std::uint8_t>& bytes);
    static std::string ReverseHexBytes(const std::string& text);
    static bool NormalizeIpAddress(std::string& text);
    static std::string ConvertIpText(const std::string& text, bool to_stored);
    // A five-digit decimal field holds at most this number.
    static constexpr long kDecimal5Largest = 65355;
    static std::string ConvertDecimal5(const std::string& text, bool to_stored);
    static void ParseDateTime(const std::string& date, bool day_first, const std::string& time, bool is24,
                              DateTimeFields& out);
    static std::string GetFileNameFromPath(const std::string& path);

    // Dates and times.
    static std::string FormatDate(const DateTimeFields& value, bool day_first);
    std::string FormatDateLocal(const DateTimeFields& value) const { return FormatDate(value, Is24HourClock()); }
    static std::string FormatTime(const DateTimeFields& value, bool is24);
    static std::string FormatTimeWithSeconds(const DateTimeFields& value, bool is24);
    std::string GetTodayText(bool day_first) const;
    std::string GetNowText(bool is24) const;
    bool Is24HourClock() const override;
    std::string GetTimePickerFormat() const override { return Is24HourClock() ? "HH:mm" : "h:mm tt"; }
    static int CompareDateTime(const DateTimeFields& a, const DateTimeFields& b);
    // The local time of a moment, seconds since 1970.
    static DateTimeFields LocalFields(std::time_t moment);
    // The clock of the program: seconds since 1970, advancing with the
    // context's loop, so tests run it on virtual time.
    std::time_t Now() const override;
    void SetWallClock(std::time_t now);

    // The panel character set. Texts are UTF-8; a panel byte holds a
    // character of the legacy code page, or a national letter's code.
    PanelCharset GetPanelCharset() const;
    std::string ToPanelText(const std::string& text) const override;
    std::uint8_t ToPanelChar(std::uint32_t ch) const override;
    std::uint32_t FromPanelCharCode(std::uint8_t code) const;
    static std::uint8_t ToPanelChar(std::uint32_t ch, PanelCharset charset, int code_page);
    static std::uint32_t FromPanelCharCode(std::uint8_t code, PanelCharset charset, int code_page);
    static std::uint32_t SpanishToPanelChar(std::uint32_t ch);
    static std::uint32_t TurkishToPanelChar(std::uint32_t ch);
    static std::uint32_t PanelCodeToSpanish(std::uint32_t code);
    static std::uint32_t PanelCodeToTurkish(std::uint32_t code);
    // The Windows code page of the legacy files and panel texts: setting
    // "Settings" / "LegacyCodePage" when it names a supported page, else the
    // page of the language setting.
    int GetLegacyCodePage() const override;
    // Start-up fixes the language of the run: a language chosen later in
    // the options takes effect at the next start, so the open site's texts
    // keep the code page they were read in (and the panel's letters their
    // charset). Until fixed, the setting is read each time.
    void FixRunLanguage();

    // The code-cell scrambler of the site file.
    char ScrambleCodeChar(char c);
    char DescrambleCodeChar(char c) const;

    // A message text by id: the catalogue's, else the program's own.
    static std::string MessageText(int text_id);
    // Replaces the placeholders (%s, %d, %u) of a text, in order, by the
    // values; a translated text cannot make this read past its values.
    static std::string FillPlaceholders(const std::string& pattern, std::initializer_list<std::string> values);

    // The operator store's cipher key, set up at start-up.
    void SetOperatorStoreKey(const OperatorKey& key) { m_operatorKey = key; }
    const OperatorKey& GetOperatorStoreKey() const { return m_operatorKey; }
    int GetOperatorStoreKeyLength() const { return m_operatorKeyLength; }

private:
    void LoadSeverityTexts();
    // The language fixed for the run, else the setting as it stands.
    std::string RunLanguage() const;
    void BuildCodeAlphabets();

    static constexpr int kAlphabetSize = 16;
    std::array<std::array<char, kAlphabetSize>, 5> m_codeAlphabets{};  // plain, then substitutes 1 to 4
    std::minstd_rand m_scrambleRandom;
    std::time_t m_wallClockBase = 0;
    std::int64_t m_loopClockBase = 0;
    std::optional<std::string> m_runLanguage;  // see FixRunLanguage

    int m_operatorKeyLength = kOperatorKeyLength;
    OperatorKey m_operatorKey{};
    std::array<COLORREF, kPaletteSize> m_palette{};
    bool m_silentMode = false;
    bool m_profileFailureReported = false;
    bool m_severityTextsLoaded = false;
    std::string m_errorWord;
    std::string m_applicationErrorWord;
    std::string m_warningWord;
    std::string m_noteWord;
    std::string m_applicationErrorLine;
};
