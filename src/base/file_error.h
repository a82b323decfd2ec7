#pragma once

#include <stdexcept>
#include <string>

namespace orvantis {

// A file that could not be read, written or made; the text names the file and says why.
class FileError : public std::runtime_error {
  public:
    explicit FileError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace orvantis
