/*
 * Passes a line edit's text to a SecretText through a UTF-8 buffer, which is wiped before the edit
 * is cleared.
 */
#include "shell/ui/qt_secret.h"

#include <QByteArray>
#include <QLineEdit>

SecretText TakeSecretText(QLineEdit* edit) {
    QByteArray utf8 = edit->text().toUtf8();
    SecretText secret(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    WipeBytes(utf8.data(), static_cast<std::size_t>(utf8.size()));
    edit->clear();
    return secret;
}
