#include "HandsFreeSitting.h"

#include "MainWindow.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
#include "SittingStrip.h"
#include "TakeNames.h"
#include "TakeReader.h"
#include "TakesFolderView.h"
#include "WaveformChart.h"
#include "WordListMarks.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

HandsFreeSitting::HandsFreeSitting(MainWindow &window, RecordingSession &session,
                                   const SittingControls &controls, ProgramSettings &settings,
                                   QMenu *recordingMenu)
    : QObject(&window), m_window(window), m_session(session), m_controls(controls),
      m_settings(settings)
{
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
    connect(&session, &RecordingSession::sittingStarted, this, &HandsFreeSitting::started);
    connect(&session, &RecordingSession::sittingEnded, this, &HandsFreeSitting::ended);
    connect(&session, &RecordingSession::sittingStateChanged, this, &HandsFreeSitting::showState);
    connect(&session, &RecordingSession::sittingNews, this, &HandsFreeSitting::tell);
    connect(&session, &RecordingSession::sittingTakeStored, this, &HandsFreeSitting::keepTake);
}

HandsFreeSitting::~HandsFreeSitting()
{
    qApp->removeEventFilter(this);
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
    if (m_session.isSitting()) {
        m_session.stopSittingByKey();
        return true;
    }
    if (!m_settings.handsFree.value())
        return false;
    QString error;
    if (!m_session.startSitting(&error))
        tell(error);
    return true;
}

bool HandsFreeSitting::cancel()
{
    if (!m_session.isSitting())
        return false;
    m_session.stopSitting(false);
    return true;
}

bool HandsFreeSitting::isRunning() const
{
    return m_session.isSitting();
}

SittingController *HandsFreeSitting::controller() const
{
    return m_session.sitting();
}

void HandsFreeSitting::started()
{
    m_strip->clear();
    // The sitting's keys act from whatever control has the focus.
    qApp->installEventFilter(this);
    m_fieldStyle = m_controls.wordEdit->styleSheet();
    m_controls.playButton->setEnabled(false);
}

void HandsFreeSitting::ended(const QString &summary)
{
    qApp->removeEventFilter(this);
    m_controls.wordEdit->setStyleSheet(m_fieldStyle);
    m_controls.playButton->setEnabled(true);
    tell(summary);
}

void HandsFreeSitting::keepTake(const QString &path, const TakeCheckResult &check)
{
    m_window.takesFolderView().reread();
    // Drawn, never played: the microphone is listening for the next word.
    m_strip->addTake(TakeNames::WordOf(path), check);
    QString error;
    if (const TakeAudio audio = TakeReader::read(path, &error); error.isEmpty())
        m_window.waveform().show(audio);
    else
        tell(error);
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
    if (!m_session.isSitting() || !widget || widget->window() != &m_window ||
        (key != Qt::Key_F2 && key != Qt::Key_Escape && key != Qt::Key_Backspace))
        return QObject::eventFilter(watched, event);
    // Claimed before any control or shortcut sees it, acted on once.
    if (keyPress) {
        if (key == Qt::Key_F2)
            toggle();
        else if (key == Qt::Key_Escape)
            cancel();
        else
            m_session.sittingBack();
    }
    event->accept();
    return true;
}

} // namespace lexivo
