/*
 * Presents the log as a Qt list without copying it: rows are read from the log on request, and
 * only the widest width is kept here. Whoever changes the log must call Reload afterwards, once
 * per added line, since only the front line is measured.
 */
#include "link/ui/messages_log_model.h"

#include <QFontMetrics>
#include <QSize>

#include <algorithm>

#include "link/messages_log.h"
#include "model/ui/qt_text.h"

namespace {

// Room for the item's own margins on both sides.
constexpr int kLineMargin_px = 8;

}  // namespace

MessagesLogModel::MessagesLogModel(const CMessagesLog& log, const QFont& font, QObject* parent)
    : QAbstractListModel(parent), m_log(log), m_font(font) {
    // Lines logged before the model existed are measured once here, as Reload looks at the newest
    // alone.
    for (const std::string& line : m_log.GetLines()) Measure(line);
}

int MessagesLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_log.GetLines().size());
}

QVariant MessagesLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::SizeHintRole) return QSize(m_widest_px, QFontMetrics(m_font).height());
    if (role != Qt::DisplayRole) return {};
    const auto& lines = m_log.GetLines();
    const auto row = static_cast<std::size_t>(index.row());
    return row < lines.size() ? QVariant(ToQString(lines[row])) : QVariant();
}

void MessagesLogModel::Measure(const std::string& line) {
    m_widest_px = std::max(m_widest_px, QFontMetrics(m_font).horizontalAdvance(ToQString(line)) + kLineMargin_px);
}

void MessagesLogModel::Reload() {
    // Every change adds one line on top (or empties the list, which keeps the width).
    if (!m_log.GetLines().empty()) Measure(m_log.GetLines().front());
    // The width is updated before the reset, so size hints asked for afterwards already include
    // the new line.
    beginResetModel();
    endResetModel();
}
