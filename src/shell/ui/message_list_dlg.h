#pragma once
// The message list: every message-box text of the program with its id, in
// the current language; a double click on a row shows that message as the
// program would.

#include <QDialog>

#include <memory>

class Texts;
class UserMessages;

namespace Ui {
class CMsgListDlg;
}

class CMsgListDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdColumnWidth = 80;

    CMsgListDlg(UserMessages& messages, const Texts& texts, QWidget* parent = nullptr);
    ~CMsgListDlg() override;

private:
    std::unique_ptr<Ui::CMsgListDlg> m_ui;
};
