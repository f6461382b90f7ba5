#pragma once
// The Data page of the options sheet: the download code sent at login
// (a credential: stored protected, shown masked), sending an edited cell at
// once, the pause after an acknowledge during download, and the
// table-transfer map of customised full transfers, edited ten tables at a
// time over the open site's tables.

#include <array>
#include <string>
#include <string_view>

#include "model/options_page.h"
#include "model/opts_profile_value.h"
#include "platform/secret_text.h"
#include "shell/options_pages.h"

class CTarvDoc;

class COptsData : public OptionsPage {
public:
    static constexpr const char* kPageId = "Data";
    static constexpr int kTableSlots = 10;
    static constexpr int kEmptySlot = 255;
    static constexpr int kInvalidDataText = 43144;

    struct TableSlot {
        int tableId = kEmptySlot;
        std::string name;  // shown untranslated, as the panel knows it
        bool checked = false;
    };

    explicit COptsData(const OptionsServices& services);
    std::string Title() const override;

    std::string_view GetDownloadCode() const { return m_downloadCode.view(); }
    void SetDownloadCode(std::string_view code);

    bool GetAutoSend() const { return m_autoSend.Text() == "1"; }
    void SetAutoSend(bool on);
    const std::string& GetDelayAfterAck() const { return m_delayAfterAck.Text(); }
    void SetDelayAfterAck(std::string text);

    // Older panels transfer everything: the customising box, the table boxes
    // and their buttons are hidden.
    bool IsOlderModel() const { return m_olderModel; }
    bool GetCustomize() const { return m_customize; }
    void SetCustomize(bool on);

    const std::array<TableSlot, kTableSlots>& GetSlots() const { return m_slots; }
    void SetSlotChecked(int slot, bool checked);
    bool CanGoBack() const { return m_canGoBack; }
    bool CanGoNext() const { return m_canGoNext; }
    void ShowNextTables();
    void ShowPreviousTables();
    const std::string& GetTransferMap() const { return m_map.Text(); }

    // Refuses a download code that is not empty and not four hex digits.
    bool Validate() override;

protected:
    void OnFirstShow() override;
    void OnApply() override;

private:
    OptionsServices m_services;
    enum class PageStep { First, Next, Previous };
    void ShowTablePage(PageStep step);
    void UpdateNavigation();
    static bool IsTransferTable(const CTarvDoc& document, int position);
    std::string NormalizedDownloadCode() const;

    SecretText m_downloadCode;
    bool m_downloadCodeChanged = false;
    bool m_downloadCodeStoredPlain = false;
    OptsProfileValue m_autoSend{"Settings", "Auto Send"};
    OptsProfileValue m_delayAfterAck{"Settings", "Delay After Ack"};
    OptsProfileValue m_customizeValue{"Settings", "CustomizeFullTransfer"};
    OptsProfileValue m_map{"Settings", "TableTransferMap"};
    bool m_customize = false;
    bool m_olderModel = false;
    std::array<TableSlot, kTableSlots> m_slots{};
    int m_firstShown = -1;  // positions in the site's table array
    int m_lastShown = -1;
    int m_countShown = 0;
    bool m_canGoBack = false;
    bool m_canGoNext = false;
};
