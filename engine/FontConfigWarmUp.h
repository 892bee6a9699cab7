#pragma once

#include <thread>

namespace engine {

// Reads the system's font configuration on a thread of its own while the application object
// connects to the display. Reading it is most of the cost of the first text measured, and on
// one thread nothing else could happen meanwhile. Make one before the application object and
// call finish() before the first text is measured: the configuration is then shared, not read
// twice. The result is the one the first measure would have read; nothing drawn changes.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits until the configuration is read. Calling it again returns at once.
    void finish();

private:
    std::thread m_Reader;
};

} // namespace engine
