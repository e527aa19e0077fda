/*
 * Shows the takes of a folder in a table, with two histograms and a summary below it. The rows
 * live in m_model and reach the table through the sorting and filtering m_view, so a shown row and
 * a model row are different numbers, and selectedRow translates between them. Keys pressed in the
 * table come through eventFilter to onTableKey. Playing, deleting and recording are handed to
 * TakeReviewCommands, but only while m_takeCommands is set. Whatever changes takes, marks or that
 * flag ends in showFigures, which brings the charts, the summary and the record button up to date.
 */
#include "TakeReviewWindow.h"

#include "TakeReviewModel.h"
#include "UserDialogs.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace lexivo
{

namespace
{

constexpr int HistogramBins = 12;
// The R key on a Russian layout.
constexpr int CyrillicKa = 0x041A;

QChartView *SmallChart(const QString &name, QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setObjectName(name);
    view->setMinimumSize(260, 150);
    view->setRenderHint(QPainter::Antialiasing, false);
    return view;
}

// Bars labelled with the lower edge of their bin.
void ShowHistogram(QChartView *view, const QString &title, const std::vector<double> &values,
                   int decimals)
{
    const Histogram histogram = HistogramOf(values, HistogramBins);
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    auto *set = new QBarSet(title);
    QStringList edges;
    for (size_t bin = 0; bin < histogram.counts.size(); ++bin) {
        *set << histogram.counts[bin];
        // With low 0.4 and binWidth 0.2, bin 3 is labelled 0.4 + 3 * 0.2, which is "1.00" with two
        // decimals.
        edges << QString::number(histogram.low + double(bin) * histogram.binWidth, 'f', decimals);
    }
    auto *series = new QBarSeries;
    series->append(set);
    chart->addSeries(series);
    auto *axis = new QBarCategoryAxis;
    axis->append(edges);
    // Upright and small, so that every bin's edge is read whole, not cut to "…".
    QFont labels = axis->labelsFont();
    labels.setPointSize(7);
    axis->setLabelsFont(labels);
    axis->setLabelsAngle(-90);
    // The series and the axis must both belong to the chart before they are attached to each
    // other; Qt does not attach an axis from outside the chart.
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    // setChart hands the previous chart back to the caller instead of deleting it. Without the
    // delete, each redraw would leave a chart behind.
    QChart *old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

TakeReviewWindow::TakeReviewWindow(TakeReviewCommands &commands, UserDialogs &dialogs,
                                   QWidget *parent)
    : QDialog(parent), m_commands(commands), m_dialogs(dialogs), m_model(new TakeReviewModel(this)),
      m_view(new QSortFilterProxyModel(this)), m_table(new QTableView(this)),
      m_problemsOnly(new QCheckBox(QStringLiteral("Только записи с проблемами"), this)),
      m_lengthChart(SmallChart(QStringLiteral("LengthHistogram"), this)),
      m_loudnessChart(SmallChart(QStringLiteral("LoudnessHistogram"), this)),
      m_summary(new QLabel(this)),
      m_recordMarked(new QPushButton(QStringLiteral("Записать отмеченные"), this)),
      m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("TakeReviewWindow"));
    setWindowTitle(QStringLiteral("Обзор записей"));
    resize(820, 600);
    m_view->setSourceModel(m_model);
    // Sorting compares the values of SortRole, not the texts shown in the cells.
    m_view->setSortRole(TakeReviewModel::SortRole);
    m_view->setFilterRole(TakeReviewModel::ProblemRole);
    m_view->setFilterKeyColumn(TakeReviewModel::WordColumn);
    m_table->setObjectName(QStringLiteral("ReviewTable"));
    m_table->setModel(m_view);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(TakeReviewModel::WordColumn, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // The filter sees a key before the table does, which lets Up and Down play a take as well as
    // move.
    m_table->installEventFilter(this);
    m_problemsOnly->setObjectName(QStringLiteral("ProblemsOnly"));
    m_recordMarked->setObjectName(QStringLiteral("RecordMarked"));
    m_summary->setObjectName(QStringLiteral("ReviewSummary"));
    m_summary->setWordWrap(true);
    m_progress->setObjectName(QStringLiteral("ReviewProgress"));
    m_progress->setFormat(QStringLiteral("Измерено %v из %m"));

    auto *charts = new QHBoxLayout;
    charts->addWidget(m_lengthChart);
    charts->addWidget(m_loudnessChart);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_problemsOnly);
    buttons->addStretch();
    buttons->addWidget(m_recordMarked);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(charts);
    layout->addWidget(m_progress);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);

    connect(m_problemsOnly, &QCheckBox::toggled, this, [this](bool only) {
        // The filter matches ProblemRole of the word column as text, where a true value reads
        // "true". An empty pattern lets every row through.
        m_view->setFilterFixedString(only ? QStringLiteral("true") : QString());
    });
    connect(m_recordMarked, &QPushButton::clicked, this, &TakeReviewWindow::recordMarked);
    connect(m_model, &TakeReviewModel::measured, this, &TakeReviewWindow::showProgress);
}

void TakeReviewWindow::load(const QString &takesFolder)
{
    QString error;
    // A failed load is reported and the method goes on, so the table, bar and figures still match
    // what the model now holds.
    if (!m_model->load(takesFolder, &error))
        tell(error);
    m_progress->setRange(0, m_model->rowCount());
    m_progress->setValue(0);
    m_progress->setVisible(!m_model->isMeasured());
    showFigures();
    // Counted in the view: if the filter hides every row there is nothing to select, even though
    // the model has takes.
    if (m_view->rowCount() > 0)
        m_table->selectRow(0);
    // The keys work only while the table has the focus, so it gets it at once.
    m_table->setFocus();
}

void TakeReviewWindow::showStoredTake(const QString &path)
{
    QString error;
    if (!m_model->takeStored(path, &error))
        tell(error);
    showFigures();
}

void TakeReviewWindow::setTakeCommandsEnabled(bool enabled)
{
    // playSelected, deleteSelected and recordMarked each check this flag themselves, because the
    // keys reach them without passing a button that could be disabled. showFigures then updates
    // the record button.
    m_takeCommands = enabled;
    showFigures();
}

// The histograms wait for the last take: drawing them anew for each of
// thousands of takes would hold the window up.
void TakeReviewWindow::showProgress(int done, int total)
{
    m_progress->setValue(done);
    if (done < total)
        return;
    m_progress->hide();
    showFigures();
}

bool TakeReviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt sets the keypad modifier for the arrow keys on macOS, so it counts as no modifier
        // here. A key held with Ctrl, Shift or Alt goes on to the table.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return onTableKey(key->key());
    }
    return QDialog::eventFilter(watched, event);
}

// Returns true for a key it knows even if the command had nothing to do, as with Space and no
// selection. This keeps the table from acting on the same key, which would make Down move twice.
// Unknown keys return false and stay with the table.
bool TakeReviewWindow::onTableKey(int key)
{
    switch (key) {
    case Qt::Key_Space:
        playSelected();
        return true;
    case Qt::Key_Down:
        moveAndPlay(1);
        return true;
    case Qt::Key_Up:
        moveAndPlay(-1);
        return true;
    case Qt::Key_R:
    case CyrillicKa:
        toggleMark();
        return true;
    case Qt::Key_Delete:
        deleteSelected();
        return true;
    default:
        return false;
    }
}

int TakeReviewWindow::selectedRow() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // The selection counts in shown rows, while the model's methods take model rows. After
    // sorting, shown row 0 may well be model row 7.
    return rows.isEmpty() ? -1 : m_view->mapToSource(rows.constFirst()).row();
}

// At either end the selection stays, and the take plays again.
void TakeReviewWindow::moveAndPlay(int step)
{
    // With no rows the upper bound below would be -1, under the lower bound 0, and std::clamp is
    // undefined for such a range.
    if (m_view->rowCount() == 0)
        return;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // With nothing selected both keys land on the first row: Down gives -1 + 1 and Up gives 1 - 1,
    // both 0.
    const int from = rows.isEmpty() ? -step : rows.constFirst().row();
    const int to = std::clamp(from + step, 0, m_view->rowCount() - 1);
    m_table->selectRow(to);
    playSelected();
}

void TakeReviewWindow::playSelected()
{
    const int row = selectedRow();
    if (row >= 0 && m_takeCommands)
        m_commands.playTake(m_model->pathAt(row));
}

void TakeReviewWindow::toggleMark()
{
    // Marking does not look at m_takeCommands, so takes can be marked while another one records.
    const int row = selectedRow();
    QString error;
    if (row >= 0 && !m_model->toggleMark(row, &error))
        tell(error);
    showFigures();
}

void TakeReviewWindow::deleteSelected()
{
    const int row = selectedRow();
    if (row < 0 || !m_takeCommands)
        return;
    // The position in the view is kept before the row goes, since `row` counts in the model and
    // cannot tell where the selection stood on screen.
    const int shownRow = m_table->selectionModel()->selectedRows().constFirst().row();
    QString error;
    if (!m_commands.deleteTake(m_model->wordAt(row), &error)) {
        tell(error);
        return;
    }
    // The row goes only after the take itself was deleted; on failure the method has already
    // returned and the row stays.
    m_model->removeTake(row);
    showFigures();
    // The take that moves up into the gap is selected, so Delete can be pressed again. After
    // deleting shown row 4 of 5, four rows remain and min(4, 3) selects the new last row.
    if (m_view->rowCount() > 0)
        m_table->selectRow(std::min(shownRow, m_view->rowCount() - 1));
}

QStringList TakeReviewWindow::markedWordsInOrder() const
{
    QStringList words;
    // Read through the view, so the words come in the order now shown and only from rows that the
    // filter lets through.
    for (int shown = 0; shown < m_view->rowCount(); ++shown) {
        const QModelIndex mark = m_view->index(shown, TakeReviewModel::RedoColumn);
        if (mark.data(TakeReviewModel::SortRole).toBool())
            words << mark.siblingAtColumn(TakeReviewModel::WordColumn).data().toString();
    }
    return words;
}

void TakeReviewWindow::recordMarked()
{
    const QStringList words = markedWordsInOrder();
    // Checked again here, although showFigures disables the button in the same two cases, so that
    // the window is not hidden with nothing to record.
    if (words.isEmpty() || !m_takeCommands)
        return;
    // The sitting's keys are the main window's.
    hide();
    m_commands.recordWords(words);
}

// Builds both charts from scratch on every call, so it should not be called for each take of a
// long run; showProgress calls it once at the end.
void TakeReviewWindow::showFigures()
{
    ShowHistogram(m_lengthChart, QStringLiteral("Длина, с"), m_model->lengths(), 2);
    ShowHistogram(m_loudnessChart, QStringLiteral("Громкость, LUFS"), m_model->loudnesses(), 1);
    const QStringList marked = markedWordsInOrder();
    m_summary->setText(QStringLiteral("Записей: %1, отмечено для переделки: %2.")
                           .arg(m_model->rowCount())
                           .arg(marked.size()));
    m_recordMarked->setEnabled(!marked.isEmpty() && m_takeCommands);
}

void TakeReviewWindow::tell(const QString &text)
{
    m_dialogs.message(this, text);
}

} // namespace lexivo
