#pragma once

#include <cstdint>
#include <memory>

namespace orvantis {

// While it lives, Ctrl-C (SIGINT; the console's Ctrl-C event on Windows) is noted instead of
// ending the process, and breaks off a read of the terminal that is waiting; the handling
// before it is put back when it ends. One at a time.
class InterruptWatch {
  public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Whether Ctrl-C came since the watch began or since the last Take, which forgets it.
    [[nodiscard]] bool Take();
    // Whether Ctrl-C came and was not taken yet.
    [[nodiscard]] bool Pending() const;

  private:
    struct Previous;
    std::unique_ptr<Previous> previous_;  // the handling to put back
};

}  // namespace orvantis
