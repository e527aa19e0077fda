#pragma once

#include <QString>
#include <QStringList>

namespace lexivo
{

// Who spoke the takes of one folder. The profile lives in a hidden UTF-8 file
// inside the takes folder, so it is never taken for a take and goes wherever
// the folder is copied. The file holds `key=value` lines, the same lines that
// `lexivo speaker` prints, so that a hand edit reads like the program's output.
struct SpeakerProfile {
    QString name;
    QString id; // ASCII; empty: made from the name when asked for
    QString language = DefaultLanguage();
    QString gender; // empty: not given
    QString age;    // empty: not given
    QString region;
    QString licence = DefaultLicence();

    static QString FileName() { return QStringLiteral(".lexivo-speaker"); }
    static QString DefaultLanguage() { return QStringLiteral("ru"); }
    static QString DefaultLicence() { return QStringLiteral("CC BY-SA 4.0"); }
    static const QStringList &Keys();      // name, id, language, gender, age, region, licence
    static const QStringList &Genders();   // "", male, female, other
    static const QStringList &AgeGroups(); // "", under-18, 18-29, 30-49, 50-64, 65+
    static const QStringList &Licences();  // the short list offered; any other is allowed

    // What the user would make of a key's value: empty when it may be stored.
    static QString Problem(const QString &key, const QString &value);
    QString value(const QString &key) const;
    // Sets a field after checking it; the message when the value is refused.
    QString set(const QString &key, const QString &value);

    // The id, or one transliterated from the name, or from `fallback` (the
    // folder's name) when the profile names nobody.
    QString speakerId(const QString &fallback) const;

    // The file's text, every key in order.
    QByteArray text() const;

    bool operator==(const SpeakerProfile &other) const { return text() == other.text(); }
};

} // namespace lexivo
