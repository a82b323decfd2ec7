#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/page_array.h"
#include "base/text_arena.h"

namespace orvantis {

// The lines of a run log, copied into an arena: a run over a large book writes hundreds of
// thousands of lines, and each costs its bytes and one view, never a copy when the log grows.
class RunLog {
  public:
    void Append(std::string_view line);
    void Clear();

    [[nodiscard]] std::size_t Size() const { return size_; }
    [[nodiscard]] std::string_view Line(std::size_t index) const {
        return chunks_[index / kChunk][index % kChunk];
    }

  private:
    // Views in chunks of 2 MiB, each filled once and never moved.
    static constexpr std::size_t kChunk = PageBlock::kHugePage / sizeof(std::string_view);

    TextArena text_;
    std::vector<PageArray<std::string_view>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace orvantis
