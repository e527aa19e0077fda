/*
 * Acts out a take without audio: startTake keeps the path and format, and finishTake writes the
 * prepared signal there, so a successful start must come first. Failures are logged as calls too,
 * then reported through the error pointer, which must not be null in that case.
 */
#include "FakeSoundCapture.h"

#include "SignalFiles.h"

namespace lexivo
{

bool FakeSoundCapture::startTake(const QString &path, const WavFormat &format, int preRollMs,
                                 QString *error)
{
    calls << QStringLiteral("StartTake %1 %2").arg(path).arg(preRollMs);
    // A refused start leaves the path, format and recording flag of before.
    if (!startError.isEmpty()) {
        *error = startError;
        return false;
    }
    m_path = path;
    openedFormat = format;
    m_recording = true;
    return true;
}

bool FakeSoundCapture::finishTake(int dropTailMs, QString *error)
{
    calls << QStringLiteral("FinishTake %1").arg(dropTailMs);
    // Cleared ahead of the error check, so a failed save still ends the take. dropTailMs is only
    // logged; the whole signal is written.
    m_recording = false;
    if (!saveError.isEmpty()) {
        *error = saveError;
        return false;
    }
    std::vector<float> interleaved;
    interleaved.reserve(signal.size() * size_t(openedFormat.channels));
    for (const float value : signal)
        interleaved.insert(interleaved.end(), size_t(openedFormat.channels), value);
    if (!SignalFiles::WriteWav(m_path, openedFormat, interleaved)) {
        *error = QStringLiteral("cannot save ") + m_path;
        return false;
    }
    return true;
}

void FakeSoundCapture::abandonTake()
{
    calls << QStringLiteral("AbandonTake");
    m_recording = false;
}

} // namespace lexivo
