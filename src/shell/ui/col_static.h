#pragma once
// A static in chosen colours that paints its own text centred (the options
// page's colour swatches, the server window's state panel). A text wider
// than the control starts left of it and is clipped. Codes below Space are
// handed to the owner when it has the focus. A click is announced, for the
// window that opens a colour picker on it.

#include <QPointer>
#include <QWidget>

#include <string>

#include "model/service.h"

class CColStatic : public QWidget {
    Q_OBJECT
public:
    explicit CColStatic(QWidget* parent = nullptr);

    void SetOwner(QObject* owner) { m_pOwner = owner; }
    // Neither repaints: the caller updates a visible control itself.
    void SetColors(COLORREF text, COLORREF background);
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    COLORREF GetBackColor() const { return m_background; }
    COLORREF GetTextColor() const { return m_textColour; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QObject> m_pOwner;
    std::string m_text;
    bool m_coloured = false;
    COLORREF m_background = 0;
    COLORREF m_textColour = 0;
};
