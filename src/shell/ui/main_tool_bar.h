#pragma once
// The main window's toolbar: its buttons in the fixed order with their
// texts (translated where the catalogue has the text), large icons with the
// text below, and an optional logo button in place of the device
// configuration button. The buttons' pictures are set right after the
// toolbar's first paint.

#include <QToolBar>

#include <functional>
#include <vector>

class QAction;
class QToolButton;
class Texts;

class CMainToolBar : public QToolBar {
    Q_OBJECT
public:
    // The logo's size on the toolbar.
    static constexpr int kLogoWidth = 140;
    static constexpr int kLogoHeight = 56;

    explicit CMainToolBar(QWidget* parent = nullptr);
    ~CMainToolBar() override;

    // Builds the buttons, captioned from the texts; each runs the command
    // through `run`.
    void Build(const std::function<void(int)>& run, const Texts& texts);
    // The button of a command; null when there is none.
    QAction* Button(int command_id) const;
    const std::vector<std::pair<int, QAction*>>& Buttons() const { return m_buttons; }
    // Puts the logo of a bitmap file in place of the device configuration
    // button; false (nothing changed) when the file cannot be loaded.
    bool AddLogo(const QString& file_name, const std::function<void()>& on_click);
    QToolButton* LogoButton() const { return m_logo; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetPictures();

    std::vector<std::pair<int, QAction*>> m_buttons;
    QToolButton* m_logo = nullptr;  // owned by the toolbar (Qt parent)
    bool m_picturesPending = true;
};
