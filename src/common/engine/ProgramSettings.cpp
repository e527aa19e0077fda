/*
 * Holds the program's settings and moves them between memory and the INI file. One visitor,
 * ForEach, names the stored settings in order, and reading, writing and checking all go through
 * it, so a setting added there takes part in all three. Restoring defaults has its own, shorter
 * list. Changes are announced by signals: reloaded after a bulk change, changed when values differ
 * from what was held or defaults were restored.
 */
#include "ProgramSettings.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <type_traits>

#include "SharedHelpers.h"

namespace lexivo
{

// New takes go to the program folder until setTakesFolder is called. m_programDir must stay
// declared before m_takesFolder, which is initialised from it.
ProgramSettings::ProgramSettings(QString programDir, QObject *parent)
    : QObject(parent), m_programDir(std::move(programDir)), m_takesFolder(m_programDir)
{
}

QString ProgramSettings::iniPath() const
{
    return JoinPath(m_programDir, QStringLiteral("Lexivo.ini"));
}

void ProgramSettings::setTakesFolder(const QString &folder)
{
    if (folder == m_takesFolder)
        return;
    m_takesFolder = folder;
    Q_EMIT takesFolderChanged(m_takesFolder);
}

void ProgramSettings::setEffectPosition(EffectRow row, int position)
{
    // at() checks the row and throws when it is outside the three rows.
    m_effectPositions.at(row) = position;
}

// The file's order: a file written from scratch lists its keys so.
template <typename Self, typename F> void ProgramSettings::ForEach(Self &self, F &&visit)
{
    // Each member is passed with its own type. That matters because read is not virtual: a
    // ChoiceSetting must reach its own read, which turns a position outside its list into nothing
    // chosen.
    visit(self.soxPath);
    visit(self.bits);
    visit(self.channels);
    visit(self.frequency);
    visit(self.removeNoise);
    visit(self.deleteSilence);
    visit(self.normalize);
    visit(self.levelLoudness);
    visit(self.loudnessTarget);
    // All three ticks come before the three texts, so the file's effects section lists them in
    // that order.
    for (auto &ticked : self.effectTicked)
        visit(ticked);
    for (auto &text : self.effectText)
        visit(text);
    visit(self.mp3BitRate);
    visit(self.mp3Quality);
    visit(self.oggQuality);
    visit(self.skipRecorded);
    visit(self.resumeList);
    visit(self.playAfterTake);
    visit(self.listFile);
    visit(self.listEncoding);
    visit(self.listDigest);
    visit(self.listRow);
    visit(self.listTakesFolder);
    visit(self.handsFree);
    visit(self.pauseMs);
    visit(self.catchRepeats);
}

int ProgramSettings::sittingPauseMs() const
{
    // A stored 100 is used as 200 and 9000 as 5000; the setting itself keeps the stored number.
    return std::clamp(pauseMs.value(), ShortestPauseMs, LongestPauseMs);
}

namespace
{

// The sections of an INI text, or the number (from 1) of the first line that
// is no section, key or comment; 0 for bytes that are no text at all.
struct IniOutline {
    QSet<QString> sections;
    // -1 means that no bad line was found.
    int badLine = -1;
};

IniOutline OutlineOf(const QByteArray &bytes)
{
    IniOutline outline;
    // Bytes from 0x80 up pass, since UTF-8 letters consist of them; the test for byte >= 0 is
    // needed where char is signed. A zero byte is refused, which also turns away UTF-16 text with
    // Latin letters.
    for (const char byte : bytes)
        if ((byte >= 0 && byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') ||
            byte == 0x7f) {
            outline.badLine = 0;
            return outline;
        }
    const QList<QByteArray> lines = bytes.split('\n');
    for (int number = 0; number < lines.size(); ++number) {
        // Trimming also removes the "\r" of Windows line ends.
        const QByteArray line = lines.at(number).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.contains('='))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            outline.sections.insert(QString::fromUtf8(line.mid(1, line.size() - 2)).trimmed());
            continue;
        }
        outline.badLine = number + 1;
        return outline;
    }
    return outline;
}

} // namespace

// Checks go from coarse to fine: the file opens, its lines have the right form, a section is
// known, the values fit. The first failure is reported through error, which must not be null.
bool ProgramSettings::CheckFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("не могу прочитать файл настроек \"%1\": %2")
                     .arg(path, file.errorString());
        return false;
    }
    const IniOutline outline = OutlineOf(file.readAll());
    const QString notSettings = QStringLiteral("\"%1\" не файл настроек: ").arg(path);
    if (outline.badLine == 0) {
        *error = notSettings + QStringLiteral("в нём двоичные данные");
        return false;
    }
    if (outline.badLine > 0) {
        *error =
            notSettings +
            QStringLiteral("строка %1 не раздел, не ключ и не комментарий").arg(outline.badLine);
        return false;
    }
    const IniFile ini(path);
    // A scratch object takes the values, so the settings in use are not touched by a check.
    ProgramSettings settings;
    settings.read(ini);
    bool known = false;
    QString bad;
    ForEach(settings, [&](const auto &setting) {
        known = known || outline.sections.contains(setting.section());
        // Asks the file's text, because after read a bad text has already become the default and
        // no longer shows.
        bool fits = setting.readable(ini);
        // Position 3 in the three-item bits list is a valid integer, but read has made it -1, so
        // only isChosen catches it.
        if constexpr (std::is_same_v<std::decay_t<decltype(setting)>, ChoiceSetting>)
            fits = fits && setting.isChosen();
        // pauseMs is a plain integer setting without limits of its own, so it is recognised by
        // address and compared with its clamped value. The void pointer lets the comparison
        // compile for every setting type.
        if (&setting == static_cast<const void *>(&settings.pauseMs))
            fits = fits && settings.pauseMs.value() == settings.sittingPauseMs();
        // Only the first misfit in the file's order is kept for the message.
        if (!fits && bad.isEmpty())
            bad = QStringLiteral("[%1] %2=%3")
                      .arg(setting.section(), setting.key(),
                           ini.readString(setting.section(), setting.key(), QString()));
    });
    if (!known) {
        *error = notSettings + QStringLiteral("в нём нет ни одного раздела настроек Lexivo");
        return false;
    }
    if (!bad.isEmpty()) {
        *error = QStringLiteral("в файле настроек \"%1\" недопустимое значение: %2").arg(path, bad);
        return false;
    }
    return true;
}

void ProgramSettings::read(const IniFile &file)
{
    // Returns without a signal, as nothing has changed.
    if (!file.exists())
        return;
    // A file that exists but lacks a key puts that setting back to its default.
    ForEach(*this, [&file](auto &setting) { setting.read(file); });
    Q_EMIT reloaded();
}

bool ProgramSettings::write(IniFile &file, QString *error) const
{
    // Staging touches memory only, so the single commit is the one step that can fail on disk.
    ForEach(*this, [&file](const auto &setting) { setting.stage(file); });
    return file.commit(error);
}

void ProgramSettings::restoreDefaults()
{
    // The SoX path and everything in the session section are left as they are. The resets
    // themselves send no signals; the two at the end cover them all, even if nothing differed.
    bits.reset();
    channels.reset();
    frequency.reset();
    removeNoise.reset();
    deleteSilence.reset();
    normalize.reset();
    levelLoudness.reset();
    loudnessTarget.reset();
    for (auto &text : effectText)
        text.reset();
    for (auto &ticked : effectTicked)
        ticked.reset();
    mp3BitRate.reset();
    mp3Quality.reset();
    oggQuality.reset();
    Q_EMIT reloaded();
    Q_EMIT changed();
}

} // namespace lexivo
