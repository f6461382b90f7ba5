/*
 * Turns Qt key presses into virtual-key codes, queues codes to an owner and colours a control
 * through its palette. The edit box and the static call the first two from their event handlers,
 * with the key rules choosing in between which codes are posted.
 */
#include "shell/ui/col_editor_key.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

#include "model/ui/qt_colour.h"
#include "shell/col_key_rules.h"

int VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::Digit0 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return vk::LetterA + (key - Qt::Key_A);
    // F1 gives 0x70 and F24 gives 0x70 + 23 = 0x87.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both give the same code, so the direction is lost here.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Pause: return vk::Pause;
    case Qt::Key_CapsLock: return vk::Capital;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    default: return 0xFF;
    }
}

void PostEditorKeys(QObject* owner, const std::vector<int>& keys, const QKeyEvent& press) {
    if (!owner) return;
    // postEvent takes ownership of the heap-allocated event and keeps the posting order.
    for (int key : keys)
        QCoreApplication::postEvent(owner, new EditorKeyEvent(key, press.count(), press.nativeScanCode()));
}

void ApplyControlColours(QWidget* control, COLORREF text, COLORREF background) {
    if (!control) return;
    QPalette palette = control->palette();
    const QColor text_colour = ToQColor(text);
    const QColor back_colour = ToQColor(background);
    // Widgets draw their background from different roles depending on their kind, so all three are
    // set.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, back_colour);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, text_colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}
