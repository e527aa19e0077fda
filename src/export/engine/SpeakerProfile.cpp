/*
 * Checks, stores and prints the seven fields that describe a speaker. Keys() sets the order for
 * everything: text() prints by it, and value() and set() use a key's position in it as the index
 * into their own arrays of fields. A value given to set() passes Problem() first and is stored
 * only when that returns an empty text. The fields are public, so a direct assignment skips these
 * checks.
 */
#include "SpeakerProfile.h"

#include "DatasetNaming.h"

#include <QRegularExpression>

namespace lexivo
{

namespace
{

// Longer fields than this are no names but pasted text.
const int MaxFieldLength = 200;

// The line and paragraph separators (U+2028, U+2029) have Unicode categories of their own, so the
// control category does not cover them and they are compared by value.
bool HoldsControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

// The empty choice gets a word of its own, since in a joined list it would show as nothing before
// the first comma.
QString Allowed(const QStringList &values)
{
    QStringList shown;
    for (const QString &value : values)
        shown << (value.isEmpty() ? QStringLiteral("пусто") : value);
    return shown.join(QStringLiteral(", "));
}

} // namespace

const QStringList &SpeakerProfile::Keys()
{
    // A new key needs its field at the same position in the arrays of value() and set(); a longer
    // list here would make them index past their ends.
    static const QStringList keys = {QStringLiteral("name"),     QStringLiteral("id"),
                                     QStringLiteral("language"), QStringLiteral("gender"),
                                     QStringLiteral("age"),      QStringLiteral("region"),
                                     QStringLiteral("licence")};
    return keys;
}

const QStringList &SpeakerProfile::Genders()
{
    static const QStringList genders = {QString(), QStringLiteral("male"), QStringLiteral("female"),
                                        QStringLiteral("other")};
    return genders;
}

const QStringList &SpeakerProfile::AgeGroups()
{
    static const QStringList groups = {QString(),
                                       QStringLiteral("under-18"),
                                       QStringLiteral("18-29"),
                                       QStringLiteral("30-49"),
                                       QStringLiteral("50-64"),
                                       QStringLiteral("65+")};
    return groups;
}

const QStringList &SpeakerProfile::Licences()
{
    static const QStringList licences = {DefaultLicence(), QStringLiteral("CC BY 4.0"),
                                         QStringLiteral("CC0 1.0"),
                                         QStringLiteral("CC BY-NC-SA 4.0")};
    return licences;
}

QString SpeakerProfile::Problem(const QString &key, const QString &value)
{
    if (!Keys().contains(key))
        return QStringLiteral("неизвестное поле \"%1\" (поля: %2)")
            .arg(key, Keys().join(QStringLiteral(", ")));
    // A line break inside a value would split its line in text() and read back as a second, wrong
    // line. The length counts UTF-16 units, so a character outside the basic plane counts as two.
    if (value.size() > MaxFieldLength || HoldsControlCharacter(value))
        return QStringLiteral("поле %1: значение длиннее %2 знаков или с управляющими знаками")
            .arg(key)
            .arg(MaxFieldLength);
    // Bytes that are not UTF-8 reach the program as U+FFFD (an argument is decoded
    // before it is seen): storing them would lose what the user typed.
    if (value.contains(QChar::ReplacementCharacter))
        return QStringLiteral("поле %1: значение не в кодировке UTF-8").arg(key);
    // One letter or digit and up to 63 further characters make 64 at most, and the outer "?" lets
    // an empty id through. "$" also matches before a final line feed, so these rules rely on the
    // control character test above.
    static const QRegularExpression idRule(QStringLiteral("^([A-Za-z0-9][A-Za-z0-9_-]{0,63})?$"));
    static const QRegularExpression languageRule(QStringLiteral("^[a-z]{2,3}$"));
    if (key == QStringLiteral("id") && !idRule.match(value).hasMatch())
        return QStringLiteral("недопустимый id \"%1\": нужны латинские буквы, цифры, \"_\" и "
                              "\"-\", не больше 64 знаков")
            .arg(value);
    // Unlike the id, the language may not be empty: the rule needs at least two letters.
    if (key == QStringLiteral("language") && !languageRule.match(value).hasMatch())
        return QStringLiteral("недопустимый язык \"%1\": нужен код ISO 639 из 2 или 3 строчных "
                              "латинских букв (ru, en, deu)")
            .arg(value);
    if (key == QStringLiteral("gender") && !Genders().contains(value))
        return QStringLiteral("недопустимый пол \"%1\" (допустимо: %2)")
            .arg(value, Allowed(Genders()));
    if (key == QStringLiteral("age") && !AgeGroups().contains(value))
        return QStringLiteral("недопустимая возрастная группа \"%1\" (допустимо: %2)")
            .arg(value, Allowed(AgeGroups()));
    // Licences() is not consulted here, so any text that is not blank passes.
    if (key == QStringLiteral("licence") && value.trimmed().isEmpty())
        return QStringLiteral("лицензия не может быть пустой");
    return QString();
}

QString SpeakerProfile::value(const QString &key) const
{
    const QString SpeakerProfile::*const fields[] = {
        &SpeakerProfile::name,   &SpeakerProfile::id,  &SpeakerProfile::language,
        &SpeakerProfile::gender, &SpeakerProfile::age, &SpeakerProfile::region,
        &SpeakerProfile::licence};
    // An unknown key gives an empty text, the same answer as a known field that is empty.
    const qsizetype index = Keys().indexOf(key);
    return index < 0 ? QString() : this->*fields[index];
}

QString SpeakerProfile::set(const QString &key, const QString &value)
{
    const QString problem = Problem(key, value);
    if (!problem.isEmpty())
        return problem;
    // Problem() has refused unknown keys by now, so indexOf() cannot give -1 here. The order must
    // be that of Keys(): "gender" is at position 3, as &gender is.
    QString *const fields[] = {&name, &id, &language, &gender, &age, &region, &licence};
    *fields[Keys().indexOf(key)] = value;
    return QString();
}

QString SpeakerProfile::speakerId(const QString &fallback) const
{
    if (!id.isEmpty())
        return id;
    // A name of blanks alone counts as no name and gives way to the fallback.
    return DatasetNaming().asciiId(name.trimmed().isEmpty() ? fallback : name);
}

QByteArray SpeakerProfile::text() const
{
    QString text;
    for (const QString &key : Keys())
        text += key + QLatin1Char('=') + value(key) + QLatin1Char('\n');
    // operator== compares this text, so a field left out here would also be left out of the
    // comparison.
    return text.toUtf8();
}

} // namespace lexivo
