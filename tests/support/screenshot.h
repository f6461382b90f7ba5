#pragma once
// Pictures of windows for a person to look at: saved as PNG files into the
// folder that TARV_SCREENSHOT_DIR names, and not at all without it.

#include <string>

class QWidget;

// `name` is the file's name; ".png" is added when it has none.
void SaveScreenshot(QWidget& window, const std::string& name);
