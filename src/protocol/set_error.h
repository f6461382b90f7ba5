#pragma once
// An error the panel reported for a message of the library (data code 6):
// shown in the main window's message pane and in an open device action
// dialog.

#include "protocol/update_gui_field.h"

class CSetError : public CUpdateGuiField {
public:
    CSetError(std::uint32_t code, CPanel* panel, CProtocol2* layer);

    int Update() override;

    // "TQX protocol ERROR <error> of message <message>": the error by its
    // code, the message by the data code that failed.
    static std::string ErrorText(int error_code);
    static std::string MessageText(int data_code);
};
