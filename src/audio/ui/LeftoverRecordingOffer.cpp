/*
 * Goes through the recordings that an interrupted run left in the takes folder and turns the
 * user's answer about each into one call on it: keep, discard or keepAside. Question words the
 * text, Ask shows it and maps the index of the chosen button to an Answer, and the loop acts on
 * that Answer. Whether the word already has a take file decides both the wording and the buttons
 * offered.
 */
#include "LeftoverRecordingOffer.h"

#include "LeftoverRecording.h"
#include "SharedHelpers.h"
#include "TakeNames.h"
#include "UserDialogs.h"

#include <QFileInfo>
#include <QLocale>

namespace lexivo
{

namespace
{

QString Question(const LeftoverRecording &leftover, bool earlierTake)
{
    QString text = QStringLiteral("Программа была прервана во время записи слова \"") +
                   leftover.word() + QStringLiteral("\". Осталась запись длиной ") +
                   QLocale().toString(leftover.seconds(), 'f', 1) +
                   QStringLiteral(" с.\nСохранить её как запись этого слова или удалить?");
    if (earlierTake)
        text += QStringLiteral("\nУ слова уже есть запись: \"Оставить прежнюю\" не меняет её, "
                               "а новая запись остаётся в папке ") +
                leftover.workDir() + QLatin1Char('.');
    return text;
}

// SetAside comes only from the question asked when a take exists; the two-button question yields
// Keep or Discard.
enum class Answer { Keep, Discard, SetAside };

Answer Ask(UserDialogs &dialogs, QWidget *parent, const LeftoverRecording &leftover,
           bool earlierTake)
{
    const QString question = Question(leftover, earlierTake);
    if (!earlierTake) {
        // Closing the box keeps the sound: a recording thrown away is lost for good.
        const int answer = dialogs.choose(parent, question,
                                          {QStringLiteral("Сохранить"), QStringLiteral("Удалить")});
        // Index 1 is the delete button; every other value ends as Keep.
        return answer == 1 ? Answer::Discard : Answer::Keep;
    }
    // The take already stored may be the better one: only a choice replaces it.
    const int answer = dialogs.choose(parent, question,
                                      {QStringLiteral("Оставить прежнюю"),
                                       QStringLiteral("Заменить"), QStringLiteral("Удалить")});
    // The indexes follow the button order above: 1 replaces and 2 deletes, while any other value,
    // 0 included, leaves the stored take alone.
    if (answer == 1)
        return Answer::Keep;
    return answer == 2 ? Answer::Discard : Answer::SetAside;
}

} // namespace

QStringList OfferLeftoverRecordings(UserDialogs &dialogs, QWidget *parent,
                                    const QString &takesFolder)
{
    QStringList kept;
    for (const LeftoverRecording &leftover : LeftoverRecording::findIn(takesFolder)) {
        if (leftover.seconds() <= 0) {
            leftover.discard();
            continue;
        }
        const QString target = JoinPath(takesFolder, TakeNames::FileNameFor(leftover.word()));
        // The file check is made just before each question, so it sees what earlier turns of the
        // loop left in the folder.
        const Answer answer = Ask(dialogs, parent, leftover, QFileInfo::exists(target));
        if (answer == Answer::Discard) {
            leftover.discard();
            continue;
        }
        if (answer == Answer::SetAside) {
            leftover.keepAside();
            continue;
        }
        QString error;
        // A failure is reported and the loop goes on, so the returned list holds only paths whose
        // keep succeeded.
        if (leftover.keep(&error))
            kept.append(target);
        else
            dialogs.message(parent, QStringLiteral("Не могу сохранить запись в файл ") +
                                        TakeNames::FileNameFor(leftover.word()) +
                                        QStringLiteral(": ") + error);
    }
    return kept;
}

} // namespace lexivo
