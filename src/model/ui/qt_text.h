#pragma once
// Texts cross between the core (UTF-8 std::string) and Qt (QString) only
// through these two.

#include <QString>

#include <string>

inline QString ToQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToStdString(const QString& text) { return text.toStdString(); }
