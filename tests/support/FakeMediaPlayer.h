#pragma once

#include "MediaPlayer.h"
#include "WavFile.h"

#include <QStringList>

#include <vector>

// A player without sound hardware: recording "captures" a prepared signal in
// the format of the opened file's header, and every call is logged.
class FakeMediaPlayer final : public MediaPlayer
{
public:
    std::vector<float> signal; // what Save writes, one channel's worth per frame
    QString openError;         // thrown by Open when set
    QString recordError;       // thrown by StartRecording when set
    QString saveError;         // thrown by Save when set
    QStringList calls;
    WavFormat openedFormat;
    bool clipped = false; // what lastTakeClipped reports

    void setFileName(const QString &path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    void Open() override;
    void Close() override;
    void StartRecording() override;
    void Stop() override;
    void Save() override;
    void Play() override;
    Mode mode() const override { return m_mode; }
    qint64 lengthMs() const override { return 0; }
    bool lastTakeClipped() const override { return clipped; }

    void setMode(Mode mode) { m_mode = mode; }

private:
    QString m_fileName;
    Mode m_mode = Mode::NotReady;
};
