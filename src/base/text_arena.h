#pragma once

#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "base/page_block.h"

namespace orvantis {

// Append-only storage for many small texts (the lines a book makes, a run log): texts are
// copied into large blocks and stay where they are until the arena goes, so views of them
// stay valid. One block allocation serves thousands of lines.
class TextArena {
  public:
    std::string_view Keep(std::string_view text);
    // The pieces kept one after the other, as one text.
    std::string_view Keep(std::initializer_list<std::string_view> pieces);
    // Takes over the texts of other, which is left empty: views of them stay valid.
    void Absorb(TextArena&& other);

  private:
    // Room for size bytes that stays where it is.
    char* Allocate(std::size_t size);

    static constexpr std::size_t kBlockSize = PageBlock::kHugePage;
    std::vector<PageBlock> blocks_;                   // the last one is being filled
    std::vector<std::unique_ptr<char[]>> longTexts_;  // each in a block of its own
    std::size_t used_ = kBlockSize;
};

}  // namespace orvantis
