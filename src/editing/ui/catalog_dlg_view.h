#pragma once
// The window of the catalog and serial numbers: the four panel texts and
// the model's key, or a line saying the panel did not answer.

#include <QDialog>

#include <memory>

class CCatalogDlg;
class Texts;

namespace Ui {
class CCatalogDlgView;
}

class CCatalogDlgView : public QDialog {
    Q_OBJECT
public:
    CCatalogDlgView(const CCatalogDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CCatalogDlgView() override;

private:
    std::unique_ptr<Ui::CCatalogDlgView> m_ui;
};
