#pragma once

#include <QString>

#include <memory>

namespace lexivo
{

// What a dataset folder is laid out for: the manifest that the next program reads.
enum class DatasetManifest { LjSpeech, Csv, Anki, Commons, Piper };

// File names of a dataset, made from the words. Speech-dataset and flashcard
// tools want plain ASCII names, so Cyrillic is transliterated (BGN for Russian,
// then any other script to Latin, then to ASCII); dictionary pattern names keep
// the word as it is written, less the characters that file systems or wiki
// titles forbid.
class DatasetNaming
{
public:
    static QString DefaultLanguage() { return QStringLiteral("Ru"); }
    static QString DefaultPattern() { return QStringLiteral("{lang}-{word}.ogg"); }
    // Anki keeps every deck's media in one folder; the prefix keeps our files
    // from taking the names of another deck's files.
    static QString AnkiPrefix() { return QStringLiteral("lexivo_"); }

    DatasetNaming();
    ~DatasetNaming();
    DatasetNaming(const DatasetNaming &) = delete;
    DatasetNaming &operator=(const DatasetNaming &) = delete;

    // Letters, digits, '_' and '-' only; never empty, never starting with '-'.
    QString asciiId(const QString &word) const;
    // The pattern with {lang} and {word} filled in and unsafe characters replaced.
    static QString PatternName(const QString &pattern, const QString &language,
                               const QString &word);
    // The name (before it is made unique) of the word's file; `extension` with
    // its dot, added to a pattern name that does not end in it.
    QString fileName(DatasetManifest manifest, const QString &word, const QString &extension,
                     const QString &language, const QString &pattern) const;

private:
    struct ToAscii;
    std::unique_ptr<ToAscii> m_toAscii;
};

} // namespace lexivo
