/*
 * Drives the codec, SoX location, conversion, merge and database windows as a user would, by
 * object name and button clicks, and checks the files, settings and messages that result. The
 * batch tests share one pattern: takes are written to a temporary folder, the file dialog's answer
 * is queued before the click that asks for it, and the test waits for the fake dialogs to record
 * the closing message. Where timing matters, a script stands in for SoX and holds its runs until
 * the test lets them go. That script has to be in the settings before the window starts its run.
 */
#include "CodecParameters.h"
#include "CodecParametersWindow.h"
#include "ConversionWindow.h"
#include "DatabaseWindow.h"
#include "FakeUserDialogs.h"
#include "MergeWindow.h"
#include "ProgramSettings.h"
#include "SoxLocationWindow.h"
#include "TestSox.h"
#include "support/FakeTakesFolder.h"
#include "support/SoxWrapper.h"
#include "support/TestTakes.h"
#include "support/WindowDriving.h"

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QtEndian>
#include <QtTest>

#include <sys/file.h>

using namespace lexivo;

namespace
{

// The services a batch window is built with, over a real folder of takes.
struct Services {
    // The takes folder object gets the path of takesDir, so takesDir has to be declared above
    // takes: members are built in declaration order, whatever the initializer list says. The SoX
    // path set here is the real one; tests that need a held SoX replace it afterwards.
    Services() : takes(takesDir.path()) { settings.set(settings.soxPath, TestTakes::SoxPath()); }
    void addTakes(int count, qint64 frames = 4410)
    {
        // Numbers are padded to two digits, so that order by name is also order by number: слово02
        // comes before слово10. Numbering starts at 0 on each call, so a second call writes over
        // the first files instead of adding to them.
        for (int i = 0; i < count; ++i)
            TestTakes::WriteWav(
                takesDir.filePath(QStringLiteral("слово%1.wav").arg(i, 2, 10, QLatin1Char('0'))),
                frames);
        // The files were written behind the list's back; without the reread a window would work
        // from the list as it was before them.
        takes.reread();
    }

    // The temporary folders come first and so are removed last, after the objects below that refer
    // to them are gone.
    QTemporaryDir takesDir;
    QTemporaryDir outDir;
    FakeUserDialogs dialogs;
    ProgramSettings settings;
    FakeTakesFolder takes;
};

using WindowDriving::Child;

using WindowDriving::Click;
using WindowDriving::IsExporting;
using WindowDriving::WaitForProgress;

// Finds the status label by its object name, so the text can be checked in any of the batch
// windows without access to their members.
QString StatusText(QWidget &window)
{
    return Child<QLabel>(window, "StatusBar1Panel0")->text();
}

using WindowDriving::WaitForMessage;

// Counts the rows of the sounds table through a connection of its own. The result is -1 if the
// file cannot be opened or has no such table, which keeps a broken database apart from an empty
// one, where it is 0.
int RowsIn(const QString &path)
{
    // The block below ends the life of the query and the database handle before removeDatabase():
    // Qt warns about a connection still in use if either of them outlives it.
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec("SELECT COUNT(*) FROM sounds") && query.next())
            rows = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("check");
    return rows;
}

// A SoX whose runs wait while the test holds a lock, so that a window's lists
// can be changed after its run has started some units and before it starts
// the others.
class HeldSox
{
public:
    // Takes an exclusive lock first and only then puts the script into the settings, so no run can
    // slip past. Each run creates the "started" file, then asks for a shared lock on the same file
    // and blocks until the test lets go. Shared locks do not exclude one another, so the waiting
    // runs all go on together and then become the real SoX through exec.
    explicit HeldSox(ProgramSettings &settings)
        : m_started(m_scripts.filePath("started")), m_lock(m_scripts.filePath("lock"))
    {
        // qFatal ends the whole test program: with no lock held, the runs would not wait and the
        // tests built on this class would check nothing.
        if (!m_lock.open(QIODevice::WriteOnly) || ::flock(m_lock.handle(), LOCK_EX) != 0)
            qFatal("cannot lock %s", qPrintable(m_lock.fileName()));
        settings.set(
            settings.soxPath,
            SoxWrapper::Write(m_scripts.path(), QStringLiteral("touch '%1'\nflock -s '%2' true\n"
                                                               "exec \"$SOX\" \"$@\"")
                                                    .arg(m_started, m_lock.fileName())));
    }
    // Waits in the event loop, which the window needs in order to start its processes; a plain
    // sleep would stall the run being waited for. Gives false after 30 seconds.
    bool awaitFirstRun() const
    {
        return QTest::qWaitFor([this] { return QFile::exists(m_started); }, 30000);
    }
    // Unlocks but keeps the file open. Runs that start later get their shared lock at once, so one
    // call frees the rest of the export too.
    void release() { ::flock(m_lock.handle(), LOCK_UN); }

private:
    // The folder has to be declared before the two paths made from it in the constructor. On
    // destruction the lock file is closed before the folder is deleted.
    QTemporaryDir m_scripts;
    QString m_started;
    QFile m_lock;
};

// More takes than a run starts at once: some units begin only after a change.
int TakesBeyondOneRound()
{
    // For example, a machine with 8 hardware threads gives 10 takes, so two of them are left for
    // after the first round.
    return QThread::idealThreadCount() + 2;
}

// Once the run's first SoX has started, changes the lists anyway (as a program
// could) and lets the run go. Returns the lists that were not locked, or why
// they could not be looked at.
QStringList ChangeListsDuringRun(QWidget &form, HeldSox &sox, const char *typeList = nullptr,
                                 const QString &otherType = QString())
{
    // On a timeout the lock is still released, so that late runs do not hang, and the text
    // returned makes the caller's comparison with an empty list fail and show the reason.
    if (!sox.awaitFirstRun()) {
        sox.release();
        return {"no SoX run started"};
    }
    // These three lists are looked up in each window passed in. The list of file types is added by
    // name where there is one; the merge test passes none, as its type comes from the extension of
    // the output file.
    QStringList lists = {"ComboBox3", "ComboBox4", "ComboBox5"};
    if (typeList)
        lists << QLatin1String(typeList);
    QStringList unlocked;
    // The enabled state is read before anything is changed, while the first runs are still held
    // and the export cannot have ended.
    for (const QString &name : std::as_const(lists))
        if (Child<QComboBox>(form, qPrintable(name))->isEnabled())
            unlocked << name;
    // A disabled combo box refuses the user but not setCurrentText(), so the change gets through
    // even when the list is locked. That is what puts the run's own copy of the choices to the
    // test.
    if (typeList)
        Child<QComboBox>(form, typeList)->setCurrentText(otherType);
    // Stereo and 32000 differ from the mono 44100 that the callers expect in the output. A unit
    // that read the lists late would therefore show it in its layout.
    Child<QComboBox>(form, "ComboBox4")->setCurrentText("стерео");
    Child<QComboBox>(form, "ComboBox5")->setCurrentText("32000");
    // Released after the last change, so units that begin from here on find the new values in the
    // lists.
    sox.release();
    return unlocked;
}

// The sample layout of every sound stored in the database, as "rate/channels".
QStringList SoundLayoutsIn(const QString &path)
{
    // Filled in order of id. It stays empty if the database cannot be opened or queried, which a
    // caller expecting one entry per take sees as a mismatch.
    QStringList layouts;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "layouts");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec("SELECT sound FROM sounds ORDER BY id"))
            while (query.next()) {
                const QByteArray sound = query.value(0).toByteArray();
                // In a WAV file whose format chunk comes first, the channel count is the 16-bit
                // number at byte 22 and the rate the 32-bit number at byte 24, both little-endian.
                // The rate ends at byte 27, and the size check keeps both reads inside the data.
                // Mono at 44100 Hz gives "44100/1"; a sound in another format gives "not WAV".
                layouts << (sound.startsWith("RIFF") && sound.size() > 28
                                ? QStringLiteral("%1/%2")
                                      .arg(qFromLittleEndian<quint32>(sound.constData() + 24))
                                      .arg(qFromLittleEndian<quint16>(sound.constData() + 22))
                                : QStringLiteral("not WAV"));
            }
    }
    // As in RowsIn(), the connection is removed after the block has destroyed the handle and the
    // query that used it.
    QSqlDatabase::removeDatabase("layouts");
    return layouts;
}

} // namespace

// Test functions keep their settings, fakes and windows in local variables; the class has no
// fields through which one test could affect the next.
class TestExportWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codecWindowStartsWithItsDefaults();
    // QtTest pairs this with the test of the same name less "_data" and runs that test once for
    // each row, so the two names have to change together.
    void codecWindowNormalisesBitRateOnLeaving_data();
    void codecWindowNormalisesBitRateOnLeaving();
    void codecWindowCancelKeepsChanges();
    void soxDialogEditsPathOnlyOnOk();
    void soxDialogOpensDownloadPage();
    void conversionWindowConverts();
    void conversionWindowCancelsAndShowsAgainEmpty();
    void batchWindowsExportSideBySide();
    void mergeWindowMerges();
    void mergeWindowCountsFinalConversionUntilItEnds();
    void mergeWindowSaysWhenNothingIsListed();
    void databaseWindowExports();
    void databaseWindowStopsExportBeforeDialog();
    void databaseWindowReportsFileInUse();
    void conversionKeepsTheListsOfItsStart();
    void mergeEncodesTheFormatItPlanned();
    void databaseKeepsTheListsOfItsStart();
};

void TestExportWindows::codecWindowStartsWithItsDefaults()
{
    ProgramSettings settings;
    CodecParametersWindow form(settings);
    QCOMPARE(form.windowTitle(), QStringLiteral("Параметры аудиоформатов"));
    QCOMPARE(Child<QComboBox>(form, "ComboBox1")->currentText(), QStringLiteral("128"));
    QCOMPARE(Child<QComboBox>(form, "ComboBox1")->count(), 5);
    QCOMPARE(Child<QComboBox>(form, "ComboBox2")->currentText(), QStringLiteral("50"));
    // Text and index are both checked to pin the list's contents: 50 at index 49 fits a list that
    // counts up from 1.
    QCOMPARE(Child<QComboBox>(form, "ComboBox2")->currentIndex(), 49);
    QCOMPARE(Child<QComboBox>(form, "ComboBox4")->currentText(), QStringLiteral("3"));
    // Here the value is one less than the index: 3 at index 4, and 10 at index 11 in the cancel
    // test below.
    QCOMPARE(Child<QComboBox>(form, "ComboBox4")->currentIndex(), 4);
    // The bit rate and the value of ComboBox2 are joined by a dot into the one argument that SoX
    // takes after -C for MP3: 128 and 50 give "128.50".
    QCOMPARE(CodecParameters::Of(settings).mp3Compression(), QStringLiteral("128.50"));
}

// Covers text that is no number, which falls back to 128, a number below the range, raised to 32,
// one above it, lowered to 320, and one inside it, which stays as typed.
void TestExportWindows::codecWindowNormalisesBitRateOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("abc") << "abc"
                         << "128";
    QTest::newRow("16") << "16"
                        << "32";
    QTest::newRow("400") << "400"
                         << "320";
    QTest::newRow("200") << "200"
                         << "200";
}

void TestExportWindows::codecWindowNormalisesBitRateOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ProgramSettings settings;
    CodecParametersWindow form(settings);
    form.show();
    form.activateWindow();
    // Focus events reach the widgets of an active window. Without this wait, moving the focus
    // below might not count as leaving the field, and nothing would be normalised.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *bitRate = Child<QComboBox>(form, "ComboBox1");
    bitRate->setFocus();
    // Selecting the old text makes the first key replace it; otherwise "16" would be added to the
    // "128" already there.
    bitRate->lineEdit()->selectAll();
    QTest::keyClicks(bitRate->lineEdit(), typed);
    QCOMPARE(bitRate->currentText(), typed);
    // The setting follows the typing at once and unchecked, so for a moment it can hold "abc". The
    // correction comes with the loss of focus and has to reach both the field and the setting.
    QCOMPARE(settings.mp3BitRate.value(), typed);
    Child<QComboBox>(form, "ComboBox2")->setFocus();
    QCOMPARE(bitRate->currentText(), kept);
    QCOMPARE(settings.mp3BitRate.value(), kept);
}

// Button2 closes the window but undoes nothing: the choice went into the settings as soon as the
// list changed. The SoX window behaves the other way and stores its path on OK.
void TestExportWindows::codecWindowCancelKeepsChanges()
{
    ProgramSettings settings;
    CodecParametersWindow form(settings);
    form.show();
    Child<QComboBox>(form, "ComboBox4")->setCurrentIndex(11);
    Click(form, "Button2");
    QVERIFY(!form.isVisible());
    QCOMPARE(CodecParameters::Of(settings).oggCompression(), QStringLiteral("10"));
}

void TestExportWindows::soxDialogEditsPathOnlyOnOk()
{
    FakeUserDialogs dialogs;
    ProgramSettings settings;
    settings.set(settings.soxPath, QStringLiteral("/old/sox"));
    SoxLocationWindow form(dialogs, settings);
    QCOMPARE(form.windowTitle(), QStringLiteral("Настройки SOX"));
    form.show();
    auto *edit = Child<QLineEdit>(form, "Edit1");
    QCOMPARE(edit->text(), QStringLiteral("/old/sox"));

    // No path has been queued in the fake dialogs yet, so this click stands for a user who
    // dismisses the file dialog: the request is recorded and the field keeps its text.
    Click(form, "BitBtn1");
    QCOMPARE(dialogs.requests.last().filter, QStringLiteral("sox (sox)"));
    QCOMPARE(edit->text(), QStringLiteral("/old/sox"));

    // The window says which SoX the path in the field gives.
    auto *engine = Child<QLabel>(form, "SoxEngine");
    QVERIFY2(engine->text().contains("\"/old/sox\""), qPrintable(engine->text()));
    // The label follows the field as it is edited, before anything is stored. For this path it
    // names libsox, while for a path such as /old/sox it repeats the path in quotes.
    edit->setText(TestSox::Path());
    QVERIFY2(engine->text().contains("libsox"), qPrintable(engine->text()));

    dialogs.answerPath("/usr/local/bin/sox");
    Click(form, "BitBtn1");
    QCOMPARE(edit->text(), QStringLiteral("/usr/local/bin/sox"));
    QVERIFY2(engine->text().contains("\"/usr/local/bin/sox\""), qPrintable(engine->text()));
    // Button2 discards the chosen path: the setting is still /old/sox, and showing the window
    // again loads the field from the setting.
    Click(form, "Button2");
    QVERIFY(!form.isVisible());
    QCOMPARE(settings.soxPath.value(), QStringLiteral("/old/sox"));

    form.show();
    QCOMPARE(edit->text(), QStringLiteral("/old/sox"));
    // OK accepts a cleared field and stores it as it is, so an empty path is a valid setting.
    edit->clear();
    Click(form, "Button1");
    QVERIFY(!form.isVisible());
    QCOMPARE(settings.soxPath.value(), QString());
}

void TestExportWindows::soxDialogOpensDownloadPage()
{
    FakeUserDialogs dialogs;
    ProgramSettings settings;
    settings.set(settings.soxPath, QStringLiteral("/usr/bin/sox"));
    SoxLocationWindow form(dialogs, settings);
    form.show();
    // The address goes through the fake dialogs, which record it, so the test can compare it.
    // Opening the page neither closes the window nor touches the stored path.
    Click(form, "BitBtn2");
    QCOMPARE(dialogs.opened, QList<QUrl>{SoxLocationWindow::DownloadPage()});
    QVERIFY(SoxLocationWindow::DownloadPage().isValid());
    QVERIFY(form.isVisible());
    QCOMPARE(settings.soxPath.value(), QStringLiteral("/usr/bin/sox"));
}

void TestExportWindows::conversionWindowConverts()
{
    Services services;
    services.addTakes(3);
    ConversionWindow form(services.dialogs, services.settings, services.takes);
    QCOMPARE(form.windowTitle(), QStringLiteral("Преобразование аудиофайлов"));
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("mp3");
    Child<QComboBox>(form, "ComboBox4")->setCurrentText("стерео");
    Child<QComboBox>(form, "ComboBox5")->setCurrentText("32000");
    // Picks the folder the way a user does, through the tree's current index, to check that
    // targetFolder() follows the selection. Other tests call setTargetFolder() instead.
    auto *tree = Child<QTreeView>(form, "DirectoryListBox1");
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    tree->setCurrentIndex(model->index(services.outDir.path()));
    QCOMPARE(form.targetFolder(), services.outDir.path());
    form.show();

    Click(form, "BitBtn2");
    // BitBtn4 closes an idle window, but during a run it has no effect: the window stays until the
    // export ends, then hides by itself after the message.
    Click(form, "BitBtn4");
    QVERIFY(form.isVisible());
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    QVERIFY(!form.isVisible());
    QCOMPARE(StatusText(form), QStringLiteral("Обработано файлов: 3 из 3"));
    auto *progress = Child<QProgressBar>(form, "ProgressBar1");
    QCOMPARE(progress->value(), progress->maximum());
    const QString converted = services.outDir.filePath("слово01.mp3");
    QCOMPARE(TestTakes::Container(converted), QStringLiteral("MPEG"));
    // The frame count that ends the layout is left out of the check, as MP3 encoding pads the
    // sound.
    QVERIFY(TestTakes::Layout(converted).startsWith("32000/2/"));
}

void TestExportWindows::conversionWindowCancelsAndShowsAgainEmpty()
{
    Services services;
    services.addTakes(40, 441);
    ConversionWindow form(services.dialogs, services.settings, services.takes);
    form.setTargetFolder(services.outDir.path());
    form.show();
    Click(form, "BitBtn2");
    // Waits until some units are done, so that the cancel lands in the middle of the forty takes
    // and there is progress for the later reset to clear.
    QVERIFY(WaitForProgress(form, 2));
    Click(form, "BitBtn3");
    QVERIFY(!IsExporting(form));
    QCOMPARE(StatusText(form), QStringLiteral("Отменено"));
    QVERIFY(services.dialogs.messages.isEmpty());
    Click(form, "BitBtn4");
    QVERIFY(!form.isVisible());
    // Showing the window after a cancelled run clears the status text and the progress bar.
    form.show();
    QCOMPARE(StatusText(form), QString());
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->value(), 0);
}

void TestExportWindows::batchWindowsExportSideBySide()
{
    Services services;
    services.addTakes(2, 441);
    ConversionWindow conversion(services.dialogs, services.settings, services.takes);
    DatabaseWindow database(services.dialogs, services.settings, services.takes);
    conversion.setTargetFolder(services.outDir.path());
    services.dialogs.answerPath(services.outDir.filePath("sounds.db"));
    conversion.show();
    database.show();
    // The spy is made before the clicks, so that it cannot miss a message from either export.
    QSignalSpy shown(&services.dialogs, &FakeUserDialogs::messageShown);
    Click(conversion, "BitBtn2");
    Click(database, "BitBtn2");
    QVERIFY(IsExporting(conversion));
    QVERIFY(IsExporting(database));
    // The count is checked before each wait because both messages may arrive during one of them;
    // waiting for a further signal would then run into the timeout.
    while (services.dialogs.messages.size() < 2)
        QVERIFY(shown.wait(60000));
    QStringList messages = services.dialogs.messages;
    // Which export ends first is not fixed, so the messages are sorted before they are compared.
    messages.sort();
    QCOMPARE(messages, (QStringList{"Задание выполнено", "Операция завершена"}));
    QCOMPARE(StatusText(conversion), QStringLiteral("Обработано файлов: 2 из 2"));
    QCOMPARE(StatusText(database), QStringLiteral("Обработано файлов: 2 из 2"));
    QCOMPARE(RowsIn(services.outDir.filePath("sounds.db")), 2);
}

void TestExportWindows::mergeWindowMerges()
{
    Services services;
    services.addTakes(12, 2205);
    MergeWindow form(services.dialogs, services.settings, services.takes);
    QCOMPARE(Child<QGroupBox>(form, "GroupBox1")->title(),
             QStringLiteral("Получение информации об аудиофайлах"));
    services.dialogs.answerPath(services.outDir.filePath("result.WAV"));
    form.show();
    // Taken before the click to show that starting a merge rereads the folder exactly once, so
    // that it joins the files as they are now.
    const int rereads = services.takes.rereads;
    Click(form, "BitBtn2");
    QCOMPARE(services.dialogs.requests.last().filter, MergeWindow::SaveFilter);
    QCOMPARE(services.takes.rereads, rereads + 1);
    Click(form, "BitBtn4");
    QVERIFY(form.isVisible());
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    QVERIFY(!form.isVisible());
    QCOMPARE(Child<QGroupBox>(form, "GroupBox1")->title(),
             QStringLiteral("Удаление временных файлов"));
    // The system's SoX joins in one pass: one unit, no temporary files to delete.
    QCOMPARE(StatusText(form), QStringLiteral("Обработано файлов: 1 из 1"));
    // Twelve takes of 2205 frames make 26460. The capital extension is accepted as WAV and kept in
    // the file name, and the index beside it is result.dat.
    QCOMPARE(TestTakes::Layout(services.outDir.filePath("result.WAV")),
             QStringLiteral("44100/1/26460"));
    QVERIFY(QFile::exists(services.outDir.filePath("result.dat")));
    QCOMPARE(QDir(services.takesDir.path()).entryList(QDir::Files).size(), 12);
}

void TestExportWindows::mergeWindowCountsFinalConversionUntilItEnds()
{
    Services services;
    services.addTakes(12, 2205);
    QTemporaryDir scripts;
    const QString gate = scripts.filePath("gate");
    const QString held = scripts.filePath("held");
    // The script blocks in its read from the gate until the test writes a line there, which holds
    // the last conversion for as long as the checks need.
    SoxWrapper::MakeGate(gate);
    // The final conversion reads the joined temp_res.wav: it says so and waits at the gate.
    services.settings.set(
        services.settings.soxPath,
        SoxWrapper::Write(scripts.path(), QStringLiteral("if [ \"$INPUT\" = temp_res.wav ]; then\n"
                                                         "  : > '%1'; read -r _ < '%2'\n"
                                                         "fi\n"
                                                         "exec \"$SOX\" \"$@\"")
                                              .arg(held, gate)));
    MergeWindow form(services.dialogs, services.settings, services.takes);
    services.dialogs.answerPath(services.outDir.filePath("result.wav"));
    form.show();
    Click(form, "BitBtn2");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(held), 30000);
    // Two joins of ten, one on each of the three levels above, then the final conversion.
    QTRY_COMPARE(StatusText(form), QStringLiteral("Обработано файлов: 5 из 6"));
    const auto *progress = Child<QProgressBar>(form, "ProgressBar1");
    QCOMPARE(progress->value(), 5);
    QCOMPARE(progress->maximum(), 6);
    QCOMPARE(Child<QGroupBox>(form, "GroupBox1")->title(),
             QStringLiteral("Объединение аудиофайлов"));
    QVERIFY(IsExporting(form));
    // One line is enough: the script's read takes "go" and goes on to the real SoX.
    QFile release(gate);
    QVERIFY(release.open(QIODevice::WriteOnly));
    release.write("go\n");
    release.close();
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    QCOMPARE(TestTakes::Layout(services.outDir.filePath("result.wav")),
             QStringLiteral("44100/1/26460"));
}

void TestExportWindows::mergeWindowSaysWhenNothingIsListed()
{
    Services services;
    MergeWindow form(services.dialogs, services.settings, services.takes);
    // No takes were added, so the merge ends with a message. The empty output folder shows that
    // neither a sound file nor an index was begun.
    services.dialogs.answerPath(services.outDir.filePath("result"));
    form.show();
    Click(form, "BitBtn2");
    QVERIFY(WaitForMessage(services.dialogs));
    QVERIFY(services.dialogs.messages.first().contains("в списке нет ни одного файла"));
    QVERIFY(QDir(services.outDir.path()).isEmpty());
}

void TestExportWindows::databaseWindowExports()
{
    Services services;
    services.addTakes(3);
    DatabaseWindow form(services.dialogs, services.settings, services.takes);
    QCOMPARE(form.windowTitle(), QStringLiteral("Создание базы данных SQLite с аудиофайлами"));
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("ogg");
    // The answer has no extension; the window adds it, and the rows are counted in sounds.db.
    services.dialogs.answerPath(services.outDir.filePath("sounds"));
    form.show();
    Click(form, "BitBtn2");
    QCOMPARE(services.dialogs.requests.last().filter, QStringLiteral("База данных SQLite (*.db)"));
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Операция завершена"});
    QVERIFY(!form.isVisible());
    QCOMPARE(RowsIn(services.outDir.filePath("sounds.db")), 3);
    form.show();
    // Unlike the cancelled conversion above, a finished database export still shows its last count
    // when the window is opened again.
    QCOMPARE(StatusText(form), QStringLiteral("Обработано файлов: 3 из 3"));
}

void TestExportWindows::databaseWindowStopsExportBeforeDialog()
{
    Services services;
    services.addTakes(40, 441);
    // Runs side by side would finish forty small takes at once; held at a gate
    // that never opens, the export is surely still running when it is stopped.
    QTemporaryDir scripts;
    const QString started = scripts.filePath("started");
    const QString gate = scripts.filePath("gate");
    SoxWrapper::MakeGate(gate);
    services.settings.set(
        services.settings.soxPath,
        SoxWrapper::Write(scripts.path(), QStringLiteral("touch '%1'\nread -r _ < '%2'\nexec "
                                                         "\"$SOX\" \"$@\"")
                                              .arg(started, gate)));
    DatabaseWindow form(services.dialogs, services.settings, services.takes);
    services.dialogs.answerPath(services.outDir.filePath("sounds.db"));
    form.show();
    Click(form, "BitBtn2");
    // The file appears once a SoX run has begun, so the stop that follows meets a process at work
    // and not an export still being prepared.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 30000);
    // BitBtn2 both starts and stops an export. With the queued answer taken away, a dialog opened
    // by the second click would get no path and could not start a new export.
    services.dialogs.fileAnswer.reset();
    Click(form, "BitBtn2");
    QVERIFY(!IsExporting(form));
    // The stopped export leaves no database, complete or not, and nothing else.
    QCOMPARE(QDir(services.outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(services.dialogs.messages.isEmpty());
    Click(form, "BitBtn4");
    QVERIFY(!form.isVisible());
}

void TestExportWindows::databaseWindowReportsFileInUse()
{
    Services services;
    services.addTakes(1);
    // A folder that is not empty stands where the database should go, so it cannot be replaced by
    // a file. The message is compared right after the click, without a wait, because the failure
    // is found before any take is processed.
    QVERIFY(QDir(services.outDir.path()).mkpath("busy.db/held"));
    DatabaseWindow form(services.dialogs, services.settings, services.takes);
    services.dialogs.answerPath(services.outDir.filePath("busy.db"));
    form.show();
    Click(form, "BitBtn2");
    QCOMPARE(services.dialogs.messages,
             QStringList{QStringLiteral("Не могу заменить файл \"%1\": Is a directory")
                             .arg(services.outDir.filePath("busy.db"))});
    QVERIFY(!IsExporting(form));
    QVERIFY(form.isVisible());
}

// The run uses what the lists showed when it started, for every take.
void TestExportWindows::conversionKeepsTheListsOfItsStart()
{
    Services services;
    const int takes = TakesBeyondOneRound();
    services.addTakes(takes, 441);
    HeldSox sox(services.settings);
    ConversionWindow form(services.dialogs, services.settings, services.takes);
    form.setTargetFolder(services.outDir.path());
    form.show();
    Click(form, "BitBtn2");
    // An empty list means that the type list and the three format lists were all disabled while
    // the run was held.
    QCOMPARE(ChangeListsDuringRun(form, sox, "ComboBox1", "mp3"), QStringList());
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    const QStringList outputs = QDir(services.outDir.path()).entryList(QDir::Files);
    QCOMPARE(outputs.size(), takes);
    for (const QString &output : outputs) {
        // Ogg, mono and 44100 were the choices at the start. A single take begun after the change
        // with the new values would end in .mp3 or show another layout.
        QVERIFY2(output.endsWith(".ogg"), qPrintable(output));
        const QString layout = TestTakes::Layout(services.outDir.filePath(output));
        QVERIFY2(layout.startsWith("44100/1/"), qPrintable(output + ": " + layout));
    }
    QVERIFY(Child<QComboBox>(form, "ComboBox5")->isEnabled());
}

// The merge plans its joins and encodes its result with one format: the one
// chosen when it started.
void TestExportWindows::mergeEncodesTheFormatItPlanned()
{
    Services services;
    services.addTakes(12, 2205);
    HeldSox sox(services.settings);
    MergeWindow form(services.dialogs, services.settings, services.takes);
    services.dialogs.answerPath(services.outDir.filePath("result.wav"));
    form.show();
    Click(form, "BitBtn2");
    // The lists change while the first SoX run is held. If the result were encoded with the new
    // values, the layout below would be stereo at 32000 Hz, with another frame count.
    QCOMPARE(ChangeListsDuringRun(form, sox), QStringList());
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    QCOMPARE(TestTakes::Layout(services.outDir.filePath("result.wav")),
             QStringLiteral("44100/1/26460"));
    QVERIFY(Child<QComboBox>(form, "ComboBox5")->isEnabled());
}

void TestExportWindows::databaseKeepsTheListsOfItsStart()
{
    Services services;
    const int takes = TakesBeyondOneRound();
    services.addTakes(takes, 441);
    HeldSox sox(services.settings);
    DatabaseWindow form(services.dialogs, services.settings, services.takes);
    services.dialogs.answerPath(services.outDir.filePath("sounds.db"));
    form.show();
    Click(form, "BitBtn2");
    QCOMPARE(ChangeListsDuringRun(form, sox, "ComboBox1", "mp3"), QStringList());
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Операция завершена"});
    // Every row has to match, those encoded after the change included; an MP3 among them would be
    // listed as "not WAV".
    QCOMPARE(SoundLayoutsIn(services.outDir.filePath("sounds.db")),
             QStringList(takes, QStringLiteral("44100/1")));
    QVERIFY(Child<QComboBox>(form, "ComboBox1")->isEnabled());
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestExportWindows)
#include "tst_ExportWindows.moc"
