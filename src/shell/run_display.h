#pragma once

#include <QTimer>
#include <string>

#include "form/run_status.h"
#include "shell/log_model.h"

class QStatusBar;

// What a run shows while it goes: its log lines in the log list and where it is in the status
// bar. A run writes thousands of lines a second and lets the window's events run before every
// entry and member; putting each line on the screen at once would repaint the window each
// time, at a cost far above the run's own work. So what the run shows reaches the screen at
// most every kRefreshInterval, and at once when the run asks a question or ends.
class RunDisplay {
  public:
    RunDisplay(LogModel& log, QStatusBar& status);

    void AppendLog(const std::string& line);
    // Entry i of n in the book's pass; a count of 0 means the run has ended.
    void ShowProgress(const std::string& bookName, int pass, int entry, int count);
    // A call waits for the busy mail client: shown at once after the progress, until the
    // next progress.
    void ShowWaiting(const std::string& call);
    // Puts on the screen what waits to be shown.
    void Refresh();

  private:
    static constexpr int kRefreshIntervalMs = 50;

    void RefreshSoon();

    LogModel& log_;
    QStatusBar& status_;
    QTimer timer_;
    orvantis::form::RunStatus runStatus_;
};
