/*
 * Builds a spoken recording in memory by having espeak-ng say each word into a temporary WAV file,
 * trimming it and joining the sounds with silence. Make() notes where each word lies in the
 * samples, and addNoise() relies on those ranges to measure the speech. SoxNoise() supplies noise
 * to mix in, and write() stores the result as a file.
 */
#include "SpokenFeed.h"

#include "SignalFiles.h"
#include "TakeReader.h"

#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace lexivo
{

namespace
{

// espeak-ng pads its words with near silence: the sound is where the
// samples rise above it.
constexpr float SoundLevel = 0.003f;

} // namespace

std::optional<std::vector<float>> SpokenFeed::Say(const QString &text, const QStringList &options,
                                                  int *rate, QString *error)
{
    // The folder is deleted on return, so the samples must be read into memory before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("word.wav"));
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), options + QStringList{"-w", path, text});
    if (!espeak.waitForFinished(30000) || espeak.exitCode() != 0) {
        *error = QStringLiteral("espeak-ng не смог произнести \"") + text + QStringLiteral("\": ") +
                 QString::fromLocal8Bit(espeak.readAllStandardError()) + espeak.errorString();
        return std::nullopt;
    }
    QString readError;
    const TakeAudio audio = TakeReader::read(path, &readError);
    if (!readError.isEmpty() || audio.channels != 1) {
        *error = QStringLiteral("Не могу прочесть ") + path;
        return std::nullopt;
    }
    *rate = audio.rate;
    const auto loud = [](float v) { return std::abs(v) > SoundLevel; };
    const auto first = std::find_if(audio.samples.begin(), audio.samples.end(), loud);
    // The reverse search finds the last loud sample, and base() turns it into a forward iterator
    // one past it. When nothing is loud, first is the end and last the beginning, which the next
    // test catches.
    const auto last = std::find_if(audio.samples.rbegin(), audio.samples.rend(), loud).base();
    if (first >= last) {
        *error = QStringLiteral("espeak-ng не произнёс \"") + text + QLatin1Char('"');
        return std::nullopt;
    }
    return std::vector<float>(first, last);
}

std::optional<SpokenFeed> SpokenFeed::Make(const QStringList &texts, double leadSeconds,
                                           double pauseSeconds, QString *error)
{
    SpokenFeed feed;
    int rate = 0;
    for (const QString &text : texts) {
        const auto sound = Say(text, {"-v", "ru"}, &rate, error);
        if (!sound)
            return std::nullopt;
        // The lead goes before the first word only. Say() has already set the rate, so 0.5 seconds
        // at 22050 Hz adds 11025 zero samples.
        const double gap = feed.words.empty() ? leadSeconds : pauseSeconds;
        feed.samples.resize(feed.samples.size() + size_t(gap * rate), 0.0f);
        Word word{text, qint64(feed.samples.size()), 0};
        feed.samples.insert(feed.samples.end(), sound->begin(), sound->end());
        word.end = qint64(feed.samples.size());
        feed.words.push_back(word);
    }
    feed.rate = rate;
    // The recording ends with one more pause, so the last word is followed by silence too.
    feed.samples.resize(feed.samples.size() + size_t(pauseSeconds * rate), 0.0f);
    return feed;
}

void SpokenFeed::addNoise(const std::vector<float> &noise, double snrDb)
{
    // Power is averaged over the words alone, so that long pauses do not make the speech seem
    // quieter.
    double speech = 0;
    qint64 speechSamples = 0;
    for (const Word &word : words) {
        for (qint64 i = word.start; i < word.end; ++i)
            speech += double(samples[size_t(i)]) * samples[size_t(i)];
        speechSamples += word.end - word.start;
    }
    double noisePower = 0;
    for (const float v : noise)
        noisePower += double(v) * v;
    if (noise.empty() || noisePower <= 0 || speechSamples == 0)
        return;
    noisePower /= double(noise.size());
    // Twenty decibels ask for a hundredth of the speech power. With speech at 0.04 and noise at
    // 0.01, wanted is 0.0004 and the gain is the square root of 0.04, or 0.2.
    const double wanted = speech / double(speechSamples) / std::pow(10.0, snrDb / 10);
    const auto gain = float(std::sqrt(wanted / noisePower));
    // The modulo repeats short noise, and clamping keeps the sum within -1 to 1.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::clamp(samples[i] + gain * noise[i % noise.size()], -1.0f, 1.0f);
}

std::vector<float> SpokenFeed::SoxNoise(const QString &colour, int rate, double seconds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("noise.wav"));
    QProcess sox;
    // -R makes SoX's random numbers repeatable, and -n stands for no input file, since synth
    // creates the sound.
    sox.start(QStringLiteral("sox"), {"-R", "-n", "-r", QString::number(rate), "-b", "16", "-c",
                                      "1", path, "synth", QString::number(seconds), colour});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
        return {};
    QString error;
    const TakeAudio audio = TakeReader::read(path, &error);
    return error.isEmpty() ? audio.samples : std::vector<float>();
}

bool SpokenFeed::write(const QString &path) const
{
    return SignalFiles::WriteWav(path, WavFormat{16, 1, rate}, samples);
}

} // namespace lexivo
