#pragma once

#include "TakeHistory.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace lexivo
{

class RecordingsPanel;
class SoundPlayback;
class UserDialogs;

// "История записей": the earlier takes of one word, each to play or to bring
// back. Bringing one back is a take change of the panel, undone by Ctrl+Z.
class TakeHistoryWindow : public QDialog
{
    Q_OBJECT
public:
    // Seconds count: two re-takes can be a few seconds apart.
    static const QString DateFormat;

    TakeHistoryWindow(UserDialogs &dialogs, SoundPlayback &playback, RecordingsPanel &panel,
                      QWidget *parent = nullptr);

    // Lists the versions of `word` in the panel's takes folder, newest first.
    void showWord(const QString &word);

private:
    void fill();
    const TakeVersion *selectedVersion() const;
    void play();
    void restore();
    void clearHistory();
    void updateButtons();

    UserDialogs &m_dialogs;
    SoundPlayback &m_playback;
    RecordingsPanel &m_panel;
    QString m_word;
    QList<TakeVersion> m_versions; // as listed, newest first
    QLabel *m_wordLabel;
    QTreeWidget *m_list;
    QPushButton *m_playButton;
    QPushButton *m_restoreButton;
    QPushButton *m_clearButton;
};

} // namespace lexivo
