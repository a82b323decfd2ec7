/*
 * Gathers log lines and progress and shows them in batches: the first change starts a one-shot
 * timer, later ones wait for it, and Refresh then publishes them together.
 */
#include "run_display.h"

#include <QStatusBar>

RunDisplay::RunDisplay(LogModel& log, QStatusBar& status) : log_(log), status_(status) {
    timer_.setSingleShot(true);
    timer_.setInterval(kRefreshIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Refresh(); });
}

void RunDisplay::AppendLog(const std::string& line) {
    log_.Append(line);
    RefreshSoon();
}

void RunDisplay::ShowProgress(const std::string& bookName, int pass, int entry, int count) {
    runStatus_.Progress(bookName, pass, entry, count);
    if (runStatus_.Ended()) {
        Refresh();
        return;
    }
    RefreshSoon();
}

void RunDisplay::Refresh() {
    timer_.stop();
    log_.Publish();
    const std::string text = runStatus_.Text();
    if (text.empty()) {
        status_.clearMessage();
        return;
    }
    status_.showMessage(QString::fromStdString(text));
}

void RunDisplay::ShowWaiting(const std::string& call) {
    runStatus_.Waiting(call);
    Refresh();
}

void RunDisplay::RefreshSoon() {
    // A running timer is left alone: starting it afresh for each line would put the refresh off as
    // long as lines kept coming.
    if (!timer_.isActive()) timer_.start();
}
