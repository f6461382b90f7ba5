/*
 * A push button that posts key presses to its owner through the shared column key rules and then
 * handles them as usual.
 */
#include "shell/ui/col_button.h"

#include <QKeyEvent>

#include "shell/col_key_rules.h"
#include "shell/ui/col_editor_key.h"

CColButton::CColButton(QWidget* parent) : QPushButton(parent) {}

void CColButton::SetColors(COLORREF text, COLORREF background) {
    ApplyControlColours(this, text, background);
    setFlat(true);  // the style would paint its own face over the colour
}

bool CColButton::event(QEvent* event) {
    // Caught in event because QWidget handles Tab there for moving the focus, before keyPressEvent
    // would see it.
    if (event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        PostEditorKeys(m_pOwner, ColStaticKey(VirtualKeyOf(*press), m_pOwner != nullptr).posted, *press);
    }
    return QPushButton::event(event);
}
