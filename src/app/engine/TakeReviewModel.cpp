/*
 * Shows the takes of a folder as table rows that are listed at once and filled in later. load()
 * builds the rows and starts measuring on m_pool; a timer then has showMeasured() move finished
 * figures from the future into the rows, in the order of m_measuringPaths. takeStored() and
 * removeTake() may change the rows meanwhile, but leave that list alone, so progress counts paths,
 * not rows. Views read through data(), which takes display text from shown() and sort keys from
 * sortValue().
 */
#include "TakeReviewModel.h"

#include "SharedHelpers.h"
#include "TakeListing.h"
#include "TakeNames.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>

namespace lexivo
{

// Returns a histogram without counts for no values or fewer than one bin. Otherwise the counts add
// up to the number of values.
Histogram HistogramOf(const std::vector<double> &values, int bins)
{
    Histogram histogram;
    if (values.empty() || bins < 1)
        return histogram;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    histogram.low = *lowest;
    // Equal values still get a bin of some width.
    histogram.binWidth = *highest > *lowest ? (*highest - *lowest) / bins : 1.0;
    histogram.counts.assign(size_t(bins), 0);
    for (const double value : values) {
        // The highest value falls just past the last bin and is pulled back into it. For 1, 2 and
        // 5 in 4 bins the width is 1; 5 gives (5 - 1) / 1 = 4, which becomes bin 3, and the counts
        // are 1, 1, 0, 1.
        const auto bin = std::min(bins - 1, int((value - histogram.low) / histogram.binWidth));
        ++histogram.counts.at(size_t(bin));
    }
    return histogram;
}

TakeReviewModel::TakeReviewModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Ten turns a second. They run on the model's own thread, and the workers only take a path and
    // return figures, so m_rows needs no lock.
    m_collect.setInterval(100);
    connect(&m_collect, &QTimer::timeout, this, &TakeReviewModel::showMeasured);
}

// Takes already being measured run to their end: the destructor of m_pool waits for them.
TakeReviewModel::~TakeReviewModel()
{
    // The takes not yet begun are not measured for nobody.
    m_measuring.cancel();
}

bool TakeReviewModel::load(const QString &takesFolder, QString *error)
{
    // Results of the previous folder must not reach the new rows. Cancelling drops the takes not
    // yet begun, and the old future is replaced below.
    m_measuring.cancel();
    beginResetModel();
    m_folder = takesFolder;
    m_rows.clear();
    m_measuringPaths.clear();
    for (const QString &name : ListTakes(takesFolder)) {
        m_rows.push_back({TakeNames::WordOf(name), JoinPath(takesFolder, name), {}});
        m_measuringPaths << m_rows.back().path;
    }
    // Read inside the reset, so that the views see the new rows and their marks together. If the
    // reading fails the fresh object has no marks, and the measuring still starts.
    m_marks = RedoMarks(takesFolder);
    const bool marksRead = m_marks.load(error);
    endResetModel();
    m_measured = 0;
    // Each take by the function that `lexivo check --loudness` runs.
    m_measuring = QtConcurrent::mapped(&m_pool, m_measuringPaths,
                                       [](const QString &path) { return FiguresOf(path, true); });
    // An empty folder has no result for showMeasured() to report, so the end is announced here.
    if (m_rows.empty())
        Q_EMIT measured(0, 0);
    else
        m_collect.start();
    return marksRead;
}

// Rows only go away while the takes are measured: a take's row is at its
// place in the list measured or before it.
void TakeReviewModel::showMeasured()
{
    const int before = m_measured;
    // Results are taken strictly in order: with 0, 1 and 3 ready, this turn takes two, and 3 waits
    // until 2 is there.
    while (m_measured < m_measuringPaths.size() && m_measuring.isResultReadyAt(m_measured)) {
        const QString &path = m_measuringPaths.at(m_measured);
        // Searching downwards finds a row that moved up. With three takes and the first removed,
        // result 2 belongs to the row now at 1, and the search starts at min(2, 1) = 1. A take
        // whose row is gone matches nothing and is only counted.
        for (int row = std::min(m_measured, rowCount() - 1); row >= 0; --row) {
            Row &shown = m_rows.at(size_t(row));
            if (shown.path != path)
                continue;
            // takeStored() may have measured this row already, from the newer file; the result
            // from the pool may be older and must not replace it.
            if (!shown.measured) {
                shown.figures = m_measuring.resultAt(m_measured);
                shown.measured = true;
            }
            break;
        }
        ++m_measured;
    }
    if (isMeasured())
        m_collect.stop();
    // A turn that took nothing stays silent, so the views do not sort again for no reason.
    if (m_measured == before)
        return;
    // The rows may all have been removed while measuring went on; there is then no valid index to
    // announce.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    Q_EMIT measured(m_measured, int(m_measuringPaths.size()));
}

// Measures the take on the calling thread, so the call lasts as long as that does. Rows are
// matched by the exact text of the path, and a new take goes to the end, whatever its word.
bool TakeReviewModel::takeStored(const QString &path, QString *error)
{
    // A take stored in another folder is none of this table's business and counts as success.
    if (QFileInfo(path).absolutePath() != QFileInfo(m_folder).absoluteFilePath())
        return true;
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&path](const Row &row) { return row.path == path; });
    Row row{TakeNames::WordOf(QFileInfo(path).fileName()), path, FiguresOf(path, true), true};
    if (found != m_rows.end()) {
        *found = std::move(row);
    } else {
        beginInsertRows(QModelIndex(), rowCount(), rowCount());
        m_rows.push_back(std::move(row));
        endInsertRows();
    }
    const bool marksRead = m_marks.load(error);
    // The whole table is announced, since reading the marks again can change the last column of
    // other rows too.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    return marksRead;
}

// The row must lie in 0 to rowCount() - 1; at() throws std::out_of_range otherwise.
QString TakeReviewModel::wordAt(int row) const
{
    return m_rows.at(size_t(row)).word;
}

QString TakeReviewModel::pathAt(int row) const
{
    return m_rows.at(size_t(row)).path;
}

bool TakeReviewModel::toggleMark(int row, QString *error)
{
    if (!m_marks.toggle(wordAt(row), error))
        return false;
    const QModelIndex cell = index(row, RedoColumn);
    Q_EMIT dataChanged(cell, cell);
    return true;
}

// Drops only the row; the file is not touched here. The row must exist, as nothing checks it.
// Measuring goes on, and a result still to come for this take is counted and dropped by
// showMeasured().
void TakeReviewModel::removeTake(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

// Leaves out unmeasured and unreadable takes, so the values can be fewer than the rows and their
// positions are not row numbers.
std::vector<double> TakeReviewModel::lengths() const
{
    std::vector<double> values;
    for (const Row &row : m_rows)
        if (row.measured && row.figures.check.verdict != QLatin1String("unreadable"))
            values.push_back(row.figures.check.durationS);
    return values;
}

std::vector<double> TakeReviewModel::loudnesses() const
{
    std::vector<double> values;
    for (const Row &row : m_rows)
        if (row.measured && row.figures.loudness.hasLoudness())
            values.push_back(row.figures.loudness.integratedLufs);
    return values;
}

int TakeReviewModel::rowCount(const QModelIndex &parent) const
{
    // A table has no children: a valid parent is a cell, and has no rows beneath it.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TakeReviewModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TakeReviewModel::shown(const Row &row, int column) const
{
    using namespace FigureText;
    const TakeFigures &figures = row.figures;
    switch (column) {
    case WordColumn:
        return row.word;
    case LengthColumn:
        return Seconds(figures.check.durationS);
    case PeakColumn:
        return Decibels(figures.check.peakDbfs);
    case LoudnessColumn:
        return Decibels(figures.loudness.integratedLufs);
    case VerdictColumn:
        return figures.check.verdict;
    default:
        return m_marks.isMarked(row.word) ? QStringLiteral("переделать") : QString();
    }
}

QVariant TakeReviewModel::sortValue(const Row &row, int column) const
{
    switch (column) {
    case LengthColumn:
        return row.figures.check.durationS;
    case PeakColumn:
        return row.figures.check.peakDbfs;
    case LoudnessColumn:
        return row.figures.loudness.integratedLufs;
    case RedoColumn:
        return m_marks.isMarked(row.word);
    // The word and the verdict sort by the text they show.
    default:
        return shown(row, column);
    }
}

QVariant TakeReviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row &row = m_rows.at(size_t(index.row()));
    // A row still to be measured shows its word and its mark.
    if (!row.measured && index.column() != WordColumn && index.column() != RedoColumn &&
        role != SortRole)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return shown(row, index.column());
    // Unmeasured rows are let through for this role and answer with the figures their Row was
    // created with, so sorting gets a value for them too.
    case SortRole:
        return sortValue(row, index.column());
    case ProblemRole:
        return row.measured && !row.figures.check.ok();
    case Qt::ToolTipRole:
        return row.figures.check.problem.isEmpty() ? QVariant() : row.figures.check.problem;
    case Qt::TextAlignmentRole:
        // Leans on the order of Column: the number columns stand between WordColumn and
        // VerdictColumn, and a new one must go there to be aligned right.
        return index.column() == WordColumn || index.column() >= VerdictColumn
                   ? QVariant()
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant TakeReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    // A first click on any column sorts from the lowest value, whatever the style.
    if (role == Qt::InitialSortOrderRole)
        return Qt::AscendingOrder;
    if (role != Qt::DisplayRole)
        return QVariant();
    // In the order of Column. The section indexes the array directly, so it must be below
    // ColumnCount.
    static const char *const Titles[ColumnCount] = {"Слово",           "Длина, с", "Пик, dBFS",
                                                    "Громкость, LUFS", "Оценка",   "Отметка"};
    return QString::fromUtf8(Titles[section]);
}

} // namespace lexivo
