#pragma once
// The messages log's lines as a list model, newest first; the list view
// asks only for the rows it shows, so a full log of 9999 lines costs
// nothing to keep on screen.

#include <QAbstractListModel>

#include "platform/signal.h"

class CMessagesLog;

class MessagesLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MessagesLogModel(const CMessagesLog& log, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The log changed: the view asks again.
    void Reload();

private:
    const CMessagesLog& m_log;
};
