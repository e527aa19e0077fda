/*
 * Runs a short Python script on a manifest, takes the parsed rows from its output as JSON and
 * turns them into string lists.
 */
#include "ManifestReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

namespace lexivo
{

namespace
{

// The skipped lines are read raw, before the csv reader starts. An empty `newline` keeps line
// breaks inside quoted fields as they are, and `strict` turns malformed input into an error, which
// ends Python with a non-zero exit code.
const char *const Script = R"(
import csv, json, sys
path, delimiter, quoting, skip = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
options = {'delimiter': delimiter, 'strict': True}
if quoting == 'none':
    options['quoting'] = csv.QUOTE_NONE
with open(path, newline='', encoding='utf-8') as f:
    for _ in range(skip):
        f.readline()
    rows = list(csv.reader(f, **options))
sys.stdout.write(json.dumps(rows))
)";

} // namespace

namespace ManifestReader
{

QList<QStringList> Rows(const QString &path, QChar delimiter, Quoting quoting, int skipLines)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(Script), path, QString(delimiter),
                  quoting == Quoting::None ? QStringLiteral("none") : QStringLiteral("rfc"),
                  QString::number(skipLines)});
    // A failed QVERIFY2 does a plain `return`, which a function returning a list cannot hold, so
    // the checks sit in a lambda. The code after it still runs.
    [&] {
        QVERIFY2(python.waitForFinished(30000), "python3 did not finish");
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    }();
    QList<QStringList> rows;
    for (const QJsonValue row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

} // namespace ManifestReader

} // namespace lexivo
