/*
 * Gives each take a distinct output word and remembers the last list worked out. Unique() goes
 * over the names twice: first to gather every take's own word, then to hand the words out and
 * number the repeats. at() keeps its list and result, and renamedNote() reports from those, so it
 * is empty before the first at().
 */
#include "OutputWords.h"

#include "TakeNames.h"

#include <QSet>

namespace lexivo
{

namespace
{

// Folded keys serve for comparison only; the words given out keep their case.
QString Key(const QString &word, Qt::CaseSensitivity sensitivity)
{
    return sensitivity == Qt::CaseSensitive ? word : word.toCaseFolded();
}

} // namespace

QStringList OutputWords::Unique(const QStringList &takeNames, Qt::CaseSensitivity sensitivity)
{
    QStringList own;
    QSet<QString> taken;
    for (const QString &name : takeNames) {
        own << TakeNames::WordOf(name);
        taken.insert(Key(own.last(), sensitivity));
    }
    QSet<QString> given;
    QStringList words;
    for (const QString &word : own) {
        QString unique = word;
        // Takes with the words "x", "x", "x (2)" get "x", "x (3)", "x (2)": the second take finds
        // "x (2)" reserved, and going back to "x", already given, keeps the loop running to the
        // next number.
        for (int n = 2; given.contains(Key(unique, sensitivity)); ++n) {
            unique = QStringLiteral("%1 (%2)").arg(word).arg(n);
            if (taken.contains(Key(unique, sensitivity)))
                unique = word; // another take's own word: try the next number
        }
        given.insert(Key(unique, sensitivity));
        words << unique;
    }
    return words;
}

const QString &OutputWords::at(const QStringList &takeNames, int index)
{
    // The reference returned points into `m_words`, so it holds only until a call with a different
    // list.
    if (takeNames != m_takeNames) {
        m_takeNames = takeNames;
        m_words = Unique(takeNames, m_sensitivity);
    }
    return m_words.at(index);
}

QString OutputWords::renamedNote(const QString &extension) const
{
    QStringList renamed;
    for (int i = 0; i < m_takeNames.size(); ++i)
        if (m_words.at(i) != TakeNames::WordOf(m_takeNames.at(i)))
            renamed << QStringLiteral("\"%1\" → \"%2%3\"")
                           .arg(TakeNames::Shown(m_takeNames.at(i)),
                                TakeNames::Shown(m_words.at(i)), extension);
    if (renamed.isEmpty())
        return QString();
    return QStringLiteral("Несколько записей дали бы одно и то же имя; сохранены под другими "
                          "именами: ") +
           renamed.join(QStringLiteral(", "));
}

} // namespace lexivo
