#pragma once
// The input box: an optional picture, a prompt and one text field, under
// the application's title. The caller builds it, runs Show and reads the
// value (the field's text, also after Cancel; callers then ignore it).

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class Texts;

namespace Ui {
class CDlgBox;
}

class CDlgBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNewSitePicture = 180;

    // title: the application's; show_help: the guide's contents (F1).
    CDlgBox(const Texts& texts, std::string title, std::function<void()> show_help, QWidget* parent = nullptr);
    ~CDlgBox() override;

    // Runs the box; 1 for OK, 2 for Cancel. Picture 0 shows none.
    int Show(const std::string& prompt, const std::string& value, int bitmap_id);
    const std::string& GetValue() const { return m_value; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::CDlgBox> m_ui;
    std::string m_title;
    std::function<void()> m_showHelp;
    std::string m_value;
};
