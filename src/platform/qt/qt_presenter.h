#pragma once
// Message boxes of the real program.

#include <QPointer>
#include <QWidget>

#include "platform/presenter.h"

namespace platform {

class QtPresenter : public Presenter {
public:
    // The window that owns the boxes; none before the main window exists.
    void setOwner(QWidget* owner) { owner_ = owner; }
    int showMessage(const MessageRequest& request) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace platform
