/*
 * Collects a run's log lines and progress figures and puts them on the screen together, either
 * after a short single-shot delay or at once through Refresh.
 */
#include "run_display.h"

#include <QStatusBar>

#include "processing/run_progress.h"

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
    waitingCall_.clear();
    book_ = bookName;
    pass_ = pass;
    entry_ = entry;
    count_ = count;
    if (count == 0) {
        Refresh();
        return;
    }
    RefreshSoon();
}

void RunDisplay::Refresh() {
    // Whatever waited for the timer is shown now, so its pending shot is cancelled.
    timer_.stop();
    log_.Publish();
    std::string text = count_ == 0 ? "" : orvantis::ProgressText(book_, pass_, entry_, count_);
    if (!waitingCall_.empty())
        text += (text.empty() ? "" : "; ") + orvantis::WaitingText(waitingCall_);
    if (text.empty()) {
        status_.clearMessage();
        return;
    }
    status_.showMessage(QString::fromStdString(text));
}

void RunDisplay::ShowWaiting(const std::string& call) {
    waitingCall_ = call;
    Refresh();
}

void RunDisplay::RefreshSoon() {
    // A running timer is left alone: restarting it with each line would put the refresh off for as
    // long as lines keep coming.
    if (!timer_.isActive()) timer_.start();
}
