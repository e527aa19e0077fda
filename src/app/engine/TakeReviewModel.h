#pragma once

#include "RedoMarks.h"
#include "TakeFigures.h"

#include <QAbstractTableModel>
#include <QFuture>
#include <QThreadPool>
#include <QTimer>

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
    ~TakeReviewModel() override;

    // Lists the takes of the folder and reads the marks at once; the figures
    // follow as the takes are measured on other threads, a row at a time,
    // with measured() after each. A load before the last one is done drops
    // the last. False with the reason when the marks cannot be read (the
    // takes are shown).
    bool load(const QString &takesFolder, QString *error);
    // Every take listed by the last load has its figures.
    bool isMeasured() const { return m_measured == m_measuringPaths.size(); }
    // The take at the path is new or changed, and its mark may be gone: its
    // row is measured again, or added, and the marks read again.
    bool takeStored(const QString &path, QString *error);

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

Q_SIGNALS:
    // After each take measured; done == total when all are.
    void measured(int done, int total);

private:
    struct Row {
        QString word;
        QString path;
        TakeFigures figures;
        bool measured = false;
    };
    void showMeasured();
    QVariant shown(const Row &row, int column) const;
    QVariant sortValue(const Row &row, int column) const;

    QString m_folder;
    std::vector<Row> m_rows;
    RedoMarks m_marks{QString()};
    // The paths being measured, in the order of the results.
    QStringList m_measuringPaths;
    // A pool of its own: Qt's painting waits on the global pool, and with
    // every thread of that one measuring the window would not paint.
    QThreadPool m_pool;
    QFuture<TakeFigures> m_measuring;
    // Takes the figures measured since its last turn, in the order of the
    // paths, as one change of the rows: one result at a time would keep the
    // window re-sorting thousands of rows and never answering.
    QTimer m_collect;
    int m_measured = 0;
};

} // namespace lexivo
