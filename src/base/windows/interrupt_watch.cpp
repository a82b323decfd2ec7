/*
 * Turns Ctrl+C into a flag while an InterruptWatch lives: the system runs the handler on a thread
 * of its own, hence the atomic, and Take and Pending read what it set.
 */
#include "base/interrupt_watch.h"

#include <windows.h>

#include <atomic>

namespace orvantis {

namespace {

std::atomic<bool> interrupted = false;

BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;  // the rest end the process as before
    interrupted = true;
    return TRUE;
}

}  // namespace

struct InterruptWatch::Previous {};

InterruptWatch::InterruptWatch() {
    interrupted = false;
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptWatch::~InterruptWatch() { ::SetConsoleCtrlHandler(OnControl, FALSE); }

// Reading and clearing in one step loses no Ctrl+C that arrives in between.
bool InterruptWatch::Take() { return interrupted.exchange(false); }

bool InterruptWatch::Pending() const { return interrupted; }

}  // namespace orvantis
