#pragma once
// The grid's in-cell list: a drop-down list that tells when its list opens
// and closes, so Enter can open a closed list and choose in an open one.

#include <QComboBox>

class CellListBox : public QComboBox {
    Q_OBJECT
public:
    explicit CellListBox(QWidget* parent = nullptr) : QComboBox(parent) {}

    void showPopup() override {
        QComboBox::showPopup();
        emit popupShown(true);
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        emit popupShown(false);
    }

Q_SIGNALS:
    void popupShown(bool open);
};
