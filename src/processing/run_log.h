#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "rules/text_arena.h"

namespace orvantis {

// The lines of a run log, copied into an arena: a run over a large book writes hundreds of
// thousands of lines, and each costs its bytes and one view, never a copy when the log grows.
class RunLog {
  public:
    void Append(std::string_view line) { lines_.push_back(text_.Keep(line)); }
    void Clear();

    [[nodiscard]] std::size_t Size() const { return lines_.size(); }
    [[nodiscard]] std::string_view Line(std::size_t index) const { return lines_[index]; }

  private:
    TextArena text_;
    std::vector<std::string_view> lines_;
};

}  // namespace orvantis
