#pragma once

#include <deque>

// The next scripted answer; a question with no answer left is declined.
inline bool NextAnswer(std::deque<bool>& answers) {
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}
