#pragma once
// A picture or text that behaves as a link: the hand cursor over it, the
// arrow again when the mouse leaves. It acts on no click itself; its owner
// (the About box) connects to clicked().

#include <QLabel>

class CStaticLink : public QLabel {
    Q_OBJECT
public:
    explicit CStaticLink(QWidget* parent = nullptr);

    void SetBitmap(const QPixmap& picture);

Q_SIGNALS:
    void clicked();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
