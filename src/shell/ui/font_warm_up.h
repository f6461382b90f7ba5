#pragma once
// The font database is filled from the system's font configuration the
// first time a window measures text, some ten milliseconds of every start.
// FontDatabaseWarmUp fills it on a thread of its own while the start reads
// its settings and opens the site, so that the main window finds it ready.
// Qt guards the database with its own lock, and a window that needs it
// sooner waits for it there; font engines stay per thread, so the thread
// fills only the shared database.

#include <thread>

class FontDatabaseWarmUp {
public:
    // Starts only in a running Qt GUI application whose platform has made
    // its font database already (the X11 and offscreen platforms).
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();  // waits for the thread
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

    bool Started() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
};
