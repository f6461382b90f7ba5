#pragma once
// The coloured controls hand keys to their owner as an EditorKeyEvent,
// posted (never sent), so the owner acts after the key has been dispatched
// and in the order the keys were handed over: for an edit box's Up the
// owner gets Esc first, then Up. The key is the virtual-key code of
// shell/col_key_rules.h. An owner that does not look at these events simply
// ignores them.

#include <QEvent>
#include <QPointer>

#include <cstdint>
#include <vector>

#include "model/service.h"

class QKeyEvent;
class QWidget;

class EditorKeyEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 7);

    EditorKeyEvent(int virtual_key, int repeat_count, std::uint32_t scan_code)
        : QEvent(kType), m_key(virtual_key), m_repeatCount(repeat_count), m_scanCode(scan_code) {}

    int key() const { return m_key; }
    int repeatCount() const { return m_repeatCount; }
    std::uint32_t scanCode() const { return m_scanCode; }

private:
    int m_key;
    int m_repeatCount;
    std::uint32_t m_scanCode;
};

// The virtual-key code of a Qt key press (0xFF for keys the rules never
// name).
int VirtualKeyOf(const QKeyEvent& event);
// Posts each code to the owner, carrying the press's repeat count and scan code.
void PostEditorKeys(QObject* owner, const std::vector<int>& keys, const QKeyEvent& press);
// Text colour and background of a control and of the lists it opens.
void ApplyControlColours(QWidget* control, COLORREF text, COLORREF background);
