/*
 * Turns three termination signals into a flag that ordinary code polls, and lets a scope defer
 * their delivery. Nothing here clears the flag, so a stop once noted stays noted.
 */
#include "interpreter/StopSignals.h"

#include "interpreter/RunError.h"

namespace trackfuse::cmd {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal)
{
    stopSignal = signal;
}

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

} // namespace

void installStopHandlers()
{
    struct sigaction action
    {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: blocked calls return EINTR
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool stopRequested()
{
    return stopSignal != 0;
}

void throwIfStopped()
{
    if (stopSignal != 0)
        throw StopRequested{};
}

StopSignalsHeld::StopSignalsHeld()
{
    const sigset_t set = stopSet();
    sigprocmask(SIG_BLOCK, &set, &m_previous);
}

// Puts back the mask saved at construction instead of unblocking the set, so holds can nest. A
// signal that arrived meanwhile is delivered here.
StopSignalsHeld::~StopSignalsHeld()
{
    sigprocmask(SIG_SETMASK, &m_previous, nullptr);
}

} // namespace trackfuse::cmd
