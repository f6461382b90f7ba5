#pragma once
// The one QApplication of a Qt test program, on the offscreen platform.

class QApplication;

QApplication& testApplication();
