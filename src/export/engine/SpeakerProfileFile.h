#pragma once

#include "SpeakerProfile.h"

#include <QString>

#include <optional>

namespace lexivo
{

// The speaker profile file of a takes folder, read and written whole. A file
// that cannot be read, or was edited by hand into something the profile cannot
// hold, is reported and never overwritten, so that nothing typed into it is lost.
class SpeakerProfileFile
{
public:
    struct Loaded {
        std::optional<SpeakerProfile> profile; // none: the folder has no profile
        QString error;                         // set when the file exists but cannot be used
        bool ok() const { return error.isEmpty(); }
    };

    static QString PathIn(const QString &takesFolder);
    static Loaded Read(const QString &takesFolder);
    // The profile of the text, or the first problem with its line number.
    static SpeakerProfile Parse(const QByteArray &text, QString *problem);
    // Replaces the file in one step; false with `error` naming the file and why.
    static bool Write(const QString &takesFolder, const SpeakerProfile &profile, QString *error);
};

} // namespace lexivo
