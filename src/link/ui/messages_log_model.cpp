#include "link/ui/messages_log_model.h"

#include "link/messages_log.h"
#include "model/ui/qt_text.h"

MessagesLogModel::MessagesLogModel(const CMessagesLog& log, QObject* parent) : QAbstractListModel(parent), m_log(log) {}

int MessagesLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_log.GetLines().size());
}

QVariant MessagesLogModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto& lines = m_log.GetLines();
    const auto row = static_cast<std::size_t>(index.row());
    return row < lines.size() ? QVariant(ToQString(lines[row])) : QVariant();
}

void MessagesLogModel::Reload() {
    beginResetModel();
    endResetModel();
}
