#pragma once

#include <csignal>

namespace trackfuse::cmd {

// SIGTERM, SIGINT and SIGHUP only raise a flag; the run notices it between steps, throws
// StopRequested and unwinds, which removes what was staged. The handlers do not restart system
// calls, so a blocked open or read returns at once. SIGPIPE and SIGXFSZ are ignored, so a
// vanished reader or a file-size limit fail the write instead of killing the run.
void installStopHandlers();
bool stopRequested();
// Throws StopRequested when a stop signal has arrived.
void throwIfStopped();

// Holds the stop signals back while outputs are renamed into place, so that a run is either
// stopped before the first rename or completes every one.
class StopSignalsHeld
{
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t m_previous;
};

} // namespace trackfuse::cmd
