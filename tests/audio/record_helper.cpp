// Records a word with the real player and the record command into a takes
// folder, then goes on recording until it is killed: the recording process
// that the crash test kills. Arguments: the takes folder and the word.
#include "QtSoundCapture.h"
#include "QtSoundPlayback.h"
#include "SoundServer.h"
#include "TakeRecorder.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

using namespace lexivo;

int main(int argc, char **argv)
{
    SoundServer::Start();
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QtSoundCapture capture;
    QtSoundPlayback playback;
    TakeRecorder recorder(capture, playback);
    const RecorderPaths paths{arguments.at(1), arguments.at(1), QStringLiteral("sox")};
    const auto start = [&] {
        if (!capture.inputRunning()) {
            QTimer::singleShot(50, &app, [] {});
            return false;
        }
        const auto outcome = recorder.toggle(arguments.at(2), RecordingSettings(), paths);
        std::printf("%s\n", outcome.kind == TakeRecorder::Outcome::Kind::Started
                                ? "recording"
                                : qPrintable(outcome.reason));
        std::fflush(stdout);
        return true;
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (start())
            poll.stop();
    });
    poll.start(50);
    return QCoreApplication::exec();
}
