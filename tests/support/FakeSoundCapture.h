#pragma once

#include "SoundCapture.h"
#include "WavFile.h"

#include <QStringList>

#include <vector>

namespace lexivo
{

// A capture without sound hardware: a take "records" a prepared signal in the
// format asked for, and every call is logged.
class FakeSoundCapture final : public SoundCapture
{
public:
    std::vector<float> signal; // what a finished take holds, one channel's worth per frame
    QString startError;        // startTake fails with it when set
    QString saveError;         // finishTake fails with it when set
    QStringList calls;
    WavFormat openedFormat;
    bool clipped = false; // what lastTakeClipped reports
    BlockListener listener;

    bool startTake(const QString &path, const WavFormat &format, int preRollMs,
                   QString *error) override;
    bool finishTake(int dropTailMs, QString *error) override;
    void abandonTake() override;
    bool isRecording() const override { return m_recording; }
    bool lastTakeClipped() const override { return clipped; }
    void setBlockListener(BlockListener blockListener) override
    {
        listener = std::move(blockListener);
    }

private:
    QString m_path;
    bool m_recording = false;
};

} // namespace lexivo
