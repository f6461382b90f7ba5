/*
 * A combo box that lets the column key rules decide which key presses go to its owner and which it
 * keeps.
 */
#include "shell/ui/col_combo.h"

#include <QAbstractItemView>
#include <QKeyEvent>

#include "shell/col_key_rules.h"
#include "shell/ui/col_editor_key.h"

CColCombo::CColCombo(QWidget* parent) : QComboBox(parent) {}

void CColCombo::SetColors(COLORREF text, COLORREF background) {
    ApplyControlColours(this, text, background);
    // The list is a separate widget in its own popup, so it is coloured separately.
    ApplyControlColours(view(), text, background);
}

bool CColCombo::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        const bool list_open = view() && view()->isVisible();
        const KeyForwarding forwarding = ColComboKey(VirtualKeyOf(*press), list_open, m_pOwner != nullptr);
        PostEditorKeys(m_pOwner, forwarding.posted, *press);
        // Returning true here keeps the key from QComboBox, which could otherwise change the
        // choice.
        if (forwarding.consumed) {
            press->accept();
            return true;
        }
    }
    return QComboBox::event(event);
}
