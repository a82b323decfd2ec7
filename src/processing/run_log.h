#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvantis {

// The lines of a run log, kept end to end in one buffer: a run over a large book writes
// hundreds of thousands of lines, and each costs its bytes and one offset.
class RunLog {
  public:
    void Append(std::string_view line);
    void Clear();

    [[nodiscard]] std::size_t Size() const { return ends_.size(); }
    [[nodiscard]] std::string_view Line(std::size_t index) const;

  private:
    std::string text_;
    std::vector<std::size_t> ends_;  // ends_[i] is where line i ends in text_
};

}  // namespace orvantis
