#pragma once
// An edit box in chosen colours that hands navigation keys to its owner
// (the grid view uses it as its in-cell editor): Up and Down end the edit
// (Esc, then the arrow) without moving the caret; Enter, Tab, Esc, Delete
// and the other codes below '0' reach both the owner and the box.

#include <QLineEdit>
#include <QPointer>

#include "model/service.h"

class CColEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CColEdit(QWidget* parent = nullptr);

    void SetOwner(QObject* owner) { m_pOwner = owner; }
    QObject* Owner() const { return m_pOwner; }
    void SetColors(COLORREF text, COLORREF background);

protected:
    bool event(QEvent* event) override;

private:
    QPointer<QObject> m_pOwner;
};
