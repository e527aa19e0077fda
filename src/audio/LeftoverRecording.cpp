/*
 * Marks work folders that are being recorded into, and later finds those whose program is gone and
 * lets the user keep or delete their sound. A running program holds a file lock from claim, so
 * findIn takes only folders whose lock it can get. Each one found has its word read, its sound
 * file repaired and its length measured. OfferLeftoverRecordings then asks about each folder with
 * sound and either moves the sound into the takes folder or removes the work folder.
 */
#include "LeftoverRecording.h"

#include "FileReplacement.h"
#include "SharedHelpers.h"
#include "TakeNames.h"
#include "TakeRecorder.h"
#include "UserDialogs.h"
#include "WavStreamWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sndfile.h>
#include <sys/file.h>

namespace
{

const QString TakeName = QStringLiteral("temp.wav");
const QString WordName = QStringLiteral("word.txt");
const QString LockName = QStringLiteral("recording.lock");

// The length comes from the header's frame count: 66150 frames at 44100 Hz give 1.5 seconds. A
// file that cannot be opened counts as 0, which OfferLeftoverRecordings treats as having no sound.
double SecondsOf(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return 0;
    sf_close(file);
    return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0;
}

QString ReadWord(const QString &workDir)
{
    // A missing or unreadable word file gives an empty word, for which the constructor puts in the
    // folder's name.
    QFile file(JoinPath(workDir, WordName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The system lets go of the lock when the program ends, however it ends.
bool Lock(QFile &file)
{
    // Opening for reading and writing creates the lock file if it is missing, so a folder without
    // one can be locked too. LOCK_NB makes a held lock fail at once instead of waiting. The lock
    // lasts as long as the QFile stays open.
    return file.open(QIODevice::ReadWrite) && ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
}

QString Question(const LeftoverRecording &leftover, const QString &takesFolder)
{
    QString text = QStringLiteral("Программа была прервана во время записи слова \"") +
                   leftover.word() + QStringLiteral("\". Осталась запись длиной ") +
                   QLocale().toString(leftover.seconds(), 'f', 1) +
                   QStringLiteral(" с.\nСохранить её как запись этого слова или удалить?");
    // The same file name that keep writes to is tested here, so the warning is about the take that
    // would be replaced.
    if (QFileInfo::exists(JoinPath(takesFolder, TakeNames::FileNameFor(leftover.word()))))
        text += QStringLiteral("\nПрежняя запись слова будет заменена.");
    return text;
}

} // namespace

std::unique_ptr<QFile> LeftoverRecording::claim(const QString &workDir, const QString &word)
{
    // The lock comes before the word, so that a search by another program that sees the word file
    // already finds the folder held. On a later failure the pointer goes out of scope and lets the
    // lock go.
    auto lock = std::make_unique<QFile>(JoinPath(workDir, LockName));
    if (!Lock(*lock))
        return nullptr;
    QFile file(JoinPath(workDir, WordName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(word.toUtf8()) != word.toUtf8().size())
        return nullptr;
    return lock;
}

QList<LeftoverRecording> LeftoverRecording::findIn(const QString &takesFolder)
{
    QList<LeftoverRecording> found;
    const QDir folder(takesFolder);
    // The names begin with a dot, so without QDir::Hidden the list would leave them out.
    const QStringList dirs = folder.entryList({QStringLiteral(".lexivo-*")},
                                              QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : dirs) {
        const QString workDir = folder.filePath(name);
        const bool ours = QFileInfo::exists(JoinPath(workDir, WordName)) ||
                          QFileInfo::exists(JoinPath(workDir, TakeName));
        // Only a running program holds the lock: its recording is no leftover.
        QFile lock(JoinPath(workDir, LockName));
        // The test for our files comes first because Lock would create a lock file in a folder
        // that is not ours.
        if (ours && Lock(lock))
            found.append(LeftoverRecording(workDir, takesFolder));
    }
    return found;
}

// A word that cannot name a take gives way to the folder's name without its dot: ".lexivo-ab12"
// becomes "lexivo-ab12". The repair must come before the measuring, which relies on the length in
// the header.
LeftoverRecording::LeftoverRecording(const QString &workDir, const QString &takesFolder)
    : m_workDir(workDir), m_takesFolder(takesFolder), m_word(ReadWord(workDir))
{
    // A work folder from before words were noted is named after itself.
    if (!TakeRecorder::refusalOf(m_word).isEmpty() || m_word.isEmpty())
        m_word = QFileInfo(workDir).fileName().mid(1);
    WavStreamWriter::repair(takePath());
    m_seconds = SecondsOf(takePath());
}

QString LeftoverRecording::takePath() const
{
    return JoinPath(m_workDir, TakeName);
}

bool LeftoverRecording::keep(QString &error) const
{
    const QString target = JoinPath(m_takesFolder, TakeNames::FileNameFor(m_word));
    // The work folder holds the only copy of the sound, so it is removed only once the take is in
    // place.
    if (!ReplaceFile(takePath(), target, error))
        return false;
    discard();
    return true;
}

void LeftoverRecording::discard() const
{
    QDir(m_workDir).removeRecursively();
}

QStringList OfferLeftoverRecordings(UserDialogs &dialogs, QWidget *parent,
                                    const QString &takesFolder)
{
    QStringList kept;
    for (const LeftoverRecording &leftover : LeftoverRecording::findIn(takesFolder)) {
        if (leftover.seconds() <= 0) {
            leftover.discard();
            continue;
        }
        // Closing the box keeps the sound: a recording thrown away is lost for good.
        const int answer = dialogs.choose(parent, Question(leftover, takesFolder),
                                          {QStringLiteral("Сохранить"), QStringLiteral("Удалить")});
        // The answer is the button's index: 1 is delete, and every other value goes on to keep.
        if (answer == 1) {
            leftover.discard();
            continue;
        }
        QString error;
        // A failed keep leaves the work folder where it is, so a later search can offer the
        // recording again.
        if (leftover.keep(error))
            kept.append(JoinPath(takesFolder, TakeNames::FileNameFor(leftover.word())));
        else
            dialogs.message(parent, QStringLiteral("Не могу сохранить запись в файл ") +
                                        leftover.word() + QStringLiteral(".wav: ") + error);
    }
    return kept;
}
