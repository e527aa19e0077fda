#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace lexivo
{

class ProgramSettings;
class RecordingsPanel;
class TakeReprocessor;
class UserDialogs;

// "Обработать заново": cleans the takes again from their raw captures with
// the settings of the moment, all of them or the words selected in the list.
// The whole run is one take change of the panel, undone by Ctrl+Z.
class ReprocessWindow : public QDialog
{
    Q_OBJECT
public:
    using SelectedWords = std::function<QStringList()>;

    ReprocessWindow(ProgramSettings &settings, RecordingsPanel &panel, SelectedWords selectedWords,
                    QWidget *parent = nullptr);
    ~ReprocessWindow() override;

    // Readies the window for a new run, as it opens.
    void prepare();
    bool isRunning() const { return m_reprocessor != nullptr; }

protected:
    // The window stays open while a run goes on: "Остановить" ends it.
    void reject() override;

private:
    void start();
    void stop();
    void showProgress(int finished, int total);
    void finish();

    ProgramSettings &m_settings;
    RecordingsPanel &m_panel;
    SelectedWords m_selectedWords;
    std::unique_ptr<TakeReprocessor> m_reprocessor;
    QRadioButton *m_allTakes;
    QRadioButton *m_selectedTakes;
    QProgressBar *m_progress;
    QLabel *m_summary;
    QPushButton *m_startButton;
    QPushButton *m_stopButton;
    QPushButton *m_closeButton;
};

} // namespace lexivo
