#pragma once
// The shared utility object: the application profile, message boxes by text
// id with severity and silent mode, working hours and small system services.
// Exactly one lives in each application context (theService()).

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/presenter.h"

enum class MessageSeverity { None, Error, ApplicationError, Warning, Note };

struct WorkingHours {
    int start = 0;     // minutes after midnight
    int end = 0;       // minutes after midnight
    int spanKind = 2;  // 2 start equals end, 1 end later than start, 0 wraps past midnight
};

using COLORREF = std::uint32_t;  // 0x00BBGGRR

class CService {
public:
    static constexpr int kPaletteSize = 29;
    static constexpr int kOperatorKeyLength = 32;
    using OperatorKey = std::array<std::uint8_t, kOperatorKeyLength>;

    CService();
    virtual ~CService();

    // Application profile. Before the profile is open reads give the
    // default and writes fail.
    std::string GetSetting(std::string_view section, std::string_view entry, std::string_view fallback) const;
    bool WriteSetting(std::string_view section, std::string_view entry, std::string_view value);
    // Credentials kept protected in the profile; a plain stored value is still read.
    std::string GetProtectedSetting(std::string_view section, std::string_view entry, std::string_view fallback) const;
    bool WriteProtectedSetting(std::string_view section, std::string_view entry, std::string_view value);
    static void GetTableListKey(int kind, std::string& section, std::string* entry = nullptr);

    void ReadWorkingHours(std::string_view section, WorkingHours& hours) const;
    void WriteWorkingHours(std::time_t start, std::time_t end, std::string_view section);

    static std::string GetComputerNameText();
    static std::string GetProductVersion();
    static bool FileExists(const std::string& path);
    bool ShowHelpContents();

    // Message boxes (buttons answered: 1 OK, 2 Cancel, 6 Yes, 7 No).
    int ShowMessageById(int text_id);
    int ShowClassifiedMessage(const std::string& text, int text_id);
    int ShowMessage(const std::string& text, int style);
    int ShowPlainMessage(const std::string& text) { return ShowMessage(text, 0); }
    // Returns the new silent state (true when boxes are now off).
    bool EnableMessageBoxes(bool enable);
    bool AreMessageBoxesEnabled() const { return !m_silentMode; }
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
    COLORREF GetPaletteColor(int index) const;
    void SetPaletteColor(int index, COLORREF color);

    // The operator store's cipher key, set up at start-up.
    void SetOperatorStoreKey(const OperatorKey& key) { m_operatorKey = key; }
    const OperatorKey& GetOperatorStoreKey() const { return m_operatorKey; }
    int GetOperatorStoreKeyLength() const { return m_operatorKeyLength; }

private:
    void LoadSeverityTexts();

    int m_operatorKeyLength = kOperatorKeyLength;
    OperatorKey m_operatorKey{};
    std::array<COLORREF, kPaletteSize> m_palette{};
    bool m_silentMode = false;
    bool m_severityTextsLoaded = false;
    std::string m_errorWord;
    std::string m_applicationErrorWord;
    std::string m_warningWord;
    std::string m_noteWord;
    std::string m_applicationErrorLine;
};

// The one utility object of the running application context.
CService& theService();
