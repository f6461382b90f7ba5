#pragma once
// A drop-down list in chosen colours (the list takes them too). With its
// list closed the arrow keys do not change the choice: they reach the owner
// as Esc; Tab, Enter and Esc reach only the owner. With the list open the
// arrows move in it.

#include <QComboBox>
#include <QPointer>

#include "model/service.h"

class CColCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CColCombo(QWidget* parent = nullptr);

    void SetOwner(QObject* owner) { m_pOwner = owner; }
    QObject* Owner() const { return m_pOwner; }
    void SetColors(COLORREF text, COLORREF background);

protected:
    bool event(QEvent* event) override;

private:
    QPointer<QObject> m_pOwner;
};
