#pragma once
// The code edit box: typed characters reach it only when they are hex
// digits, '.', or Backspace (letters keep their case). Keys that type
// nothing (arrows, Delete) and the window's own keys (Enter, Esc, Tab)
// work as usual; text pasted from the context menu is not filtered.

#include <QLineEdit>

class CEditEx : public QLineEdit {
    Q_OBJECT
public:
    explicit CEditEx(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
