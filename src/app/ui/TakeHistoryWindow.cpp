/*
 * Shows the stored earlier takes of one word in a modal dialog. fill reads the versions into
 * m_versions and builds one list row for each in the same order, so a row number is also an index
 * into m_versions. Playing, restoring and the state of their buttons go through selectedVersion,
 * which turns the selected row back into an entry. Restoring and clearing stop the playback before
 * they touch the history, and then call fill, because the rows may no longer match the folder.
 */
#include "TakeHistoryWindow.h"

#include "RecordingsPanel.h"
#include "SoundPlayback.h"
#include "UserDialogs.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lexivo
{

namespace
{

QPushButton *Button(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// The check's verdicts are kept as codes, which `lexivo check` prints.
QString ShownVerdict(const QString &verdict)
{
    static const QHash<QString, QString> shown{
        {QStringLiteral("ok"), QStringLiteral("в порядке")},
        {QStringLiteral("clipped"), QStringLiteral("перегрузка")},
        {QStringLiteral("quiet"), QStringLiteral("тихо")},
        {QStringLiteral("short"), QStringLiteral("слишком коротко")},
        {QStringLiteral("empty"), QStringLiteral("нет звука")},
        {QStringLiteral("unreadable"), QStringLiteral("не читается")}};
    if (verdict.isEmpty())
        return QStringLiteral("—");
    // A code without an entry in the table is shown as it is, so an unknown verdict still appears
    // in the list.
    return shown.value(verdict, verdict);
}

} // namespace

const QString TakeHistoryWindow::DateFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

TakeHistoryWindow::TakeHistoryWindow(UserDialogs &dialogs, SoundPlayback &playback,
                                     RecordingsPanel &panel, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_playback(playback), m_panel(panel),
      m_wordLabel(new QLabel(this)), m_list(new QTreeWidget(this)),
      m_playButton(Button("PlayVersionButton", QStringLiteral("Проиграть"), this)),
      m_restoreButton(Button("RestoreVersionButton", QStringLiteral("Восстановить"), this)),
      m_clearButton(Button("ClearHistoryButton", QStringLiteral("Очистить историю…"), this))
{
    setObjectName(QStringLiteral("TakeHistoryWindow"));
    setWindowTitle(QStringLiteral("История записей"));
    setModal(true);
    resize(560, 320);
    m_wordLabel->setObjectName(QStringLiteral("HistoryWordLabel"));
    m_list->setObjectName(QStringLiteral("VersionList"));
    // The label above names the word only once a word is shown.
    m_list->setAccessibleName(QStringLiteral("Прежние записи"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Дата и время"), QStringLiteral("Длительность, с"),
                             QStringLiteral("Проверка"), QStringLiteral("Исходная запись")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *closeButton = Button("CloseHistoryButton", QStringLiteral("Закрыть"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_playButton);
    buttons->addWidget(m_restoreButton);
    buttons->addStretch();
    buttons->addWidget(m_clearButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_wordLabel);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TakeHistoryWindow::updateButtons);
    // The item and column that come with the signal are dropped: play reads the selection instead,
    // as it does for the button.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &TakeHistoryWindow::play);
    connect(m_playButton, &QPushButton::clicked, this, &TakeHistoryWindow::play);
    connect(m_restoreButton, &QPushButton::clicked, this, &TakeHistoryWindow::restore);
    connect(m_clearButton, &QPushButton::clicked, this, &TakeHistoryWindow::clearHistory);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // No word is set yet and the list is empty, so playing and restoring start disabled. Clearing
    // depends only on the folder being writable.
    updateButtons();
}

void TakeHistoryWindow::showWord(const QString &word)
{
    m_word = word;
    fill();
}

void TakeHistoryWindow::fill()
{
    // The history is opened anew from the panel's folder at each fill, so a folder changed in the
    // meantime is picked up here.
    m_versions = TakeHistory(m_panel.takesFolder()).versions(m_word);
    // Reversed in place before the rows are made: of three versions, the one at index 0 ends up in
    // row 2. Sorting the rows alone would break the match between row and index.
    std::reverse(m_versions.begin(), m_versions.end());
    m_wordLabel->setText(m_word.isEmpty() ? QStringLiteral("Слово не выбрано")
                         : m_versions.isEmpty()
                             ? QStringLiteral("У слова \"%1\" нет прежних записей").arg(m_word)
                             : QStringLiteral("Прежние записи слова \"%1\"").arg(m_word));
    m_list->clear();
    const QLocale locale;
    for (const TakeVersion &version : m_versions) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, version.recorded.toString(TakeHistoryWindow::DateFormat));
        // A length of zero or less stands for a take that could not be read. Otherwise the locale
        // picks the decimal sign.
        item->setText(1, version.seconds > 0 ? locale.toString(version.seconds, 'f', 2)
                                             : QStringLiteral("не читается"));
        item->setText(2, ShownVerdict(version.verdict));
        item->setText(3, version.hasRaw ? QStringLiteral("есть") : QStringLiteral("нет"));
    }
    if (!m_versions.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
    // Called by hand as well, since an empty list selects nothing and would send no selection
    // signal to rely on.
    updateButtons();
}

// Returns a pointer into m_versions, valid only until fill replaces the list, or nullptr with no
// selection. The current item must also be selected, because an item can stay current after it is
// deselected.
const TakeVersion *TakeHistoryWindow::selectedVersion() const
{
    QTreeWidgetItem *item = m_list->currentItem();
    const int row = item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
    // fill replaces m_versions before it clears the rows, so the two can differ for a moment. The
    // range check keeps a row without an entry from being used.
    return row >= 0 && row < m_versions.size() ? &m_versions.at(row) : nullptr;
}

void TakeHistoryWindow::updateButtons()
{
    const bool selected = selectedVersion() != nullptr;
    // Another running copy writes into a read-only folder: versions are only played.
    const bool writable = !m_panel.isReadOnly();
    m_playButton->setEnabled(selected);
    m_restoreButton->setEnabled(selected && writable);
    m_clearButton->setEnabled(writable);
}

void TakeHistoryWindow::play()
{
    const TakeVersion *version = selectedVersion();
    QString error;
    if (version && !m_playback.play(version->takePath(), &error))
        m_dialogs.message(this, error);
}

void TakeHistoryWindow::restore()
{
    const TakeVersion *version = selectedVersion();
    if (!version)
        return;
    m_playback.stop();
    // Read once, so that the restore and the undo entry name the same folder.
    const QString folder = m_panel.takesFolder();
    QString displaced;
    QString error;
    // The restore fills `displaced`, which goes onto the undo stack together with the word. Only a
    // successful restore is pushed, so undo has no entry for a change that did not happen.
    if (TakeHistory(folder).restore(m_word, version->id, &displaced, &error))
        m_panel.takeChanges().push(folder, {{m_word, displaced}});
    else
        m_dialogs.message(this, error);
    // Both run after a failure too, so the panel and the list show what the folder really holds.
    // `version` must not be used after fill.
    m_panel.reread();
    fill();
}

void TakeHistoryWindow::clearHistory()
{
    const QString folder = m_panel.takesFolder();
    TakeHistory history(folder);
    // The history of the whole folder is cleared, not just that of the word on show. Both texts go
    // into one arg call, so a "%2" inside the folder's name is not taken for the place of the
    // size.
    const QString question =
        QStringLiteral("История записей папки \"%1\" занимает на диске %2.\n"
                       "Удалить все прежние версии записей? Отменить это будет нельзя.")
            .arg(folder, QLocale().formattedDataSize(history.diskSize()));
    // Keeping is the default: Enter must not throw away what cannot come back.
    if (m_dialogs.choose(this, question, {QStringLiteral("Отмена"), QStringLiteral("Очистить")}) !=
        1)
        return;
    m_playback.stop();
    QString error;
    // After a failure the code goes on as well: the undo stack is emptied and the list is read
    // again.
    if (!history.clear(&error))
        m_dialogs.message(this, error);
    // The changes to undo would bring back versions that are gone.
    m_panel.takeChanges() = TakeUndoStack();
    fill();
}

} // namespace lexivo
