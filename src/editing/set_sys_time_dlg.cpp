/*
 * Tests the date text and the time text by trial conversion: a text passes when the field
 * conversion returns something non-empty, and the converted values themselves are dropped, so both
 * texts stay as typed.
 */
#include "editing/set_sys_time_dlg.h"

#include "model/field_kind.h"
#include "model/service.h"
#include "model/user_messages.h"

CSetSysTimeDlg::CSetSysTimeDlg(const FieldConversion& conversion, UserMessages& messages, std::string date_text,
                               std::string time_text)
    : dateText(std::move(date_text)), timeText(std::move(time_text)), m_conversion(conversion), m_messages(messages) {}

bool CSetSysTimeDlg::OnSend() {
    const bool valid = !m_conversion.ConvertFieldValue(dateText, FieldType::Date, 0, 0).empty() &&
                       !m_conversion.ConvertFieldValue(timeText, FieldType::Time, 0, 0).empty();
    if (!valid) m_messages.ShowMessageById(kInvalidText);
    return valid;
}
