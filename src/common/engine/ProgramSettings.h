#pragma once

#include "Setting.h"

#include <QObject>
#include <QString>

#include <array>

namespace lexivo
{

// Every setting of the program in one value: what the settings file keeps, and
// where the program works (its home folder, the takes folder). Read from the
// file once at start and written to it once at close; windows show and change
// it, engines and the recorder take a snapshot of it when they start.
class ProgramSettings : public QObject
{
    Q_OBJECT
public:
    // The three effect rows: "Тембр", "Темп", "Скорость".
    enum EffectRow { Pitch, Tempo, Speed };

    explicit ProgramSettings(QString programDir = QString(), QObject *parent = nullptr);

    // The executable's folder, or --home: the settings file, the noise profile.
    const QString &programDir() const { return m_programDir; }
    void setProgramDir(const QString &folder) { m_programDir = folder; }
    QString iniPath() const;
    // Where new takes go and the exports read; one folder for the whole program.
    const QString &takesFolder() const { return m_takesFolder; }
    void setTakesFolder(const QString &folder);

    Setting<QString> soxPath{"Utilities", "SOX", QString()};
    ChoiceSetting bits{"Format", "Bits", 0, 3};           // "16", "24", "32"
    ChoiceSetting channels{"Format", "Channels", 0, 2};   // "моно", "стерео"
    ChoiceSetting frequency{"Format", "Frequency", 1, 4}; // "32000" ... "96000"
    Setting<bool> removeNoise{"Improvements", "RemoveNoise", false};
    Setting<bool> deleteSilence{"Improvements", "DeleteSilence", false};
    Setting<bool> normalize{"Improvements", "Normalize", false};
    // "Выровнять громкость": every take brought to one loudness, in LUFS.
    Setting<bool> levelLoudness{"Improvements", "Loudness", false};
    RangeSetting loudnessTarget{"Improvements", "LoudnessTarget", -20, -30, -10};
    std::array<Setting<bool>, 3> effectTicked{
        {{"Effects", "Pitch", false}, {"Effects", "Tempo", false}, {"Effects", "Speed", false}}};
    // The texts as the fields show them, in the locale of the user who typed them.
    std::array<Setting<QString>, 3> effectText{{{"Effects", "PitchValue", QStringLiteral("100")},
                                                {"Effects", "TempoValue", QStringLiteral("1")},
                                                {"Effects", "SpeedValue", QStringLiteral("1")}}};
    // The MP3 bitrate as typed; the two quality lists as positions.
    Setting<QString> mp3BitRate{"Save parameters", "MP3_BitRate", QStringLiteral("128")};
    ChoiceSetting mp3Quality{"Save parameters", "MP3_Quality", 49, 100}; // "1" ... "100"
    ChoiceSetting oggQuality{"Save parameters", "OGG_Quality", 4, 12};   // "-1" ... "10"
    Setting<bool> skipRecorded{"Session", "SkipRecorded", false};
    Setting<bool> resumeList{"Session", "ResumeList", true};
    Setting<bool> playAfterTake{"Session", "PlayAfterTake", true};
    // The list to reopen: its file, the encoding it was read in, a digest of its
    // bytes that tells whether it changed since, and the selected row.
    Setting<QString> listFile{"Session", "ListFile", QString()};
    Setting<QString> listEncoding{"Session", "ListEncoding", QString()};
    Setting<QString> listDigest{"Session", "ListDigest", QString()};
    Setting<int> listRow{"Session", "ListRow", 0};
    // The takes folder of that list, which comes back with it.
    Setting<QString> listTakesFolder{"Session", "TakesFolder", QString()};
    // A sitting that records on the voice, and the pause that ends a word in
    // it (milliseconds, ShortestPauseMs to LongestPauseMs).
    Setting<bool> handsFree{"Session", "HandsFree", false};
    Setting<int> pauseMs{"Session", "PauseMs", 700};
    // A sitting refuses a take that sounds like the take before it.
    Setting<bool> catchRepeats{"Session", "CatchRepeats", true};
    static constexpr int ShortestPauseMs = 200;
    static constexpr int LongestPauseMs = 5000;
    // The pause as a sitting uses it: a stored value out of range is brought into it.
    int sittingPauseMs() const;

    // The track bar position of an effect row (-10 ... 10); what a take
    // receives. Not stored: the text gives it back.
    int effectPosition(EffectRow row) const { return m_effectPositions.at(row); }
    void setEffectPosition(EffectRow row, int position);

    // Changes a value and tells the windows that show it.
    template <typename T> void set(Setting<T> &setting, const T &value)
    {
        if (setting.set(value))
            Q_EMIT changed();
    }

    // Whether `path` is a settings file that read() would take as it is: text
    // of sections, keys and comments, with at least one section of these
    // settings, each of their keys holding a value of its type and range.
    // False with the path and the reason, naming the line or key, in `error`.
    static bool CheckFile(const QString &path, QString *error);

    // Every key from the file; a missing file leaves every value as it is.
    void read(const IniFile &file);
    // Every key, in the file's order, written in one go: a failure leaves the old
    // file whole and says why in `error`.
    bool write(IniFile &file, QString *error) const;
    // The defaults command: format, improvements, effects and codec settings.
    void restoreDefaults();

Q_SIGNALS:
    // A value changed.
    void changed();
    // Many values changed at once (the file was read, the defaults restored):
    // the windows show them all again.
    void reloaded();
    void takesFolderChanged(const QString &folder);

private:
    template <typename Self, typename F> static void ForEach(Self &self, F &&visit);

    QString m_programDir;
    QString m_takesFolder;
    std::array<int, 3> m_effectPositions{};
};

} // namespace lexivo
