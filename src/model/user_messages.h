#pragma once
// What a controller needs to tell the operator something or ask a question:
// message boxes by text id (answers: 1 OK, 2 Cancel, 6 Yes, 7 No).

#include <initializer_list>
#include <string>

class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual int ShowMessageById(int text_id) = 0;
    // The same with the text's placeholders filled in.
    virtual int ShowMessageById(int text_id, std::initializer_list<std::string> values) = 0;
    virtual int ShowMessage(const std::string& text, int style) = 0;
    // False while boxes are off (an unattended run answers for the operator).
    virtual bool AreMessageBoxesEnabled() const = 0;
};
