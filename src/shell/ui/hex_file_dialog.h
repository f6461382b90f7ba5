#pragma once
// The file chooser of the factory tools' Intel HEX files: saving proposes no
// name and adds ".hex" to a name typed without it; opening takes an existing
// file. A pattern typed as the name ("*.hex") filters the list, as the
// operator means by it; it never becomes a file name.

#include <optional>
#include <string>

class QWidget;

// The chosen file; nothing when the operator cancelled.
std::optional<std::string> ChooseHexFile(QWidget* parent, bool save);
