#include "log_model.h"

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.Size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const std::string_view line = lines_.Line(static_cast<std::size_t>(index.row()));
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

void LogModel::Append(const std::string& line) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    lines_.Append(line);
    endInsertRows();
}

void LogModel::Clear() {
    beginResetModel();
    lines_.Clear();
    endResetModel();
}
