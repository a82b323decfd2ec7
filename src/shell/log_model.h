#pragma once

#include <QAbstractListModel>
#include <string>

#include "processing/run_log.h"

// The run log as a list model: the lines are kept as the run wrote them (bytes), and a view
// asks only for the rows it shows, so a log of 100,000 lines stays quick.
class LogModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void Append(const std::string& line);
    void Clear();
    [[nodiscard]] const orvantis::RunLog& Lines() const { return lines_; }

  private:
    orvantis::RunLog lines_;
};
