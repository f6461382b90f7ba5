#pragma once
// Taking a password out of a line edit without leaving copies behind that
// we can reach: the edit is cleared and the intermediate bytes wiped.

#include "platform/secret_text.h"

class QLineEdit;

SecretText TakeSecretText(QLineEdit* edit);
