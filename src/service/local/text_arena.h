#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace orvantis::local {

// Append-only storage for the lines a book makes: texts are copied into large blocks and
// stay where they are until the arena goes, so views of them stay valid. One block
// allocation serves thousands of lines.
class TextArena {
  public:
    std::string_view Keep(std::string_view text);

  private:
    static constexpr std::size_t kBlockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;  // the last one is being filled
    std::vector<std::unique_ptr<char[]>> large_;
    std::size_t used_ = kBlockSize;
};

}  // namespace orvantis::local
