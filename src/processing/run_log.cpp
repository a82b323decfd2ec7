/*
 * Adds lines to the in-memory run log and empties it.
 */
#include "run_log.h"

namespace orvantis {

void RunLog::Append(std::string_view line) {
    // True when every chunk is full, and also at the start, where both sides are 0.
    if (size_ == chunks_.size() * kChunk) chunks_.emplace_back(kChunk);
    chunks_[size_ / kChunk][size_ % kChunk] = text_.Keep(line);
    ++size_;
}

void RunLog::Clear() {
    // The views point into the arena, so both are dropped together.
    text_ = {};
    chunks_.clear();
    size_ = 0;
}

}  // namespace orvantis
