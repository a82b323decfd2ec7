#pragma once

#include <string>

#include "form/form_view.h"
#include "processing/run_host.h"

namespace orvantis::form {

// The host of a preview's run: the books selected in the window, no questions (the preview
// shows what the run does when every change is confirmed), the log gathered for the preview's
// view rather than the window's log list, and the run's progress in the status line.
class PreviewHost : public RunHost {
  public:
    explicit PreviewHost(FormView& view) : view_(view) {}

    [[nodiscard]] const std::string& Log() const { return log_; }

    void ProcessPendingEvents() override {}
    bool PromptTicked() override { return false; }
    ChangeAnswer Confirm(const std::string& /*question*/) override { return ChangeAnswer::Yes; }
    bool ConfirmStop(const std::string& /*question*/) override { return false; }
    void AppendLog(const std::string& line) override { log_ += line + "\n"; }
    int BookRowCount() override { return view_.BookCount(); }
    bool BookRowSelected(int row) override { return view_.BookSelected(row); }
    void ShowProgress(const std::string& bookName, int pass, int entry, int count) override {
        view_.ShowProgress(bookName, pass, entry, count);
    }
    void ShowWaiting(const std::string& call) override { view_.ShowWaiting(call); }
    void EndProgram() override {}

  private:
    FormView& view_;
    std::string log_;
};

}  // namespace orvantis::form
