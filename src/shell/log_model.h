#pragma once

#include <QAbstractListModel>
#include <string>

#include "processing/run_log.h"

// The run log as a list model: the lines are kept as the run wrote them (bytes), and a view
// asks only for the rows it shows, so a log of 100,000 lines stays quick. Appended lines
// become rows when published, so that many lines reach the view as one insertion.
class LogModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Append(const std::string& line);
    // Makes every appended line a row.
    void Publish();
    void Clear();

  private:
    orvantis::RunLog lines_;
    int rows_ = 0;  // the lines published so far
};
