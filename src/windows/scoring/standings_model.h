#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

namespace pelmora {

// The table of the standings window: one row per player, with the texts shown and the
// values that sort each column (numbers by value, names without regard to case).
class StandingsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Rank, Player, Score, MaxPossible, Chance, Eliminated, ColumnCount };
    // The role that gives each cell's sort key.
    static constexpr int SortRole = Qt::UserRole;

    struct Row {
        int rank = 0;
        QString player;
        int score = 0;
        int maxPossible = 0;
        double chance = 0.0;
        QString chanceText;
        bool eliminated = false;
    };

    explicit StandingsModel(QObject* parent = nullptr);

    // Replaces every row.
    void setRows(std::vector<Row> rows);
    [[nodiscard]] const std::vector<Row>& rows() const { return m_rows; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    std::vector<Row> m_rows;
};

}  // namespace pelmora
