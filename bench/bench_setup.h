#pragma once

// What the benchmarks of a whole book share: the rules, a session on the account, and a
// run host for unattended runs.

#include <memory>
#include <string>

#include "processing/run_host.h"
#include "rewrite/instruction_file.h"
#include "service/session_factory.h"

// The rules of an instruction file, read as the program reads them.
inline orvantis::RuleList RulesFrom(const char* file) {
    return orvantis::ReadInstructionFile(file).rules;
}

// A logged-in session on the local account in folder.
inline std::shared_ptr<orvantis::Session> LocalAccountSession(const char* folder) {
    auto session = orvantis::CreateSession(std::string("local:") + folder);
    session->Login();
    return session;
}

// A host for a run as orvantis-cli runs it without a terminal: every listed book selected,
// nothing asked, the log going only to the log file.
class UnattendedHost : public orvantis::RunHost {
  public:
    explicit UnattendedHost(int books) : books_(books) {}

    void ProcessPendingEvents() override {}
    bool PromptTicked() override { return false; }
    orvantis::ChangeAnswer Confirm(const std::string&) override {
        return orvantis::ChangeAnswer::No;
    }
    bool ConfirmStop(const std::string&) override { return false; }
    void AppendLog(const std::string&) override {}
    int BookRowCount() override { return books_; }
    bool BookRowSelected(int) override { return true; }
    void ShowProgress(const std::string&, int, int, int) override {}
    void ShowWaiting(const std::string&) override {}
    void EndProgram() override {}

  private:
    int books_;
};
