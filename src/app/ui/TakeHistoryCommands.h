#pragma once

#include <QObject>

class QAbstractItemView;
class QMenu;
class QWidget;

namespace lexivo
{

class ProgramSettings;
class RecordingSession;
class RecordingsPanel;
class ReprocessWindow;
class SoundPlayback;
class TakeHistoryWindow;
class UserDialogs;

// "История записей…" and "Обработать заново…" of the menu "Запись", and the
// history of the selected take in the recordings panel's context menu. Both
// windows are the main window's own dialogs; neither opens while the session
// is busy with a take or a sitting.
class TakeHistoryCommands : public QObject
{
    Q_OBJECT
public:
    struct Services {
        RecordingsPanel &panel;
        const RecordingSession &session;
        ProgramSettings &settings;
        SoundPlayback &playback;
        UserDialogs &dialogs;
    };

    TakeHistoryCommands(QMenu *menu, QAbstractItemView *wordList, const Services &services,
                        QWidget *window);

private:
    void showHistory(const QString &word);
    void showReprocess();

    const RecordingSession &m_session;
    TakeHistoryWindow *m_history;
    ReprocessWindow *m_reprocess;
};

} // namespace lexivo
