#pragma once

#include "AudioFormat.h"
#include "CodecParameters.h"
#include "ExternalCommand.h"

#include <QString>

#include <optional>

namespace lexivo
{

// The file types an export writes.
enum class FileType { Wav, Ogg, Mp3 };

// Everything SoX needs to know about an export's output file: its type, its
// sample format and the codec settings of the lossy types.
struct OutputFormat {
    FileType type = FileType::Wav;
    AudioFormat sample;
    CodecParameters codec;

    // "wav", "ogg", "mp3".
    static QString NameOf(FileType type);
    static std::optional<FileType> TypeNamed(const QString &name);
    // The type that a file name's extension names, in any case.
    static std::optional<FileType> TypeOfPath(const QString &path);

    // ".wav", ".ogg", ".mp3".
    QString extension() const { return QLatin1Char('.') + NameOf(type); }
    // The SoX command that writes `inputPath` to `outputPath` in this format,
    // with `comments` (`KEY=value`) as the output file's tags. It seeds SoX's
    // generator (the dither added whenever the rate or the bits change, an OGG
    // stream's number) the same in every run, as the workers do, so that the same
    // take gives the same bytes with either engine.
    ExternalCommand command(const QString &soxPath, const QString &inputPath,
                            const QString &outputPath, const QStringList &comments = {}) const;
    // Appends this format's options and `outputPath` to a command that names its inputs.
    void appendOutput(ExternalCommand &command, const QString &outputPath,
                      const QStringList &comments = {}) const;
};

} // namespace lexivo
