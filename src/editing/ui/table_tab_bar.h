#pragma once
// The strip of table tabs under the grid. A tab's size is measured once and
// kept until its text, the font or the style changes: the tab bar lays out
// every tab again for each tab added while it is hidden, so a strip filled
// tab by tab would measure every text once per tab added.

#include <QHash>
#include <QSize>
#include <QString>
#include <QTabBar>

class TableTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TableTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void changeEvent(QEvent* event) override;

private:
    // By text, for the shape and document mode they were measured in.
    mutable QHash<QString, QSize> m_measured;
    mutable Shape m_measuredShape = RoundedNorth;
    mutable bool m_measuredInDocumentMode = false;
};
