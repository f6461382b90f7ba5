#pragma once
// The "Change System Time and Date" dialog: the date and time the main
// window is about to send to the panel's clock, which the operator may
// correct before Send. It only checks the two texts; the main window
// builds and sends the clock message from them as typed.
// editing/ui/set_sys_time_dlg_view.h shows it.

#include <string>

class FieldConversion;
class UserMessages;

class CSetSysTimeDlg {
public:
    static constexpr int kInvalidText = 33017;

    CSetSysTimeDlg(const FieldConversion& conversion, UserMessages& messages, std::string date_text,
                   std::string time_text);

    std::string dateText;
    std::string timeText;

    // Send: true when both texts are a date and a time (the dialog closes
    // with OK, keeping them as typed); else message 33017 and it stays.
    bool OnSend();

private:
    const FieldConversion& m_conversion;
    UserMessages& m_messages;
};
