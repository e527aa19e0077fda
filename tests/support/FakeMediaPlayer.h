#pragma once

#include "MediaPlayer.h"

#include <QStringList>

// Records the calls made to a player; plays and records nothing.
class FakeMediaPlayer final : public MediaPlayer {
public:
    QStringList calls;
    Mode currentMode = Mode::NotReady;
    QString file;

    void setFileName(const QString &path) override { file = path; }
    QString fileName() const override { return file; }
    void Open() override { record("Open", Mode::Open); }
    void Close() override { record("Close", Mode::NotReady); }
    void StartRecording() override { record("StartRecording", Mode::Recording); }
    void Stop() override { record("Stop", Mode::Stopped); }
    void Save() override { calls.append(QStringLiteral("Save")); }
    void Play() override { record("Play", Mode::Playing); }
    Mode mode() const override { return currentMode; }
    qint64 lengthMs() const override { return 0; }

private:
    void record(const char *call, Mode next)
    {
        calls.append(QString::fromLatin1(call));
        currentMode = next;
    }
};
