/*
 * Reads a speaker profile from a takes folder and writes it back. Read() rules out links,
 * non-files and large files by path, then hands the bytes to Parse(), which passes each key and
 * value to SpeakerProfile::set(), so a hand edit meets the same checks as any other change.
 * Write() sends profile.text() the other way and does not look at the old content.
 */
#include "SpeakerProfileFile.h"

#include "FileErrorText.h"
#include "WholeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace lexivo
{

namespace
{

// A profile is a few short lines; anything larger is not one.
const qint64 MaxFileBytes = qint64(16) * 1024;

QString BadFile(const QString &path, const QString &reason)
{
    return FileErrorText::WithReason(QStringLiteral("Файл диктора не прочитан."), path, reason);
}

} // namespace

QString SpeakerProfileFile::PathIn(const QString &takesFolder)
{
    return QDir(takesFolder).filePath(SpeakerProfile::FileName());
}

SpeakerProfileFile::Loaded SpeakerProfileFile::Read(const QString &takesFolder)
{
    const QString path = PathIn(takesFolder);
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is missing; the second test keeps such
    // a link from passing for a folder without a profile.
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isSymLink() || !info.isFile())
        return {std::nullopt, BadFile(path, QStringLiteral("это не обычный файл"))};
    if (info.size() > MaxFileBytes)
        return {std::nullopt,
                BadFile(path, QStringLiteral("файл больше %1 КиБ").arg(MaxFileBytes / 1024))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, BadFile(path, file.errorString())};
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, BadFile(path, file.errorString())};
    QString problem;
    const SpeakerProfile profile = Parse(bytes, &problem);
    if (!problem.isEmpty())
        return {std::nullopt, BadFile(path, problem)};
    return {profile, QString()};
}

SpeakerProfile SpeakerProfileFile::Parse(const QByteArray &text, QString *problem)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder.decode(text);
    if (decoder.hasError()) {
        *problem = QStringLiteral("текст не в кодировке UTF-8");
        return {};
    }
    if (decoded.startsWith(QChar(0xfeff)))
        decoded.remove(0, 1);
    // Starts from the defaults, so a key the text leaves out keeps its own: "name=Anna" alone
    // still gives the language "ru".
    SpeakerProfile profile;
    QStringList seen;
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    // Blank lines are skipped but counted, so i + 1 is the line number an editor shows.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Without "=" the index is -1 and left() returns the whole line; the first branch below
        // reports that before the key is used.
        const QString key = line.left(equals).trimmed();
        QString error;
        if (equals < 0)
            error = QStringLiteral("нужна строка вида ключ=значение");
        else if (seen.contains(key))
            error = QStringLiteral("поле %1 указано дважды").arg(key);
        else
            error = profile.set(key, line.mid(equals + 1).trimmed());
        if (!error.isEmpty()) {
            *problem = QStringLiteral("строка %1: %2").arg(i + 1).arg(error);
            return {};
        }
        seen << key;
    }
    // The empty message is what tells success, since a failure also returns a profile, one holding
    // the defaults.
    problem->clear();
    return profile;
}

bool SpeakerProfileFile::Write(const QString &takesFolder, const SpeakerProfile &profile,
                               QString *error)
{
    const QString path = PathIn(takesFolder);
    // A link could point out of the folder; the profile is written only in it.
    if (QFileInfo(path).isSymLink()) {
        *error = FileErrorText::WithReason(QStringLiteral("Файл диктора не записан."), path,
                                           QStringLiteral("это символическая ссылка"));
        return false;
    }
    QString reason;
    if (WriteWholeFile(path, profile.text(), &reason))
        return true;
    *error = FileErrorText::WithReason(QStringLiteral("Файл диктора не записан."), path, reason);
    return false;
}

} // namespace lexivo
