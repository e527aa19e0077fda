#pragma once

#include <QString>

#include <memory>

class QProcess;

namespace lexivo
{

// A sound file played into the test sound server's virtual microphone, as a
// speaker would say it, with paplay.
class MicrophoneFeed
{
public:
    MicrophoneFeed();
    ~MicrophoneFeed();

    // False when paplay does not start.
    bool start(const QString &path);
    // Waits for the file to end; true when all of it was played.
    bool playedToTheEnd();
    // Lets a file still playing end, so that the next test hears none of it.
    void finish();

private:
    std::unique_ptr<QProcess> m_paplay;
};

} // namespace lexivo
