#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lexivo
{

// How a speaker reads a list in a hands-free sitting.
struct ReadingStyle {
    QString name;
    double pauseSeconds = 1.0;
    double louderAtSeconds = -1;   // the room's noise 15 dB louder from here on
    double silentFirstSeconds = 0; // the microphone gives digital silence until here
    bool someWordsTwice = false;   // every tenth word said again after its pause
    bool coughs = false;           // a fit of coughs after every tenth word
};

// What a sitting made of one reading.
struct ReadingFigures {
    int ownWord = 0;  // takes stored under the word they hold, alone
    int misfiled = 0; // takes stored under another word, or holding more than one sound
    int refused = 0;  // takes the sitting threw away, or its check refused
    int wordsDone = 0;
    double wordsPerHour = 0;
    double feedWordsPerHour = 0; // the reading's own pace: its words over its length
    QString summary;
};

// A sitting over words spoken by espeak-ng, fed block by block into the
// sitting's controller as the input would feed it, with pink noise at the
// given SNR. The simulated speaker reads down the list at its pace and, like
// a person watching the screen, goes back to the word shown when a take was
// refused. Every take is judged against where each sound really is.
class ReadingBench
{
public:
    static std::optional<ReadingBench> Make(const QStringList &words, double snrDb, QString *error);
    ReadingFigures read(const ReadingStyle &style, bool catchRepeats) const;

private:
    int m_rate = 0;
    QStringList m_words;
    std::vector<std::vector<float>> m_said;  // each word as said the first time
    std::vector<std::vector<float>> m_again; // and as said again, slower
    std::vector<float> m_cough;
    std::vector<float> m_noise; // already at the SNR's level
};

} // namespace lexivo
