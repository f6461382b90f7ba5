#pragma once
// The pick-from-list dialog: it offers texts in the order given; OK stays
// disabled until one is selected, and a double click picks one at once.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class Texts;

namespace Ui {
class CDlgList;
}

class CDlgList : public QDialog {
    Q_OBJECT
public:
    explicit CDlgList(const Texts& texts, QWidget* parent = nullptr);
    ~CDlgList() override;

    void SetTitle(const std::string& title) { m_title = title; }
    void SetItems(const std::vector<std::string>& items) { m_items = items; }
    // Runs the dialog: 1 for OK, 2 for Cancel.
    int DoModal();
    // The picked text (one), read after OK.
    void GetSelection(std::vector<std::string>& result) const { result = m_result; }

private:
    void OnSelectionChanged();

    std::unique_ptr<Ui::CDlgList> m_ui;
    std::string m_title;
    std::vector<std::string> m_items;
    std::vector<std::string> m_result;
};
