#include "run_log.h"

namespace orvantis {

void RunLog::Append(std::string_view line) {
    text_.append(line);
    ends_.push_back(text_.size());
}

void RunLog::Clear() {
    text_.clear();
    ends_.clear();
}

std::string_view RunLog::Line(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
}

}  // namespace orvantis
