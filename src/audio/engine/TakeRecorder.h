#pragma once

#include "RecordingSettings.h"
#include "SoundCapture.h"
#include "TakeCheck.h"
#include "TakeProcessing.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace lexivo
{

class RecordingWorkFolder;
class TakeStore;
class SoundPlayback;

// How a take is made when its commands come from the voice: started on the
// voice, it keeps sound from before it; ended after a pause, it gives back
// most of that pause; and one that would be no good is refused rather than
// stored over the word's earlier take.
struct TakeRequest {
    int preRollMs = 0;
    int dropTailMs = 0;
    bool refuseFaulty = false;
};

// The record command: the first use records the word into a working file, the
// second stops, cleans the take with the chosen SoX steps and stores it as
// <word>.wav in the takes folder. Working files live in a hidden folder of
// their own, so they never collide with a take nor show in the takes list.
// The recorder tells nobody: each outcome carries its reason and its notes,
// for a window to show in a box and a sitting in its status line.
class TakeRecorder : public QObject
{
    Q_OBJECT
public:
    struct Outcome {
        enum class Kind {
            Ignored,    // empty word: nothing happened, a recording goes on
            Started,    // recording runs
            NotStarted, // refused or failed, as reason says; still idle
            Stored,     // the take is at takePath
            NotStored,  // recording ended but no take was stored, as reason says
            Empty,      // no sound after the chain: nothing stored, an earlier take stays
            Discarded,  // recording thrown away: nothing stored, an earlier take stays
            Refused,    // empty, short or clipped, as check tells: an earlier take stays
        };
        Kind kind = Kind::Ignored;
        QString takePath;
        QStringList failedSteps; // the SoX steps the take went without
        TakeCheckResult check;   // of the stored take
        QString reason;          // why no take was started or stored, for a box or a
                                 // status line; empty when nothing went wrong
        QStringList notes;       // what the user should know besides, in order: the
                                 // steps' news of the take among it
    };
    // Shown before a SoX step that asks to show its command line runs.
    using CommandConfirmation = std::function<void(const QString &commandLine)>;

    // Playback stops when a take starts: the microphone would hear it.
    TakeRecorder(SoundCapture &capture, SoundPlayback &playback, QObject *parent = nullptr);
    ~TakeRecorder() override;

    bool isRecording() const { return m_recording; }
    // The word the take being recorded was started for: it names the take.
    QString recordingWord() const { return m_recording ? m_word : QString(); }
    void setCommandConfirmation(CommandConfirmation confirm) { m_confirm = std::move(confirm); }
    // Where stored takes go; without one a take simply replaces the earlier one.
    void setStore(TakeStore *store) { m_store = store; }

    // Starts a take of `word` when idle; when recording, stops and stores the
    // take under the word it was started for, whatever `word` says now.
    Outcome toggle(const QString &word, const RecordingSettings &settings,
                   const RecorderPaths &paths, TakeRequest request = TakeRequest());

    // A recording ended: either its outcome is known already, or the job holds
    // the take for ProcessTake, and complete() stores what that made.
    struct Ending {
        Outcome outcome;
        std::optional<TakeJob> job;
    };
    // Stops recording without processing the take, so that the next take can
    // start while this one is cleaned elsewhere. Ignored when idle.
    Ending end(const RecordingSettings &settings, const RecorderPaths &paths,
               const TakeRequest &request);
    // Stores a processed take over its word's earlier one, or tells why not.
    Outcome complete(ProcessedTake take);

    // Stops a recording and throws it away; does nothing when idle.
    Outcome discard();

    // Why a word cannot name a take; empty when it can.
    static QString refusalOf(const QString &word);

Q_SIGNALS:
    // Emitted when recording has started, and when it has stopped, before the
    // SoX steps run: the record button shows this state.
    void recordingChanged(bool recording);

private:
    Outcome start(const QString &word, const RecordingSettings &settings,
                  const RecorderPaths &paths, int preRollMs);
    Outcome stop(const RecordingSettings &settings, const RecorderPaths &paths,
                 const TakeRequest &request);
    Outcome store(ProcessedTake take);
    Outcome keepEarlierTake(const QString &target, RecordingWorkFolder &workDir, Outcome outcome);

    SoundCapture &m_capture;
    SoundPlayback &m_playback;
    CommandConfirmation m_confirm;
    TakeStore *m_store = nullptr;
    bool m_recording = false;
    QString m_word;
    std::unique_ptr<RecordingWorkFolder> m_workDir;
};

} // namespace lexivo
