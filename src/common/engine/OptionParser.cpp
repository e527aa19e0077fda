/*
 * Splits command line words into options, plain arguments and a help flag in one pass from left to
 * right. Only registered names are accepted as options, and the first error ends the pass, leaving
 * what was gathered so far in the result. Callers then query that result by name.
 */
#include "OptionParser.h"

namespace lexivo
{

namespace
{

bool LooksLikeOption(const QString &word)
{
    if (word.startsWith(QLatin1String("--")))
        return true;
    // "-5" and a lone "-" are arguments, while "-x" counts as an option.
    return word.size() > 1 && word.startsWith(QLatin1Char('-')) && !word.at(1).isDigit();
}

} // namespace

OptionParser::OptionParser(QStringList valueOptions, QStringList flags)
    : m_valueOptions(std::move(valueOptions)), m_flags(std::move(flags))
{
}

bool OptionParser::Parsed::has(const QString &name) const
{
    for (const Option &option : options) {
        if (option.name == name)
            return true;
    }
    return false;
}

QString OptionParser::Parsed::value(const QString &name) const
{
    // The loop runs on after a match so that the last one wins; an option not given yields an
    // empty string.
    QString found;
    for (const Option &option : options) {
        if (option.name == name)
            found = option.value;
    }
    return found;
}

OptionParser::Parsed OptionParser::parse(const QStringList &words) const
{
    Parsed parsed;
    for (int i = 0; i < words.size() && parsed.error.isEmpty(); ++i) {
        const QString &word = words.at(i);
        if (word == QLatin1String("--")) {
            parsed.arguments << words.mid(i + 1);
            break;
        }
        if (word == QLatin1String("-h") || word == QLatin1String("--help")) {
            parsed.help = true;
            continue;
        }
        if (!LooksLikeOption(word)) {
            parsed.arguments << word;
            continue;
        }
        // A word with a single dash leaves the name empty, and the error then quotes the whole
        // word.
        QString name = word.startsWith(QLatin1String("--")) ? word.mid(2) : QString();
        const int equals = static_cast<int>(name.indexOf(QLatin1Char('=')));
        // "--name=" counts as joined: its value is empty but given, so the next word is not
        // consumed.
        const bool joined = equals >= 0;
        QString value = joined ? name.mid(equals + 1) : QString();
        if (joined)
            name = name.left(equals);
        // Tested first, so a name registered both ways is a flag when bare and takes a value after
        // "=".
        if (m_flags.contains(name) && !joined) {
            parsed.options.append({name, QString()});
        } else if (m_valueOptions.contains(name)) {
            // The following word is taken as the value even if it begins with a dash; the ++i
            // below keeps the loop from parsing it again.
            if (!joined && i + 1 >= words.size())
                parsed.error = QStringLiteral("у --%1 нет значения").arg(name);
            else
                parsed.options.append({name, joined ? value : words.at(++i)});
        } else if (m_flags.contains(name)) {
            parsed.error = QStringLiteral("у --%1 не бывает значения").arg(name);
        } else {
            parsed.error = QStringLiteral("неизвестный параметр %1").arg(word);
        }
    }
    return parsed;
}

} // namespace lexivo
