/*
 * Turns takes folders into the speakers of a dataset. Read() checks each folder's profile first
 * and then has Of() read it again to build the speaker, so the fallback to default values in Of()
 * never hides an unusable profile here. The first folder that fails ends the whole reading with an
 * empty list.
 */
#include "DatasetSpeakers.h"

#include "SpeakerProfileFile.h"
#include "TakeListing.h"

#include <QFileInfo>

namespace lexivo
{

namespace DatasetSpeakers
{

DatasetSpeaker Of(const QString &folder, const QStringList &takeNames)
{
    DatasetSpeaker speaker;
    speaker.folder = folder;
    speaker.profile = SpeakerProfileFile::Read(folder).profile.value_or(SpeakerProfile());
    speaker.id = speaker.profile.speakerId(QFileInfo(folder).fileName());
    speaker.takeNames = takeNames;
    return speaker;
}

QList<DatasetSpeaker> Read(const QStringList &folders, QString *error)
{
    QList<DatasetSpeaker> speakers;
    for (const QString &folder : folders) {
        const SpeakerProfileFile::Loaded loaded = SpeakerProfileFile::Read(folder);
        if (!loaded.ok()) {
            *error = loaded.error;
            return {};
        }
        const DatasetSpeaker speaker = Of(folder, ListTakes(folder));
        // Compared without regard to case, so "Ab" and "aB" clash; the message names both folders.
        for (const DatasetSpeaker &earlier : std::as_const(speakers))
            if (earlier.id.compare(speaker.id, Qt::CaseInsensitive) == 0) {
                *error = QStringLiteral("папки \"%1\" и \"%2\" называют одного диктора \"%3\"; "
                                        "задайте им разные id: lexivo speaker ПАПКА --id ID")
                             .arg(earlier.folder, folder, speaker.id);
                return {};
            }
        speakers << speaker;
    }
    return speakers;
}

} // namespace DatasetSpeakers

} // namespace lexivo
