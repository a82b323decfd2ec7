#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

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
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};
