/*
 * Runs a TakeReprocessor over all takes or the selected words and reports the outcome. The
 * existence of m_reprocessor is the running state: start() creates it, finish() destroys it, and
 * prepare(), reject() and stop() act according to it. Progress arrives by signal during the run,
 * and the summary is read once at the end. Results are recorded in the panel's undo stack, and the
 * panel rereads its list when the run is over.
 */
#include "ReprocessWindow.h"

#include "ProgramSettings.h"
#include "RecordingSettings.h"
#include "RecordingsPanel.h"
#include "TakeReprocessor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lexivo
{

namespace
{

// Returns the widget it names, so that members can be created and named within the constructor's
// initializer list.
template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The count line is always present, the others only when they have something to say. With 4 done,
// two words without a raw capture and one failure, the text has four lines: count, words, failure
// and the undo hint. With 0 done the hint is left out, as there is nothing to undo.
QString SummaryText(const TakeReprocessor::Summary &summary)
{
    QStringList lines{QStringLiteral("Обработано заново: %1.").arg(summary.done)};
    if (!summary.stopped.isEmpty())
        lines << QStringLiteral("Остановлено, остались прежними: %1.")
                     .arg(summary.stopped.join(QStringLiteral(", ")));
    if (!summary.withoutRaw.isEmpty())
        lines << QStringLiteral("Нет исходной записи (записаны раньше, чем их стали хранить): %1.")
                     .arg(summary.withoutRaw.join(QStringLiteral(", ")));
    for (const QString &failure : summary.failed)
        lines << QStringLiteral("Ошибка: %1").arg(failure);
    for (const QString &note : summary.notes)
        lines << QStringLiteral("Заметка: %1").arg(note);
    if (summary.done > 0)
        lines << QStringLiteral("Прежние записи стали версиями; Ctrl+Z вернёт их.");
    return lines.join(u'\n');
}

} // namespace

ReprocessWindow::ReprocessWindow(ProgramSettings &settings, RecordingsPanel &panel,
                                 SelectedWords selectedWords, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_panel(panel),
      m_selectedWords(std::move(selectedWords)),
      m_allTakes(Named(new QRadioButton(QStringLiteral("Все записи"), this), "AllTakesButton")),
      m_selectedTakes(Named(new QRadioButton(QStringLiteral("Слова, выбранные в списке"), this),
                            "SelectedWordsButton")),
      m_progress(Named(new QProgressBar(this), "ReprocessProgress")),
      m_summary(Named(new QLabel(this), "ReprocessSummary")),
      m_startButton(Named(new QPushButton(QStringLiteral("Начать"), this), "StartButton")),
      m_stopButton(Named(new QPushButton(QStringLiteral("Остановить"), this), "StopButton")),
      m_closeButton(Named(new QPushButton(QStringLiteral("Закрыть"), this), "CloseButton"))
{
    setObjectName(QStringLiteral("ReprocessWindow"));
    setWindowTitle(QStringLiteral("Обработать заново"));
    setModal(true);
    auto *intro = new QLabel(QStringLiteral("Записи будут обработаны заново из исходных записей "
                                            "текущими настройками обработки."),
                             this);
    intro->setWordWrap(true);
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_allTakes->setChecked(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_allTakes);
    layout->addWidget(m_selectedTakes);
    layout->addWidget(m_progress);
    layout->addWidget(m_summary);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(460, 260);

    connect(m_startButton, &QPushButton::clicked, this, &ReprocessWindow::start);
    connect(m_stopButton, &QPushButton::clicked, this, &ReprocessWindow::stop);
    connect(m_closeButton, &QPushButton::clicked, this, &ReprocessWindow::reject);
    prepare();
}

// Defined here because unique_ptr needs the complete TakeReprocessor type to delete it, and the
// header only declares that class.
ReprocessWindow::~ReprocessWindow() = default;

void ReprocessWindow::prepare()
{
    // Reopening the window during a run must not wipe its progress or change its buttons.
    if (isRunning())
        return;
    // Without selected words the choice falls back to all takes, even if the other button was
    // checked last time.
    const bool anySelected = !m_selectedWords().isEmpty();
    m_selectedTakes->setEnabled(anySelected);
    if (!anySelected)
        m_allTakes->setChecked(true);
    m_progress->setValue(0);
    m_summary->clear();
    m_startButton->setEnabled(!m_panel.isReadOnly());
    m_stopButton->setEnabled(false);
    if (m_panel.isReadOnly())
        m_summary->setText(QStringLiteral("В эту папку записывает другая запущенная копия "
                                          "программы: здесь записи можно только слушать."));
}

// Esc and the title bar's close button also end up here, so disabling the close button alone would
// not keep the window open.
void ReprocessWindow::reject()
{
    if (!isRunning())
        QDialog::reject();
}

void ReprocessWindow::start()
{
    m_summary->clear();
    m_progress->setValue(0);
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(true);
    m_closeButton->setEnabled(false);
    // The settings are taken when the run starts, so each run works with those of its own moment.
    m_reprocessor = std::make_unique<TakeReprocessor>(
        RecordingSettings::Of(m_settings), RecorderPaths::Of(m_settings), m_panel.takeChanges());
    connect(m_reprocessor.get(), &TakeReprocessor::progress, this, &ReprocessWindow::showProgress);
    // Queued: the reprocessor is gone by the time the window handles its end.
    connect(m_reprocessor.get(), &TakeReprocessor::finished, this, &ReprocessWindow::finish,
            Qt::QueuedConnection);
    // An empty list stands for all takes; prepare() therefore does not leave the selected-words
    // choice on when no words are selected.
    m_reprocessor->start(m_selectedTakes->isChecked() ? m_selectedWords() : QStringList());
}

// Only asks for the end. The window stays in its running state until finished arrives and finish()
// resets it.
void ReprocessWindow::stop()
{
    if (isRunning())
        m_reprocessor->stop();
}

void ReprocessWindow::showProgress(int finished, int total)
{
    // The maximum goes first because QProgressBar ignores a value outside its range: 120 of 250
    // would be lost while the maximum was still 100.
    m_progress->setMaximum(total);
    m_progress->setValue(finished);
}

// Runs from the event loop through the queued connection, so the reprocessor is not destroyed in
// the middle of emitting its own signal. The summary has to be read before reset() discards it.
void ReprocessWindow::finish()
{
    if (!m_reprocessor)
        return;
    m_summary->setText(SummaryText(m_reprocessor->summary()));
    m_reprocessor.reset();
    m_startButton->setEnabled(true);
    m_stopButton->setEnabled(false);
    m_closeButton->setEnabled(true);
    m_panel.reread();
}

} // namespace lexivo
