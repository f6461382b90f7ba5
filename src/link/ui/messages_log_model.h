#pragma once
// The messages log's lines as a list model, newest first; the list view
// asks only for the rows it shows, so a full log of 9999 lines costs
// nothing to keep on screen. Every row reports the width of the widest
// line listed so far, so that a view with uniform rows scrolls sideways to
// the end of any line (the width only grows, as a list box's extent does).

#include <QAbstractListModel>
#include <QFont>

#include "platform/signal.h"

class CMessagesLog;

class MessagesLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The font is the list's: lines are measured in it.
    explicit MessagesLogModel(const CMessagesLog& log, const QFont& font = QFont(), QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The log changed: the view asks again.
    void Reload();
    int WidestLine_px() const { return m_widest_px; }

private:
    void Measure(const std::string& line);

    const CMessagesLog& m_log;
    QFont m_font;
    int m_widest_px = 0;
};
