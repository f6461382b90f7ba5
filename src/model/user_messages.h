#pragma once
// What a controller needs to tell the operator something or ask a question:
// message boxes by text id (answers: 1 OK, 2 Cancel, 6 Yes, 7 No), and the
// program's guide.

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
    // Off: nothing is shown, a question counts as answered Yes, a note as OK.
    // Returns whether boxes were on before, for the caller to restore.
    virtual bool EnableMessageBoxes(bool enable) = 0;
    // Opens the guide at its contents (F1 and the Help buttons).
    virtual bool ShowHelpContents() = 0;
};

// Message boxes stay silent while this lives (the unattended modes); the
// state before comes back at its end, so scopes nest.
class SilentMessageBoxes {
public:
    explicit SilentMessageBoxes(UserMessages& messages)
        : m_messages(messages), m_wereEnabled(messages.EnableMessageBoxes(false)) {}
    ~SilentMessageBoxes() { m_messages.EnableMessageBoxes(m_wereEnabled); }
    SilentMessageBoxes(const SilentMessageBoxes&) = delete;
    SilentMessageBoxes& operator=(const SilentMessageBoxes&) = delete;

private:
    UserMessages& m_messages;
    bool m_wereEnabled;
};
