/*
 * Serves stored log lines to a list view as rows, counting the ones already published, so that
 * lines appended since stay unseen until they are announced.
 */
#include "log_model.h"

int LogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const std::string_view line = lines_.Line(static_cast<std::size_t>(index.row()));
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void LogModel::Append(const std::string& line) { lines_.Append(line); }

void LogModel::Publish() {
    const auto lines = static_cast<int>(lines_.Size());
    if (rows_ == lines) return;
    // The last row is inclusive: 3 rows shown and 5 lines stored announce rows 3 to 4.
    beginInsertRows({}, rows_, lines - 1);
    rows_ = lines;
    endInsertRows();
}

void LogModel::Clear() {
    beginResetModel();
    lines_.Clear();
    rows_ = 0;
    endResetModel();
}
