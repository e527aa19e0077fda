#pragma once

#include <QObject>

class QLineEdit;
class QListWidget;
class QMenu;
class QWidget;

namespace lexivo
{

class ProgramSettings;
class RecordingsPanel;
class ReprocessWindow;
class SoundPlayback;
class TakeHistoryWindow;
class TakeRecorder;
class UserDialogs;

// "История записей…" and "Обработать заново…" of the menu "Запись", and the
// history of the selected take in the recordings panel's context menu. Both
// windows are the main window's own dialogs; neither opens while a take is
// being recorded.
class TakeHistoryCommands : public QObject
{
    Q_OBJECT
public:
    struct Services {
        RecordingsPanel &panel;
        TakeRecorder &recorder;
        ProgramSettings &settings;
        SoundPlayback &playback;
        UserDialogs &dialogs;
    };

    TakeHistoryCommands(QMenu *menu, QLineEdit *wordEdit, QListWidget *wordList,
                        const Services &services, QWidget *window);

private:
    void showHistory(const QString &word);
    void showReprocess();

    TakeRecorder &m_recorder;
    TakeHistoryWindow *m_history;
    ReprocessWindow *m_reprocess;
};

} // namespace lexivo
