#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lexivo
{

// A sitting as a microphone would hear it: words spoken by espeak-ng, a lead
// of room noise, the given pause between words, and where each word's sound
// really starts and ends. Mono, at espeak-ng's rate.
struct SpokenFeed {
    struct Word {
        QString text;
        qint64 start = 0; // first sample of the word's sound
        qint64 end = 0;   // one past its last
    };

    int rate = 0;
    std::vector<float> samples;
    std::vector<Word> words;

    // Speaks each word once with espeak-ng's Russian voice; nullopt with the
    // reason when espeak-ng fails.
    static std::optional<SpokenFeed> Make(const QStringList &texts, double leadSeconds,
                                          double pauseSeconds, QString *error);

    // One word's sound as espeak-ng says it with the given options (say
    // {"-v", "ru", "-s", "140"}), the near silence around it cut off.
    static std::optional<std::vector<float>> Say(const QString &text, const QStringList &options,
                                                 int *rate, QString *error);

    // Mixes noise in at the given ratio to the speech's own loudness; the
    // noise is repeated when shorter than the feed.
    void addNoise(const std::vector<float> &noise, double snrDb);
    // Noise that SoX makes ("pinknoise", "whitenoise", "brownnoise") of the
    // given length; empty when SoX fails.
    static std::vector<float> SoxNoise(const QString &colour, int rate, double seconds);
    // Writes the feed as a 16-bit WAV file.
    bool write(const QString &path) const;
};

} // namespace lexivo
