/*
 * Runs each key press through the key rules, posts the resulting codes to the owner and passes the
 * press to the line edit unless the rules consumed it.
 */
#include "shell/ui/col_edit.h"

#include <QKeyEvent>

#include "shell/col_key_rules.h"
#include "shell/ui/col_editor_key.h"

CColEdit::CColEdit(QWidget* parent) : QLineEdit(parent) {}

void CColEdit::SetColors(COLORREF text, COLORREF background) { ApplyControlColours(this, text, background); }

bool CColEdit::event(QEvent* event) {
    // Seen before the box's own handling, so Tab is handed over too.
    if (event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        const KeyForwarding forwarding = ColEditKey(VirtualKeyOf(*press), m_pOwner != nullptr);
        // Comes before the consumed check, so a swallowed key still reaches the owner.
        PostEditorKeys(m_pOwner, forwarding.posted, *press);
        if (forwarding.consumed) {
            press->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}
