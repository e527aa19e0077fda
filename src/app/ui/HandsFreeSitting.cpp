#include "HandsFreeSitting.h"

#include "MainWindow.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
#include "StoredVerdict.h"
#include "TakeNames.h"
#include "TakesFolderView.h"
#include "WordListMarks.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QWidgetAction>

namespace lexivo
{

namespace
{

constexpr int SittingPanel = 6;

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
    // Foot pedals send these keys.
    for (const Qt::Key key : {Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause, Qt::Key_MediaPause,
                              Qt::Key_MediaRecord}) {
        auto *shortcut = new QShortcut(QKeySequence(key), &window);
        connect(shortcut, &QShortcut::activated, &window,
                [this] { m_controls.recordButton->click(); });
    }
    controls.wordEdit->installEventFilter(this);
    connect(&session, &RecordingSession::sittingStarted, this, &HandsFreeSitting::started);
    connect(&session, &RecordingSession::sittingEnded, this, &HandsFreeSitting::ended);
    connect(&session, &RecordingSession::sittingStateChanged, this, &HandsFreeSitting::showState);
    connect(&session, &RecordingSession::sittingNews, this, &HandsFreeSitting::tell);
    connect(&session, &RecordingSession::sittingTakeStored, this, &HandsFreeSitting::keepTake);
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
    connect(&m_settings, &ProgramSettings::reloaded, this, [this] {
        m_modeAction->setChecked(m_settings.handsFree.value());
        m_pauseField->setValue(m_settings.sittingPauseMs());
    });
}

bool HandsFreeSitting::toggle()
{
    if (m_session.isSitting()) {
        m_session.stopSitting(true);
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
    m_fieldStyle = m_controls.wordEdit->styleSheet();
    m_controls.playButton->setEnabled(false);
}

void HandsFreeSitting::ended(const QString &summary)
{
    m_controls.wordEdit->setStyleSheet(m_fieldStyle);
    m_controls.playButton->setEnabled(true);
    tell(summary);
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
}

void HandsFreeSitting::showState(SittingController::State state)
{
    m_controls.wordEdit->setStyleSheet(state == SittingController::State::Idle ? m_fieldStyle
                                                                               : FieldStyle(state));
}

void HandsFreeSitting::tell(const QString &text)
{
    m_window.setStatusText(SittingPanel, text);
}

bool HandsFreeSitting::eventFilter(QObject *watched, QEvent *event)
{
    if (m_session.isSitting() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        m_session.sittingBack();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lexivo
