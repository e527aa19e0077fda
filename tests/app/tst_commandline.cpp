/*
 * Starts the built programs as child processes and checks what a caller can observe: exit status,
 * both output streams, the libraries the loader maps and the executable that ends up running. Most
 * checks are tables of arguments, each row with a process of its own, so rows do not depend on
 * each other. The paths of the programs come from macros set by the build. Help() fetches the help
 * texts for the layout and wording tests and gives an empty string if the command fails.
 */
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The program's command lines as a shell meets them: real processes, without
// a display and without Qt's platform setting.
class TestCommandLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rule behind the table: help and version go to standard output with status 0, and a
    // mistake in the arguments goes to standard error with status 2. The stream that is not used
    // must stay empty.
    void conventions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // what standard output starts with
        QTest::addColumn<QString>("err"); // what standard error starts with
        // Ends in the program name and a space, so that usage + "text" is the beginning of that
        // command's own help, while the bare string fits the program's help.
        const QString usage = QStringLiteral("Использование:\n  lexivo ");
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QString();
        QTest::newRow("--version")
            << QStringList{"--version"} << 0 << QStringLiteral("lexivo 2.0\n") << QString();
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QString()
                                        << "lexivo: неизвестный параметр --frobnicate\n" + usage;
        QTest::newRow("unknown short option")
            << QStringList{"-q"} << 2 << QString() << "lexivo: неизвестный параметр -q\n" + usage;
        QTest::newRow("stray word") << QStringList{"words.txt"} << 2 << QString()
                                    << "lexivo: лишний аргумент words.txt\n" + usage;
        QTest::newRow("--home without folder")
            << QStringList{"--home"} << 2 << QString() << "lexivo: у --home нет значения\n" + usage;
        QTest::newRow("text --help")
            << QStringList{"text", "--help"} << 0 << usage + "text" << QString();
        QTest::newRow("export --help")
            << QStringList{"export", "--help"} << 0 << usage + "export" << QString();
        QTest::newRow("check --help")
            << QStringList{"check", "--help"} << 0 << usage + "check" << QString();
        // Below a command the message starts with the program and the command, and the usage that
        // follows is the command's own.
        QTest::newRow("text, unknown option")
            << QStringList{"text", "sort", "--frob"} << 2 << QString()
            << "lexivo text: неизвестный параметр --frob\n" + usage + "text";
        // This row compares the message alone and says nothing about what follows it.
        QTest::newRow("export, unknown option")
            << QStringList{"export", "convert", "--frob", "a", "b"} << 2 << QString()
            << QStringLiteral("lexivo export: неизвестный параметр --frob");
        QTest::newRow("check, unknown option")
            << QStringList{"check", "--frob"} << 2 << QString()
            << "lexivo check: неизвестный параметр --frob\n" + usage + "check";
    }

    void conventions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without these variables a program that needed a window system could not start. A
        // platform set for the test run, such as offscreen, would otherwise hide that need.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(LEXIVO_EXECUTABLE), arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString shownOut = QString::fromUtf8(process.readAllStandardOutput());
        const QString shownErr = QString::fromUtf8(process.readAllStandardError());
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Written as a condition with a message, so that a wrong status shows what the program
        // complained about.
        QVERIFY2(process.exitCode() == status, qPrintable(shownErr));
        QVERIFY2(shownOut.startsWith(out), qPrintable(shownOut));
        QVERIFY2(shownErr.startsWith(err), qPrintable(shownErr));
        // Every string starts with the empty string, so startsWith proves nothing where nothing is
        // expected. These two checks demand that the stream is really empty.
        if (out.isEmpty())
            QCOMPARE(shownOut, QString());
        if (err.isEmpty())
            QCOMPARE(shownErr, QString());
    }

    // Output cut short by a full device is a failure that says why, never status 0.
    void fullStandardOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("program help") << QStringList{"--help"};
        QTest::newRow("text") << QStringList{"text", "sort"};
        QTest::newRow("check help") << QStringList{"check", "--help"};
        QTest::newRow("export help") << QStringList{"export", "--help"};
    }
    void fullStandardOutput()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        // Each write to /dev/full fails as if the disk had no space left.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(LEXIVO_EXECUTABLE), arguments);
        QVERIFY(process.waitForStarted());
        // Two short lines repeated 5000 times, 30000 bytes in all, give the sort plenty to write.
        // The help rows have no use for the input.
        process.write(QByteArray("б\nа\n").repeated(5000));
        // Ends the input; a sort cannot write its result before it has seen the last line.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        const QString shownErr = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Status 1 keeps a failed write apart from the 2 of a mistake in the arguments.
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(shownErr.contains(QStringLiteral("не удалось записать в стандартный вывод: ")),
                 qPrintable(shownErr));
    }

    // Every help has one language and one layout: the usage lines, then the
    // options, each help among them.
    void helpsShareALayout_data()
    {
        // helpsShareThePlaceholders runs on these rows too, so a command added here is checked for
        // layout and for wording.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("program") << QStringList{"--help"};
        QTest::newRow("text") << QStringList{"text", "--help"};
        QTest::newRow("export") << QStringList{"export", "--help"};
        QTest::newRow("check") << QStringList{"check", "--help"};
        QTest::newRow("export dataset") << QStringList{"export", "dataset", "--help"};
        QTest::newRow("speaker") << QStringList{"speaker", "--help"};
        QTest::newRow("history") << QStringList{"history", "--help"};
        QTest::newRow("restore") << QStringList{"restore", "--help"};
        QTest::newRow("reprocess") << QStringList{"reprocess", "--help"};
    }

    void helpsShareALayout()
    {
        QFETCH(QStringList, arguments);
        const QStringList lines = Help(arguments).split(QLatin1Char('\n'));
        // If the help could not be fetched, splitting the empty string still gives one empty line,
        // and the test fails here.
        QCOMPARE(lines.constFirst(), QStringLiteral("Использование:"));
        const int options = static_cast<int>(lines.indexOf(QStringLiteral("Параметры:")));
        QVERIFY(options > 1);
        for (int i = 1; i < options; ++i)
            QVERIFY2(lines.at(i).startsWith(QStringLiteral("  lexivo")), qPrintable(lines.at(i)));
        // The whole line is compared, spaces included, so the descriptions must start in the same
        // column in each help.
        QVERIFY(lines.mid(options).contains(
            QStringLiteral("  -h, --help                       эта справка")));
        // The fragment is found in both "Usage" and "usage", so an English heading or phrase is
        // caught in either case.
        for (const QString &line : lines)
            QVERIFY2(!line.contains(QStringLiteral("sage")), qPrintable(line));
    }

    // Every help names what a command is given with one set of words: no
    // placeholder from another set (TAKES, OUT_DIR, N), none outside this one.
    void helpsShareThePlaceholders_data() { helpsShareALayout_data(); }
    void helpsShareThePlaceholders()
    {
        QFETCH(QStringList, arguments);
        const QStringList placeholders = {"ЗАПИСИ",  "СЛОВО",  "ВЕРСИЯ",  "ПАПКА", "ПАПКЕ", "ПАПКИ",
                                          "ФАЙЛ",    "ФАЙЛА",  "КОМАНДА", "ТЕКСТ", "ЧИСЛО", "ПУТЬ",
                                          "ЧАСТОТА", "ЯЗЫК",   "ШАБЛОН",  "ИМЯ",   "КОД",   "ПОЛ",
                                          "ВОЗРАСТ", "РЕГИОН", "ЛИЦЕНЗИЯ"};
        // Names that are not placeholders: formats, standards, the shell's variable.
        const QStringList names = {"SoX", "MP3", "OGG", "WAV",  "ISO", "CC",   "BY",
                                   "SA",  "RMS", "UTF", "PATH", "EBU", "R128", "LUFS"};
        // Finds runs of capitals, digits and underscores that start with a capital and touch no
        // other word character, so "MP3" is found but the L of "Lexivo" is not. Without the
        // Unicode option \w covers ASCII only, so Cyrillic neighbours do not count as word
        // characters.
        const QRegularExpression capitals(
            QStringLiteral("(?<![\\w+])[A-ZА-ЯЁ][A-ZА-ЯЁ_0-9]*(?!\\w)"));
        const QString help = Help(arguments);
        for (auto match = capitals.globalMatch(help); match.hasNext();) {
            const QString word = match.next().captured();
            // For that reason the first letter of an ordinary Russian word, such as the И of
            // "Использование", is found on its own. Single Cyrillic letters are therefore let
            // through, while a single Latin letter, such as N, is still reported.
            const bool cyrillicLetter =
                word.size() == 1 && word.at(0).script() == QChar::Script_Cyrillic;
            QVERIFY2(cyrillicLetter || placeholders.contains(word) || names.contains(word),
                     qPrintable(word));
        }
    }

    // The program's help and the export's lead to each command's own help, and
    // name every kind of dataset that the dataset's help names.
    void helpsLeadToEachOther()
    {
        const QStringList program = Help({"--help"}).split(QLatin1Char('\n'));
        // Matches the lines that name a command after the program. A line that goes on with an
        // option or a bracket does not match, because \w+ needs a letter, digit or underscore
        // there.
        const QRegularExpression command(QStringLiteral("^  lexivo (\\w+) "));
        int commands = 0;
        for (const QString &line : program) {
            const auto match = command.match(line);
            if (!match.hasMatch())
                continue;
            ++commands;
            // The line for text, for example, must end in "(lexivo text --help)".
            QVERIFY2(line.endsWith(QStringLiteral("(lexivo %1 --help)").arg(match.captured(1))),
                     qPrintable(line));
        }
        // Without the count the loop would also pass if no line matched. A new command line in the
        // help has to be counted here.
        QCOMPARE(commands, 7);
        // Captures the alternatives after --manifest, joined by bars, as one string. The export's
        // help must then repeat that string exactly, in the same order.
        const QRegularExpression manifests(QStringLiteral("--manifest ([a-z|]+)"));
        const auto kinds = manifests.match(Help({"export", "dataset", "--help"}));
        QVERIFY(kinds.hasMatch());
        // The leading bar demands that piper stands in a list after another kind, not alone.
        QVERIFY(kinds.captured(1).contains(QStringLiteral("|piper")));
        QVERIFY2(Help({"export", "--help"}).contains("--manifest " + kinds.captured(1)),
                 qPrintable(kinds.captured(1)));
    }

    // The command lines load neither windows nor sound, and the text commands
    // not even the engines of takes: what the loader maps for each program, as
    // ldd lists it.
    void linkedLibraries_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("loaded");
        const QString lexivo = QStringLiteral(LEXIVO_EXECUTABLE);
        const QString takes = QStringLiteral(LEXIVO_TAKES_EXECUTABLE);
        for (const char *library :
             {"libQt6Widgets", "libQt6Charts", "libQt6Multimedia", "libQt6Gui", "libpulse"}) {
            QTest::addRow("lexivo, %s", library) << lexivo << library << false;
            QTest::addRow("lexivo-takes, %s", library) << takes << library << false;
        }
        // These three tell the two programs apart: lexivo must do without them and lexivo-takes
        // must load them.
        for (const char *library : {"libsndfile", "libQt6Sql", "libzip"}) {
            QTest::addRow("lexivo, %s", library) << lexivo << library << false;
            QTest::addRow("lexivo-takes, %s", library) << takes << library << true;
        }
        // Rows that expect a library show that the search does find names in the listing, which
        // the rows expecting none cannot show.
        QTest::newRow("lexivo, libQt6Core") << lexivo << "libQt6Core" << true;
        QTest::newRow("window program, libQt6Widgets")
            << QStringLiteral(LEXIVO_WINDOW_EXECUTABLE) << "libQt6Widgets" << true;
    }

    void linkedLibraries()
    {
        QFETCH(QString, program);
        QFETCH(QString, library);
        QFETCH(bool, loaded);
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {program});
        QVERIFY(ldd.waitForFinished(30000));
        // ldd reports failure for a file it cannot list; without this check the rows that expect
        // no library would pass on empty output.
        QCOMPARE(ldd.exitCode(), 0);
        const QString listed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
        // ldd starts each line with a tab, so the tab and the ".so" enclose the whole name and a
        // longer name with the same beginning does not count. One comparison serves both the
        // expected and the unwanted libraries.
        QVERIFY2(listed.contains(QLatin1Char('\t') + library + QStringLiteral(".so")) == loaded,
                 qPrintable(listed));
    }

    // A command on takes is run by lexivo-takes in the same process, which
    // keeps the status, the streams and the signals a shell sends.
    void takesCommandsRunInLexivoTakes()
    {
        // A name inside a new, empty folder is sure not to exist, so the command has to fail
        // whatever the machine holds.
        QTemporaryDir takes;
        QVERIFY(takes.isValid());
        QProcess process;
        process.start(QStringLiteral(LEXIVO_EXECUTABLE),
                      {QStringLiteral("history"), takes.filePath(QStringLiteral("missing"))});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(process.exitCode() != 0);
        // The message must carry the name the user typed, lexivo, although another executable does
        // the work.
        QVERIFY(process.readAllStandardError().startsWith("lexivo history: "));
    }

    // Without a command the program becomes the window program, which starts
    // as the program did: it claims the takes folder (here the --home folder).
    void noCommandOpensTheWindow()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcess process;
        process.start(QStringLiteral(LEXIVO_EXECUTABLE), {QStringLiteral("--home"), home.path()});
        QVERIFY(process.waitForStarted());
        // The lock file shows that the window program is up. Looking at the process before that
        // could still find the first executable.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home.filePath(QStringLiteral(".lexivo.lock"))),
                                 30000);
        // On Linux this link points to the executable a process is running. The process number is
        // the one the test started, so a match proves that the program was replaced in place and
        // did not start a child.
        const QString running =
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(process.processId())).symLinkTarget();
        // The link target has its symbolic links resolved, so the expected path is resolved the
        // same way.
        QCOMPARE(running, QFileInfo(QStringLiteral(LEXIVO_WINDOW_EXECUTABLE)).canonicalFilePath());
        // The program must end by itself on the polite request to terminate, within 30 seconds.
        process.terminate();
        QVERIFY(process.waitForFinished(30000));
    }

private:
    // Gives the standard output of a command that ended with status 0. One that did not start, ran
    // too long or failed gives an empty string, which the callers meet as missing text.
    static QString Help(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral(LEXIVO_EXECUTABLE), arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

// Runs the tests without a GUI application object, so the test program needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
