#pragma once

#include "RedoMarks.h"
#include "TakeFigures.h"

#include <QAbstractTableModel>

#include <vector>

namespace lexivo
{

// The counts of values in equal bins from the lowest value to the highest.
struct Histogram {
    double low = 0;
    double binWidth = 1;
    std::vector<int> counts;
};
Histogram HistogramOf(const std::vector<double> &values, int bins);

// One row per take of a folder: the word, its length, peak, loudness, the
// check's verdict and whether it is marked to redo. The figures are those of
// `lexivo check --loudness`, computed by the same function.
class TakeReviewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { WordColumn, LengthColumn, PeakColumn, LoudnessColumn, VerdictColumn, RedoColumn };
    static constexpr int ColumnCount = RedoColumn + 1;
    // Numbers as numbers, so that the columns sort by value.
    static constexpr int SortRole = Qt::UserRole;
    // True for a take whose verdict is not "ok".
    static constexpr int ProblemRole = Qt::UserRole + 1;

    explicit TakeReviewModel(QObject *parent = nullptr);

    // Measures every take of the folder, on every core, and reads the marks.
    // False with the reason when the marks cannot be read (the takes are shown).
    bool load(const QString &takesFolder, QString *error);

    QString wordAt(int row) const;
    QString pathAt(int row) const;
    bool toggleMark(int row, QString *error);
    // The take is gone from the folder.
    void removeTake(int row);

    std::vector<double> lengths() const;
    std::vector<double> loudnesses() const; // of the takes that have one

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString word;
        QString path;
        TakeFigures figures;
    };
    QVariant shown(const Row &row, int column) const;
    QVariant sortValue(const Row &row, int column) const;

    QString m_folder;
    std::vector<Row> m_rows;
    RedoMarks m_marks{QString()};
};

} // namespace lexivo
