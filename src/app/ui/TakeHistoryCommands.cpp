/*
 * Connects menu commands to the history and reprocessing windows, which are created once and
 * reused. Each command checks that the session is idle, brings its window up to date and only then
 * shows it and brings it to the front.
 */
#include "TakeHistoryCommands.h"

#include "RecordingSession.h"
#include "RecordingsPanel.h"
#include "ReprocessWindow.h"
#include "TakeHistoryWindow.h"
#include "TakeNames.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMenu>

namespace lexivo
{

namespace
{

QStringList SelectedWords(const QAbstractItemView *list)
{
    QStringList words;
    // selectedRows() yields one index per fully selected row, in column 0, which is where the word
    // is read.
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows)
        words << row.data().toString();
    return words;
}

} // namespace

// The reprocessing window gets a function rather than a list of words, so it sees the selection as
// it is at each call.
TakeHistoryCommands::TakeHistoryCommands(QMenu *menu, QAbstractItemView *wordList,
                                         const Services &services, QWidget *window)
    : QObject(menu), m_session(services.session),
      m_history(new TakeHistoryWindow(services.dialogs, services.playback, services.panel, window)),
      m_reprocess(new ReprocessWindow(
          services.settings, services.panel, [wordList] { return SelectedWords(wordList); },
          window))
{
    menu->addSeparator();
    QAction *history = menu->addAction(QStringLiteral("История записей…"));
    connect(history, &QAction::triggered, this, [this] { showHistory(m_session.currentWord()); });
    QAction *reprocess = menu->addAction(QStringLiteral("Обработать заново…"));
    connect(reprocess, &QAction::triggered, this, &TakeHistoryCommands::showReprocess);

    auto *takeHistory = new QAction(QStringLiteral("История записей…"), &services.panel);
    RecordingsPanel &panel = services.panel;
    // The capture refers to the panel itself, not to the Services struct, so the struct need not
    // outlive the constructor.
    connect(takeHistory, &QAction::triggered, this, [this, &panel] {
        showHistory(TakeNames::WordOf(TakeNames::BareName(panel.selectedTakePath())));
    });
    panel.addTakeAction(takeHistory);
}

void TakeHistoryCommands::showHistory(const QString &word)
{
    if (m_session.isBusy())
        return;
    m_history->showWord(word);
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void TakeHistoryCommands::showReprocess()
{
    if (m_session.isBusy())
        return;
    // During a run prepare() changes nothing, and the window is merely brought back to the front.
    m_reprocess->prepare();
    m_reprocess->show();
    m_reprocess->raise();
    m_reprocess->activateWindow();
}

} // namespace lexivo
