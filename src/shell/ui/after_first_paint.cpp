#include "shell/ui/after_first_paint.h"

#include <QEvent>
#include <QWidget>

namespace {

// Watches the window's paint events until the first one, then hands the
// work to the loop and goes.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> work) : QObject(&window), m_work(std::move(work)) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_work) {
            watched->removeEventFilter(this);
            // Queued on the window: dropped with it, and after whatever the
            // paint queued before.
            QMetaObject::invokeMethod(watched, std::move(m_work), Qt::QueuedConnection);
            m_work = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

}  // namespace

void RunAfterFirstPaint(QWidget& window, std::function<void()> work) { new FirstPaintWatch(window, std::move(work)); }
