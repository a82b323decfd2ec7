/*
 * Gives the stamp for file names: a process-wide fixed one if set, else the local time. Nested
 * FixedFileClocks must end in reverse order.
 */
#include "base/file_clock.h"

#include "base/durable_file_platform.h"

namespace orvantis {

namespace {

std::optional<std::string>& Fixed() {
    static std::optional<std::string> stamp;
    return stamp;
}

}  // namespace

std::string FileTimeStamp() { return Fixed() ? *Fixed() : LocalTimeStamp(); }

FixedFileClock::FixedFileClock(std::string stamp) : before_(std::move(Fixed())) {
    Fixed() = std::move(stamp);
}

FixedFileClock::~FixedFileClock() { Fixed() = std::move(before_); }

}  // namespace orvantis
