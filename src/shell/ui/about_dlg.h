#pragma once
// The About box: the program's title and version, the running panel model,
// the custom text and logo of the settings; a click on the logo opens the
// link of the settings (or the maker's page) with the desktop's program
// for it, and the box stays open.

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class CTarvModel;
class ProfileSettings;
class Texts;

namespace Ui {
class CAboutDlg;
}

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The opener of the link address (default: the desktop's "open").
    using LinkOpener = std::function<void(const std::string& address)>;

    // The settings give the custom text, logo and link; the model is the open
    // site's, or none.
    CAboutDlg(const Texts& texts, const ProfileSettings& settings, const CTarvModel* model, QWidget* parent = nullptr,
              LinkOpener opener = {});
    ~CAboutDlg() override;

    void OnLinkClicked();

private:
    void OnInitDialog(const Texts& texts, const CTarvModel* model);

    std::unique_ptr<Ui::CAboutDlg> m_ui;
    const ProfileSettings& m_settings;
    LinkOpener m_opener;
};

// The About command: the box, modal.
void ShowAboutBox(const Texts& texts, const ProfileSettings& settings, const CTarvModel* model, QWidget* parent);
