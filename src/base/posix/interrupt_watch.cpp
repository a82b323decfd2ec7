#include "base/interrupt_watch.h"

#include <csignal>

namespace orvantis {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

}  // namespace

struct InterruptWatch::Previous {
    struct sigaction action {};
};

// Without SA_RESTART, so that Ctrl-C breaks off a read that waits for the user.
InterruptWatch::InterruptWatch() : previous_(std::make_unique<Previous>()) {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_->action);
}

InterruptWatch::~InterruptWatch() { sigaction(SIGINT, &previous_->action, nullptr); }

bool InterruptWatch::Take() {
    if (interrupted == 0) return false;
    interrupted = 0;
    return true;
}

bool InterruptWatch::Pending() const { return interrupted != 0; }

}  // namespace orvantis
