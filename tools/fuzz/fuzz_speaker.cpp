// Any bytes as a takes folder's speaker profile: the reader refuses them or
// reads a profile that, written back, reads again the same, and the speaker id
// it gives is one a dataset's names and manifests can hold.
#include "FuzzInput.h"
#include "SpeakerProfileFile.h"

#include <QRegularExpression>

#include <cstdlib>

using namespace lexivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    QString problem;
    const SpeakerProfile profile = SpeakerProfileFile::Parse(bytes, &problem);
    static const QRegularExpression idRule(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_-]*$"));
    if (!idRule.match(profile.speakerId(FuzzInput::Utf8(bytes.left(64)))).hasMatch())
        std::abort();
    if (!problem.isEmpty())
        return 0;
    QString again;
    if (!(SpeakerProfileFile::Parse(profile.text(), &again) == profile) || !again.isEmpty())
        std::abort();
    for (const QString &key : SpeakerProfile::Keys())
        if (!SpeakerProfile::Problem(key, profile.value(key)).isEmpty())
            std::abort();
    return 0;
}
