#include "editing/update_login_data_dlg.h"

#include <algorithm>
#include <cctype>

#include "link/com_dlg.h"
#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/user_messages.h"
#include "panel/panel.h"
#include "platform/text.h"

namespace {

constexpr int kUserCodeColumn = 1;
constexpr int kExtraCodeColumn = 10;  // table 0's third code on two older models

bool SameCode(const std::string& a, const std::string& b) { return platform::equalsIgnoringCase(a, b); }

}  // namespace

CUpdateLoginDataDlg::CUpdateLoginDataDlg(CPanel& panel, CComDlg& link, UserMessages& messages, CTarvDoc* document,
                                         Beeper beep)
    : m_panel(panel), m_link(link), m_messages(messages), m_document(document), m_beep(std::move(beep)) {}

void CUpdateLoginDataDlg::InitDialog() {
    const CTableDef* account = m_document ? m_document->GetTableById(TableId::Account) : nullptr;
    const CTarvModel* model = m_document ? m_document->GetModel() : nullptr;
    if (account && model) {
        const int download = model->GetMasterDownloadCodeField(account);
        const int installer = model->GetMasterCodeField(account);
        downloadCode = download >= 0 ? account->GetValue(0, download).substr(0, kCodeLength) : std::string();
        installerCode = installer >= 0 ? account->GetValue(0, installer).substr(0, kCodeLength) : std::string();
    }
    m_downloadAtOpening = downloadCode;
    m_installerAtOpening = installerCode;
    changed.notify();
}

bool CUpdateLoginDataDlg::IsUpdateEnabled() const {
    return !m_running && downloadCode.size() == kCodeLength && installerCode.size() == kCodeLength;
}

void CUpdateLoginDataDlg::AppendHexBytes(std::vector<std::uint8_t>& bytes, const std::string& text) {
    std::vector<std::uint8_t> digits;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        if (u == ' ') continue;
        digits.push_back(static_cast<std::uint8_t>(u < 'A' ? u - '0' : u - 'A' + 10));
    }
    std::vector<std::uint8_t> packed;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        packed.push_back(i + 1 < digits.size() ? static_cast<std::uint8_t>((digits[i] << 4) | (digits[i + 1] & 0x0F))
                                               : digits[i]);
    if (packed.size() >= 2) bytes.insert(bytes.end(), packed.begin(), packed.end());
}

void CUpdateLoginDataDlg::StoreCodes() {
    CTableDef* account = m_document ? m_document->GetTableById(TableId::Account) : nullptr;
    const CTarvModel* model = m_document ? m_document->GetModel() : nullptr;
    if (!account || !model) return;
    const auto store = [this](CTableDef* table, int column, const std::string& text) {
        if (!table || column < 0) return;
        table->SetValue(0, column, text);
        m_panel.SetCellValue(table, 0, column, false);
    };
    store(account, model->GetMasterDownloadCodeField(account), downloadCode);
    CTableDef* settings = m_document->GetTableById(TableId::CommSettings);
    if (settings) store(settings, model->GetPanelDownloadCodeField(settings), downloadCode);
    store(account, model->GetMasterCodeField(account), installerCode);
}

void CUpdateLoginDataDlg::RestoreCodes() {
    downloadCode = m_downloadAtOpening;
    installerCode = m_installerAtOpening;
    StoreCodes();
    changed.notify();
}

CUpdateLoginDataDlg::Outcome CUpdateLoginDataDlg::OnUpdate() {
    if (!IsUpdateEnabled()) return Outcome::StayOpen;
    const CTarvModel* model = m_document ? m_document->GetModel() : nullptr;
    CTableDef* account = m_document ? m_document->GetTableById(TableId::Account) : nullptr;
    if (model && account) {
        std::vector<std::string> others;
        if (const CTableDef* codes = m_document->GetTableById(TableId::Codes);
            codes && model->GetDuressCodeField() >= 0)
            others.push_back(codes->GetValue(0, model->GetDuressCodeField()));
        if (const CTableDef* users = m_document->GetTableById(TableId::UserCodes))
            others.push_back(users->GetValue(0, kUserCodeColumn));
        if (model->type == 0 && (model->subtype == 26 || model->subtype == 30))
            others.push_back(account->GetValue(0, kExtraCodeColumn));
        if (std::any_of(others.begin(), others.end(),
                        [&](const std::string& other) { return !other.empty() && SameCode(installerCode, other); })) {
            m_messages.ShowMessageById(kSameCodes);
            if (m_beep) m_beep(256, 100);
            return Outcome::StayOpen;
        }
    }
    m_running = true;
    changed.notify();
    StoreCodes();
    m_panel.SetUploaded(false);
    m_panel.SetChangedNotDownloaded(false);
    if (m_link.Connect(0) == 0) {
        // The communications window has said why.
        RestoreCodes();
        m_running = false;
        return Outcome::Cancel;
    }
    m_panel.SetSessionFlags(CPanel::kLoggedIn);
    const int address_column = model && account ? model->GetMasterCodeField(account) : -1;
    const std::uint32_t address = address_column >= 0 ? account->GetFieldAddress(0, address_column) : 0;
    std::vector<std::uint8_t> data;
    AppendHexBytes(data, installerCode);
    AppendHexBytes(data, downloadCode);
    AppendHexBytes(data, m_downloadAtOpening);
    // A code that is no four hex digits would shift the codes after it.
    const bool whole = data.size() == 6 && address != 0;
    bool answered = false;
    if (whole && m_panel.SendMemoryMessage(kUpdateOpcode, address, data)) answered = m_panel.WaitForReply(0);
    if (!answered) RestoreCodes();
    m_link.HangUp();
    m_running = false;
    changed.notify();
    if (!answered) {
        m_messages.ShowMessageById(kNotUpdated);
        return Outcome::Cancel;
    }
    if (!SameCode(installerCode, m_installerAtOpening) || !SameCode(downloadCode, m_downloadAtOpening))
        m_document->SetModifiedFlag(true);
    m_messages.ShowMessageById(kUpdated);
    return Outcome::Ok;
}
