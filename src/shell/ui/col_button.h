#pragma once
// A push button in chosen colours that also hands codes below Space (Tab,
// Enter, Esc) to its owner; the button still acts on them.

#include <QPointer>
#include <QPushButton>

#include "model/service.h"

class CColButton : public QPushButton {
    Q_OBJECT
public:
    explicit CColButton(QWidget* parent = nullptr);

    void SetOwner(QObject* owner) { m_pOwner = owner; }
    void SetColors(COLORREF text, COLORREF background);

protected:
    bool event(QEvent* event) override;

private:
    QPointer<QObject> m_pOwner;
};
