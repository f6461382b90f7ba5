#pragma once
// What the start-up benchmark's child processes share: once the watched
// window has been painted for the first time (its paint and its children's,
// which come in the same pass), the process's peak resident memory so far
// in KiB (VmHWM; a spawned child's rusage would count its parent's pages
// from before the exec) goes as one text line to the descriptor the
// benchmark named in TARV_BENCH_PAINT_FD, and the program quits.

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

class FirstPaintProbe : public QObject {
public:
    // is_watched: whether a top-level window is the one to wait for.
    explicit FirstPaintProbe(std::function<bool(QWidget*)> is_watched) : m_isWatched(std::move(is_watched)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (!m_done && event->type() == QEvent::Paint && object->isWidgetType() &&
            m_isWatched(static_cast<QWidget*>(object)->window())) {
            m_done = true;
            // After the whole pass, children included.
            QTimer::singleShot(0, qApp, [] {
                if (const char* fd = std::getenv("TARV_BENCH_PAINT_FD")) {
                    const std::string line = std::to_string(PeakKib()) + "\n";
                    (void)!::write(std::atoi(fd), line.data(), line.size());
                }
                QApplication::quit();
            });
        }
        return false;
    }

private:
    static long PeakKib() {
        std::ifstream status("/proc/self/status");
        std::string key;
        long value = 0;
        while (status >> key)
            if (key == "VmHWM:" && status >> value) return value;
        return 0;
    }

    std::function<bool(QWidget*)> m_isWatched;
    bool m_done = false;
};
