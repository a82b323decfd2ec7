#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "answer_queue.h"
#include "processing/run_host.h"

// A run host that answers from a script: questions are recorded and answered from queues
// (No / Cancel when a queue is empty), and onEvents runs at every "pending events" moment
// with its running count, so a test can click Exit, tick the box or change the selection.
class ScriptedHost : public orvantis::RunHost {
  public:
    std::vector<bool> rows;
    bool prompt = false;
    std::deque<orvantis::ChangeAnswer> answers;
    std::deque<bool> stopAnswers;
    std::function<void(int)> onEvents;

    std::vector<std::string> questions;
    std::vector<std::string> stopQuestions;
    std::vector<std::string> log;
    std::vector<std::string> waits;
    int events = 0;
    bool ended = false;

    void ProcessPendingEvents() override {
        ++events;
        if (onEvents) onEvents(events);
    }
    bool PromptTicked() override { return prompt; }
    orvantis::ChangeAnswer Confirm(const std::string& question) override {
        questions.push_back(question);
        return NextAnswer(answers);
    }
    bool ConfirmStop(const std::string& question) override {
        stopQuestions.push_back(question);
        return NextAnswer(stopAnswers);
    }
    void AppendLog(const std::string& line) override { log.push_back(line); }
    int BookRowCount() override { return static_cast<int>(rows.size()); }
    bool BookRowSelected(int row) override { return rows.at(static_cast<std::size_t>(row)); }
    void ShowProgress(const std::string&, int, int, int) override {}
    void ShowWaiting(const std::string& call) override { waits.push_back(call); }
    void EndProgram() override { ended = true; }
};
