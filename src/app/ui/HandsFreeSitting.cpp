#include "HandsFreeSitting.h"

#include "MainWindow.h"
#include "ProgramSettings.h"
#include "RecordedWords.h"
#include "RecordingsPanel.h"
#include "SittingStrip.h"
#include "SoundCapture.h"
#include "StoredVerdict.h"
#include "TakeNames.h"
#include "WaveformChart.h"
#include "WordListMarks.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QWidgetAction>

namespace lexivo
{

namespace
{

// Colours that read on the dark theme, with light text on each.
QString FieldStyle(SittingController::State state)
{
    switch (state) {
    case SittingController::State::Calibrating:
    case SittingController::State::Listening:
        return QStringLiteral("QLineEdit { background: #1f5130; color: #e6ffe9; }");
    case SittingController::State::Recording:
        return QStringLiteral("QLineEdit { background: #7a1f1f; color: #ffffff; }");
    case SittingController::State::Refused:
        return QStringLiteral("QLineEdit { background: #7a5800; color: #fff6dc; }");
    case SittingController::State::Idle:
        break;
    }
    return QString();
}

} // namespace

HandsFreeSitting::HandsFreeSitting(MainWindow &window, const SittingControls &controls,
                                   ProgramSettings &settings, SoundCapture &capture,
                                   SoundPlayback &playback, QMenu *recordingMenu)
    : QObject(&window), m_window(window), m_controls(controls), m_settings(settings),
      m_capture(capture), m_recorder(capture, playback),
      m_queue([this](TakeQueue::Done done) { takeProcessed(std::move(done)); })
{
    // A take said again keeps the earlier one in the history, as after F2.
    m_recorder.setStore(&controls.recordingsPanel->takeChanges());
    addMenuEntries(recordingMenu);
    m_strip = new SittingStrip(&window);
    window.statusBar()->addWidget(m_strip, 1);
    // Foot pedals send these keys.
    for (const Qt::Key key : {Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPause,
                              Qt::Key_MediaRecord}) {
        auto *shortcut = new QShortcut(QKeySequence(key), &window);
        connect(shortcut, &QShortcut::activated, &window,
                [this] { m_controls.recordButton->click(); });
    }
}

HandsFreeSitting::~HandsFreeSitting()
{
    qApp->removeEventFilter(this);
    m_capture.setBlockListener({});
}

void HandsFreeSitting::addMenuEntries(QMenu *menu)
{
    menu->addSeparator();
    m_modeAction = menu->addAction(QStringLiteral("Запись без рук"));
    m_modeAction->setCheckable(true);
    m_modeAction->setChecked(m_settings.handsFree.value());
    connect(m_modeAction, &QAction::toggled, this,
            [this](bool on) { m_settings.set(m_settings.handsFree, on); });

    auto *row = new QWidget(menu);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 2, 8, 2);
    auto *label = new QLabel(QStringLiteral("Пауза после слова, мс:"), row);
    m_pauseField = new QSpinBox(row);
    m_pauseField->setObjectName(QStringLiteral("pauseField"));
    m_pauseField->setAccessibleName(QStringLiteral("Пауза после слова, мс"));
    m_pauseField->setRange(ProgramSettings::ShortestPauseMs, ProgramSettings::LongestPauseMs);
    m_pauseField->setSingleStep(100);
    m_pauseField->setValue(m_settings.sittingPauseMs());
    label->setBuddy(m_pauseField);
    layout->addWidget(label);
    layout->addWidget(m_pauseField);
    auto *pause = new QWidgetAction(menu);
    pause->setDefaultWidget(row);
    menu->addAction(pause);
    connect(m_pauseField, &QSpinBox::valueChanged, this,
            [this](int ms) { m_settings.set(m_settings.pauseMs, ms); });
    m_pauseField->installEventFilter(this);
    m_repeatsAction = menu->addAction(QStringLiteral("Ловить повторы слов"));
    m_repeatsAction->setCheckable(true);
    m_repeatsAction->setChecked(m_settings.catchRepeats.value());
    connect(m_repeatsAction, &QAction::toggled, this,
            [this](bool on) { m_settings.set(m_settings.catchRepeats, on); });
    connect(&m_settings, &ProgramSettings::reloaded, this, [this] {
        m_modeAction->setChecked(m_settings.handsFree.value());
        m_pauseField->setValue(m_settings.sittingPauseMs());
        m_repeatsAction->setChecked(m_settings.catchRepeats.value());
    });
}

bool HandsFreeSitting::toggle()
{
    if (m_controller) {
        m_controller->stopByKey();
        return true;
    }
    if (!m_settings.handsFree.value())
        return false;
    start();
    return true;
}

void HandsFreeSitting::finishBeforeQuit()
{
    if (m_controller)
        m_controller->stop(true);
    m_queue.finishAll();
}

bool HandsFreeSitting::cancel()
{
    if (!m_controller)
        return false;
    m_controller->stop(false);
    return true;
}

void HandsFreeSitting::start()
{
    m_words.clear();
    for (int row = 0; row < m_controls.wordList->count(); ++row)
        m_words << m_controls.wordList->item(row)->text();
    if (m_words.isEmpty()) {
        tell(QStringLiteral("Список слов пуст"));
        return;
    }
    m_controller = std::make_unique<SittingController>(m_words, m_settings.sittingPauseMs());
    SittingController *controller = m_controller.get();
    controller->setCatchRepeats(m_settings.catchRepeats.value());
    m_taken.clear();
    controller->setNextWord([this](int word) { return nextWord(word); });
    connect(controller, &SittingController::stateChanged, this, &HandsFreeSitting::showState);
    connect(controller, &SittingController::statusChanged, this, &HandsFreeSitting::tell);
    connect(controller, &SittingController::wordChanged, this,
            [this](int word) { m_controls.wordList->setCurrentRow(word); });
    connect(controller, &SittingController::takeStarted, this, &HandsFreeSitting::startTake);
    connect(controller, &SittingController::takeEnded, this, &HandsFreeSitting::endTake);
    connect(controller, &SittingController::takeDiscarded, this, &HandsFreeSitting::discardTake);
    connect(controller, &SittingController::finished, this, &HandsFreeSitting::end,
            Qt::QueuedConnection);
    m_strip->clear();
    m_fieldStyle = m_controls.wordEdit->styleSheet();
    m_controls.wordEdit->setReadOnly(true);
    m_controls.playButton->setEnabled(false);
    m_capture.prepare(RecordingSettings::Of(m_settings).format());
    m_capture.setBlockListener([controller](const InputBlock &block) { controller->feed(block); });
    // The sitting's keys act from whatever control has the focus.
    qApp->installEventFilter(this);
    controller->start(std::max(0, m_controls.wordList->currentRow()),
                      RecordingSettings::Of(m_settings).format().rate);
}

void HandsFreeSitting::end(const QString &summary)
{
    qApp->removeEventFilter(this);
    m_capture.setBlockListener({});
    m_controller.reset();
    m_controls.wordEdit->setReadOnly(false);
    m_controls.wordEdit->setStyleSheet(m_fieldStyle);
    m_controls.playButton->setEnabled(true);
    tell(m_stopReason.isEmpty() ? summary : summary + QStringLiteral(". ") + m_stopReason);
    m_stopReason.clear();
}

void HandsFreeSitting::startTake(int word, int preRollMs)
{
    TakeRequest request;
    request.preRollMs = preRollMs;
    const auto outcome = m_recorder.toggle(m_words.at(word), RecordingSettings::Of(m_settings),
                                           RecorderPaths::Of(m_settings), request);
    if (outcome.kind == TakeRecorder::Outcome::Kind::Started)
        return;
    // The summary would hide why the sitting ended: it keeps the reason.
    m_stopReason = outcome.reason;
    m_controller->stop(false);
}

void HandsFreeSitting::endTake(int word, int dropTailMs)
{
    if (!m_recorder.isRecording())
        return;
    m_taken.insert(m_words.at(word));
    TakeRequest request;
    request.dropTailMs = dropTailMs;
    request.refuseFaulty = true;
    TakeRecorder::Ending ending =
        m_recorder.end(RecordingSettings::Of(m_settings), RecorderPaths::Of(m_settings), request);
    if (ending.job)
        m_queue.add(word, std::move(*ending.job));
    else
        report(word, ending.outcome);
}

// On as after an F2 take, skipping recorded words when the user asks; with
// every word recorded the list is done.
int HandsFreeSitting::nextWord(int word) const
{
    if (!m_settings.skipRecorded.value())
        return word + 1;
    // The word just said is on its way too: its take ends after this.
    QSet<QString> taken = m_taken;
    taken.insert(m_words.at(word));
    return m_window.marks().recordedWords().nextUnrecorded(m_words, word, taken);
}

void HandsFreeSitting::takeProcessed(TakeQueue::Done done)
{
    for (const QString &news : std::as_const(done.news))
        tell(news);
    report(done.word, m_recorder.complete(std::move(done.take)));
}

void HandsFreeSitting::report(int word, const TakeRecorder::Outcome &outcome)
{
    using Kind = TakeRecorder::Outcome::Kind;
    for (const QString &note : outcome.notes)
        tell(note);
    if (outcome.kind == Kind::Stored)
        keepTake(outcome.takePath, outcome.check);
    QString refusal;
    if (outcome.kind == Kind::Refused || outcome.kind == Kind::Empty)
        refusal = outcome.reason;
    else if (outcome.kind != Kind::Stored)
        // Why (a full disk, a folder that cannot be written): the speaker
        // should not say the word again in vain.
        refusal = QStringLiteral("запись не сохранена") +
                  (outcome.reason.isEmpty() ? QString()
                                            : QStringLiteral(": ") + outcome.reason.simplified());
    if (outcome.kind != Kind::Stored)
        m_taken.remove(m_words.at(word));
    if (m_controller)
        m_controller->takeChecked(word, outcome.kind == Kind::Stored, refusal);
}

void HandsFreeSitting::discardTake()
{
    m_recorder.discard();
}

void HandsFreeSitting::keepTake(const QString &path, const TakeCheckResult &check)
{
    const StoredVerdict verdict{check.verdict, check.problem};
    if (const QString error = verdict.write(path); !error.isEmpty())
        tell(error);
    const QString markError =
        m_window.marks().markTakeProblem(TakeNames::WordOf(path), check.problem);
    if (!markError.isEmpty())
        tell(markError);
    m_window.takesFolderView().reread();
    // Drawn, never played: the microphone is listening for the next word.
    m_strip->addTake(TakeNames::WordOf(path), check);
    m_window.waveform().showFile(path, *m_dialogs, &m_window);
}

void HandsFreeSitting::showState(SittingController::State state)
{
    m_controls.wordEdit->setStyleSheet(state == SittingController::State::Idle ? m_fieldStyle
                                                                               : FieldStyle(state));
}

void HandsFreeSitting::tell(const QString &text)
{
    m_window.setStatusText(StatusPanel::News, text);
}

bool HandsFreeSitting::eventFilter(QObject *watched, QEvent *event)
{
    const bool keyPress = event->type() == QEvent::KeyPress;
    const int key = keyPress || event->type() == QEvent::ShortcutOverride
                        ? static_cast<QKeyEvent *>(event)->key()
                        : 0;
    // Enter in the pause field takes its value and goes no further: the
    // window would take it for the record button.
    if (watched == m_pauseField && keyPress && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        m_pauseField->interpretText();
        return true;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!m_controller || !widget || widget->window() != &m_window ||
        (key != Qt::Key_F2 && key != Qt::Key_Escape && key != Qt::Key_Backspace))
        return QObject::eventFilter(watched, event);
    // Claimed before any control or shortcut sees it, acted on once.
    if (keyPress) {
        if (key == Qt::Key_F2)
            toggle();
        else if (key == Qt::Key_Escape)
            cancel();
        else
            m_controller->goBack();
    }
    event->accept();
    return true;
}

} // namespace lexivo
