#pragma once

#include "ProcessingChain.h"
#include "RecordingSettings.h"
#include "SoxPool.h"
#include "TakeProcessing.h"

#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace lexivo
{

class TakeUndoStack;

// Cleans takes again from their raw captures with the given settings, as
// many SoX runs at once as the pool allows. Each new take replaces the old
// one, which becomes a version; the whole run is one change of the undo stack.
class TakeReprocessor : public QObject
{
    Q_OBJECT
public:
    struct Summary {
        int done = 0;
        QStringList withoutRaw; // takes recorded before raw captures were kept
        QStringList failed;     // "word: reason"
        QStringList stopped;    // left as they were by stop()
        QStringList notes;      // "word: note" of a step, e.g. loudness held at the peak limit
    };

    TakeReprocessor(RecordingSettings settings, RecorderPaths paths, TakeUndoStack &undo,
                    QObject *parent = nullptr);
    ~TakeReprocessor() override;

    // Finishes or removes what a killed run left: its work folders, and the
    // versions it was halfway through. Only the copy holding the folder may.
    static bool RemoveLeftovers(const QString &takesFolder, QString *error);

    void setJobs(int jobs) { m_pool.setJobs(jobs); }
    // Starts on `words` of the takes folder (empty: every take), once what a
    // killed run left is tidied.
    void start(const QStringList &words);
    // Kills the SoX runs under way; the takes they were cleaning, and those
    // not begun, stay as they were. The takes already replaced stay replaced,
    // as one change of the undo stack, and finished() follows.
    void stop();
    const Summary &summary() const { return m_summary; }

Q_SIGNALS:
    void progress(int finished, int total);
    void finished();

private:
    struct Take {
        QString word;
        std::unique_ptr<QTemporaryDir> work;
        std::vector<ProcessingStep> steps;
        std::size_t next = 0;
        CleanedTakeMeasures measures;
    };
    std::optional<SoxJob> nextTake();
    // The take's next step; none, and the take concluded, when it cannot be prepared.
    std::optional<SoxJob> jobFor(Take &take);
    void stepEnded(const QString &word, const SoxRun &run);
    QString refusalOf(Take &take) const;
    void conclude(const QString &word, const QString &failure);
    void end();

    RecordingSettings m_settings;
    RecorderPaths m_paths;
    TakeUndoStack &m_undo;
    SoxPool m_pool;
    QStringList m_queue;
    int m_total = 0;
    int m_finished = 0;
    // No run, or its end reported: a stop from a progress handler must not
    // end the run a second time.
    bool m_ended = true;
    std::map<QString, Take> m_running;
    QList<QPair<QString, QString>> m_replaced;
    Summary m_summary;
};

} // namespace lexivo
