#pragma once

#include <deque>

#include "processing/run_host.h"

// The next scripted answer; a question with no answer left is declined.
template <typename Answer>
Answer NextAnswer(std::deque<Answer>& answers, Answer declined) {
    if (answers.empty()) return declined;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
}
inline bool NextAnswer(std::deque<bool>& answers) { return NextAnswer(answers, false); }
inline orvantis::ChangeAnswer NextAnswer(std::deque<orvantis::ChangeAnswer>& answers) {
    return NextAnswer(answers, orvantis::ChangeAnswer::No);
}
