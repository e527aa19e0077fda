#pragma once

#include <QDialog>
#include <QStringList>

class QChartView;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace lexivo
{

class TakeReviewModel;
class UserDialogs;

// What the review asks of whoever owns the takes and the sittings.
class TakeReviewCommands
{
public:
    virtual ~TakeReviewCommands() = default;
    virtual void playTake(const QString &path) = 0;
    // Moves the word's take into the history as one change of the undo
    // stack; false with the reason for the user.
    virtual bool deleteTake(const QString &word, QString *error) = 0;
    // Records these words, F2 or hands-free as chosen, in the word list's
    // order, leaving the list as it is.
    virtual void recordWords(const QStringList &words) = 0;
};

// "Обзор записей": every take of the folder with its figures, sortable, with
// a filter for the takes with a problem and histograms of length and
// loudness. The rows come at once and their figures as the takes are
// measured, with a progress bar. Space plays the selected take, Down and Up
// move and play, R marks or unmarks it "to redo", Delete moves it into the
// history. "Записать отмеченные" hides the window and records the marked
// words. Beside the main window, it follows the takes it stores.
class TakeReviewWindow : public QDialog
{
    Q_OBJECT
public:
    TakeReviewWindow(TakeReviewCommands &commands, UserDialogs &dialogs, QWidget *parent = nullptr);

    // Reads the folder's takes and marks again, as the window opens.
    void load(const QString &takesFolder);
    // A take was recorded: its row and its mark are shown anew.
    void showStoredTake(const QString &path);
    // While a take records or a sitting runs nothing is played, deleted or
    // recorded from here.
    void setTakeCommandsEnabled(bool enabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool onTableKey(int key);
    int selectedRow() const; // in the model; -1 with none
    void moveAndPlay(int step);
    void playSelected();
    void toggleMark();
    void deleteSelected();
    void recordMarked();
    QStringList markedWordsInOrder() const;
    void showFigures();
    void showProgress(int done, int total);
    void tell(const QString &text);

    TakeReviewCommands &m_commands;
    UserDialogs &m_dialogs;
    TakeReviewModel *m_model;
    QSortFilterProxyModel *m_view;
    QTableView *m_table;
    QCheckBox *m_problemsOnly;
    QChartView *m_lengthChart;
    QChartView *m_loudnessChart;
    QLabel *m_summary;
    QPushButton *m_recordMarked;
    QProgressBar *m_progress;
    bool m_takeCommands = true;
};

} // namespace lexivo
