/*
 * Translates file types to names and back, and builds the SoX command that writes a file in a
 * chosen format. Both lookups compare against NameOf, which alone holds the spellings. command()
 * names one input and leaves the rest to appendOutput(), which also serves a command that has
 * named its own inputs. SoX applies format options to the file that follows them, so the output's
 * options must stand between the last input and the output path.
 */
#include "OutputFormat.h"

#include "SoxFileArguments.h"

namespace lexivo
{

namespace
{

// A type missing here would still have a name, but neither lookup would find it.
const FileType AllTypes[] = {FileType::Wav, FileType::Ogg, FileType::Mp3};

} // namespace

QString OutputFormat::NameOf(FileType type)
{
    switch (type) {
    case FileType::Ogg:
        return QStringLiteral("ogg");
    case FileType::Mp3:
        return QStringLiteral("mp3");
    case FileType::Wav:
        break;
    }
    return QStringLiteral("wav");
}

std::optional<FileType> OutputFormat::TypeNamed(const QString &name)
{
    for (FileType type : AllTypes)
        if (name == NameOf(type))
            return type;
    return std::nullopt;
}

std::optional<FileType> OutputFormat::TypeOfPath(const QString &path)
{
    // The dot is part of the match: `take.OGG` is Ogg, while `takeogg` has no type.
    for (FileType type : AllTypes)
        if (path.endsWith(QLatin1Char('.') + NameOf(type), Qt::CaseInsensitive))
            return type;
    return std::nullopt;
}

ExternalCommand OutputFormat::command(const QString &soxPath, const QString &inputPath,
                                      const QString &outputPath, const QStringList &comments) const
{
    ExternalCommand command(soxPath);
    command.word(QStringLiteral("-R"));
    SoxFileArguments::AppendQuoted(command, inputPath);
    appendOutput(command, outputPath, comments);
    return command;
}

void OutputFormat::appendOutput(ExternalCommand &command, const QString &outputPath,
                                const QStringList &comments) const
{
    command.append(QStringLiteral(" "), {});
    sample.appendTo(command);
    // `-C` means something different to each encoder, hence the separate values; WAV gets none.
    if (type == FileType::Mp3)
        command.word(QStringLiteral("-C")).word(codec.mp3Compression());
    else if (type == FileType::Ogg)
        command.word(QStringLiteral("-C")).word(codec.oggCompression());
    for (const QString &comment : comments)
        command
            .word(comment == comments.first() ? QStringLiteral("--comment")
                                              : QStringLiteral("--add-comment"))
            .quoted(comment);
    SoxFileArguments::AppendQuoted(command, outputPath);
}

} // namespace lexivo
