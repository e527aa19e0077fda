#include "TakeHistoryCommands.h"

#include "RecordingsPanel.h"
#include "ReprocessWindow.h"
#include "TakeHistoryWindow.h"
#include "TakeNames.h"
#include "TakeRecorder.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

namespace lexivo
{

namespace
{

QStringList SelectedWords(const QListWidget *list)
{
    QStringList words;
    const QList<QListWidgetItem *> items = list->selectedItems();
    for (const QListWidgetItem *item : items)
        words << item->text();
    return words;
}

} // namespace

TakeHistoryCommands::TakeHistoryCommands(QMenu *menu, QLineEdit *wordEdit, QListWidget *wordList,
                                         const Services &services, QWidget *window)
    : QObject(menu), m_recorder(services.recorder),
      m_history(new TakeHistoryWindow(services.dialogs, services.playback, services.panel, window)),
      m_reprocess(new ReprocessWindow(
          services.settings, services.panel, [wordList] { return SelectedWords(wordList); },
          window))
{
    menu->addSeparator();
    QAction *history = menu->addAction(QStringLiteral("История записей…"));
    connect(history, &QAction::triggered, this,
            [this, wordEdit] { showHistory(wordEdit->text()); });
    QAction *reprocess = menu->addAction(QStringLiteral("Обработать заново…"));
    connect(reprocess, &QAction::triggered, this, &TakeHistoryCommands::showReprocess);

    auto *takeHistory = new QAction(QStringLiteral("История записей…"), &services.panel);
    RecordingsPanel &panel = services.panel;
    connect(takeHistory, &QAction::triggered, this, [this, &panel] {
        showHistory(TakeNames::WordOf(TakeNames::BareName(panel.selectedTakePath())));
    });
    panel.addTakeAction(takeHistory);
}

void TakeHistoryCommands::showHistory(const QString &word)
{
    if (m_recorder.isRecording())
        return;
    m_history->showWord(word);
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void TakeHistoryCommands::showReprocess()
{
    if (m_recorder.isRecording())
        return;
    m_reprocess->prepare();
    m_reprocess->show();
    m_reprocess->raise();
    m_reprocess->activateWindow();
}

} // namespace lexivo
