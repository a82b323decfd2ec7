#pragma once

namespace orvantis {

// Whether a processing run is going on, and the one thing its host may tell it meanwhile: that
// the user asked to stop (Exit in the window, Ctrl-C on the terminal). The run asks its stop
// question at its next stopping point (AddressBookProcessor), which starts and ends it.
class RunControl {
  public:
    [[nodiscard]] bool Active() const { return active_; }
    // Asks the run going on to stop; nothing when no run is going on.
    void RequestStop() {
        if (active_) stopRequested_ = true;
    }
    // A stop was asked and not declined at the stop question (it may have come after the
    // run's last stopping point).
    [[nodiscard]] bool StopRequested() const { return stopRequested_; }

  private:
    friend class AddressBookProcessor;

    bool active_ = false;
    bool stopRequested_ = false;
};

}  // namespace orvantis
