/*
 * Serves the standings rows to a view as a flat six-column table. setRows swaps in the whole row
 * set between beginResetModel and endResetModel, so views drop and reread everything. data gives
 * the display texts, the sort keys under SortRole, and each column's alignment; headers come from
 * kHeaders.
 */
#include "windows/scoring/standings_model.h"

#include <utility>

namespace pelmora {

namespace {

// One header per Column value, in the same order.
const char* const kHeaders[] = {"Rank",         "Player",        "Score",
                                "Max Possible", "Chance to Win", "Eliminated"};

}  // namespace

StandingsModel::StandingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void StandingsModel::setRows(std::vector<Row> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int StandingsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent would be a cell; the table is flat, so cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int StandingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StandingsModel::data(const QModelIndex& index, int role) const {
    // Rejects an index whose row lies past the current rows.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case Rank:
                return row.rank;
            case Player:
                return row.player;
            case Score:
                return row.score;
            case MaxPossible:
                return row.maxPossible;
            case Chance:
                return row.chanceText;
            case Eliminated:
                // A player who is not eliminated gets an empty cell.
                return row.eliminated ? QStringLiteral("Yes") : QString();
            default:
                return {};
        }
    }
    if (role == SortRole) {
        switch (index.column()) {
            case Rank:
                return row.rank;
            case Player:
                // Case folding sorts names without regard to case.
                return row.player.toCaseFolded();
            case Score:
                return row.score;
            case MaxPossible:
                return row.maxPossible;
            case Chance:
                // Sorts by the number rather than its text, so 9.5 comes before 10.
                return row.chance;
            case Eliminated:
                return row.eliminated ? 1 : 0;
            default:
                return {};
        }
    }
    if (role == Qt::TextAlignmentRole) {
        const bool text = index.column() == Player || index.column() == Eliminated;
        // Names and the eliminated flag align left; numbers align right.
        return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
    }
    return {};
}

QVariant StandingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount) {
        return QString::fromLatin1(kHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace pelmora
