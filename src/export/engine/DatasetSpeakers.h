#pragma once

#include "SpeakerProfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lexivo
{

// One takes folder of a dataset and the speaker its profile names.
struct DatasetSpeaker {
    QString folder;
    QString id; // unique among the dataset's speakers
    SpeakerProfile profile;
    QStringList takeNames;
};

namespace DatasetSpeakers
{

// The speaker of one folder: its profile, or the defaults when it has none
// (an unusable profile too, for a caller that has already told the user).
DatasetSpeaker Of(const QString &folder, const QStringList &takeNames);
// The speakers of the folders with their takes, in the order given. Empty with
// `error` set when a profile cannot be read or two folders name one speaker id,
// which would merge two voices into one.
QList<DatasetSpeaker> Read(const QStringList &folders, QString *error);

} // namespace DatasetSpeakers

} // namespace lexivo
