#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class QWidget;
class UserDialogs;

// A recording left in a hidden work folder of the takes folder by a program
// that died while recording or cleaning a take. The recording was written as
// it arrived, so it holds all but the last moments; the work folder names its
// word.
class LeftoverRecording
{
public:
    // Marks a work folder as the recording of a word, for as long as the
    // returned lock file stays open: a folder still locked by a running program is never
    // taken for a leftover. Null when the marks cannot be written.
    static std::unique_ptr<QFile> claim(const QString &workDir, const QString &word);
    // The unlocked work folders of the takes folder.
    static QList<LeftoverRecording> findIn(const QString &takesFolder);

    QString workDir() const { return m_workDir; }
    QString word() const { return m_word; }
    QString takePath() const;
    // Seconds of sound, after the header was mended; 0 when none can be read.
    double seconds() const { return m_seconds; }
    // Stores the recording as the word's take, replacing an earlier one, and
    // removes the work folder. False with a reason when the take cannot be
    // stored; the folder then stays.
    bool keep(QString &error) const;
    void discard() const;

private:
    LeftoverRecording(const QString &workDir, const QString &takesFolder);

    QString m_workDir;
    QString m_takesFolder;
    QString m_word;
    double m_seconds = 0;
};

// Asks about every leftover of the takes folder whether to keep it as its
// word's take or throw it away; a leftover without sound goes without asking.
// Returns the paths of the takes kept.
QStringList OfferLeftoverRecordings(UserDialogs &dialogs, QWidget *parent,
                                    const QString &takesFolder);
