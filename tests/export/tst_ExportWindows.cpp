#include "BatchBusy.h"
#include "CodecParametersWindow.h"
#include "ConversionWindow.h"
#include "DatabaseWindow.h"
#include "FakeUserDialogs.h"
#include "MergeWindow.h"
#include "SharedState.h"
#include "SoxLocationWindow.h"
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
#include <QTimer>
#include <QTreeView>
#include <QtTest>

namespace
{

// The services a batch window is built with, over a real folder of takes.
struct Services {
    Services() : takes(takesDir.path()) { state.soxPath = TestTakes::SoxPath(); }
    void addTakes(int count, qint64 frames = 4410)
    {
        for (int i = 0; i < count; ++i)
            TestTakes::WriteWav(
                takesDir.filePath(QStringLiteral("слово%1.wav").arg(i, 2, 10, QLatin1Char('0'))),
                frames);
        takes.reread();
    }

    QTemporaryDir takesDir;
    QTemporaryDir outDir;
    FakeUserDialogs dialogs;
    SharedState state;
    FakeTakesFolder takes;
    CodecParametersWindow codecs;
    BatchBusy busy;
};

using WindowDriving::Child;

using WindowDriving::Click;

QString StatusText(QWidget &window)
{
    return Child<QLabel>(window, "StatusBar1Panel0")->text();
}

using WindowDriving::WaitForMessage;

void WaitForTicks(QWidget &window, int ticks)
{
    QSignalSpy spy(Child<QTimer>(window, "Timer1"), &QTimer::timeout);
    while (spy.count() < ticks)
        QVERIFY(spy.wait(10000));
}

int RowsIn(const QString &path)
{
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

} // namespace

class TestExportWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void codecWindowStartsWithItsDefaults();
    void codecWindowNormalisesBitRateOnLeaving_data();
    void codecWindowNormalisesBitRateOnLeaving();
    void codecWindowCancelKeepsChanges();
    void soxDialogEditsPathOnlyOnOk();
    void soxDialogOpensDownloadPage();
    void conversionWindowConverts();
    void conversionWindowCancelsAndShowsAgainEmpty();
    void batchWindowsShareTheBusyGuard();
    void mergeWindowMerges();
    void mergeWindowSaysWhenNothingIsListed();
    void databaseWindowExports();
    void databaseWindowStopsExportBeforeDialog();
    void databaseWindowReportsFileInUse();
};

void TestExportWindows::codecWindowStartsWithItsDefaults()
{
    CodecParametersWindow form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Параметры аудио форматов"));
    QCOMPARE(form.comboBox1()->currentText(), QStringLiteral("128"));
    QCOMPARE(form.comboBox1()->count(), 5);
    QCOMPARE(form.comboBox2()->currentText(), QStringLiteral("50"));
    QCOMPARE(form.comboBox2()->currentIndex(), 49);
    QCOMPARE(form.comboBox4()->currentText(), QStringLiteral("3"));
    QCOMPARE(form.comboBox4()->currentIndex(), 4);
    QCOMPARE(form.codec().mp3Compression(), QStringLiteral("128.50"));
}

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
    CodecParametersWindow form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.comboBox1()->setFocus();
    form.comboBox1()->lineEdit()->selectAll();
    QTest::keyClicks(form.comboBox1()->lineEdit(), typed);
    QCOMPARE(form.comboBox1()->currentText(), typed);
    form.comboBox2()->setFocus();
    QCOMPARE(form.comboBox1()->currentText(), kept);
}

void TestExportWindows::codecWindowCancelKeepsChanges()
{
    CodecParametersWindow form;
    form.show();
    form.comboBox4()->setCurrentIndex(11);
    Click(form, "Button2");
    QVERIFY(!form.isVisible());
    QCOMPARE(form.codec().oggCompression(), QStringLiteral("10"));
}

void TestExportWindows::soxDialogEditsPathOnlyOnOk()
{
    FakeUserDialogs dialogs;
    SharedState state;
    state.soxPath = "/old/sox";
    SoxLocationWindow form(dialogs, state);
    QCOMPARE(form.windowTitle(), QStringLiteral("Настройки SOX"));
    form.show();
    auto *edit = Child<QLineEdit>(form, "Edit1");
    QCOMPARE(edit->text(), QStringLiteral("/old/sox"));

    Click(form, "BitBtn1");
    QCOMPARE(dialogs.requests.last().filter, QStringLiteral("sox (sox)"));
    QCOMPARE(edit->text(), QStringLiteral("/old/sox"));

    dialogs.answerPath("/usr/local/bin/sox");
    Click(form, "BitBtn1");
    QCOMPARE(edit->text(), QStringLiteral("/usr/local/bin/sox"));
    Click(form, "Button2");
    QVERIFY(!form.isVisible());
    QCOMPARE(state.soxPath, QStringLiteral("/old/sox"));

    form.show();
    QCOMPARE(edit->text(), QStringLiteral("/old/sox"));
    edit->clear();
    Click(form, "Button1");
    QVERIFY(!form.isVisible());
    QCOMPARE(state.soxPath, QString());
}

void TestExportWindows::soxDialogOpensDownloadPage()
{
    FakeUserDialogs dialogs;
    SharedState state;
    state.soxPath = "/usr/bin/sox";
    SoxLocationWindow form(dialogs, state);
    form.show();
    Click(form, "BitBtn2");
    QCOMPARE(dialogs.opened, QList<QUrl>{SoxLocationWindow::DownloadPage()});
    QVERIFY(SoxLocationWindow::DownloadPage().isValid());
    QVERIFY(form.isVisible());
    QCOMPARE(state.soxPath, QStringLiteral("/usr/bin/sox"));
}

void TestExportWindows::conversionWindowConverts()
{
    Services services;
    services.addTakes(3);
    ConversionWindow form(services.dialogs, services.state, services.takes, services.codecs,
                          services.busy);
    QCOMPARE(form.windowTitle(), QStringLiteral("Преобразование аудио файлов"));
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("mp3");
    Child<QComboBox>(form, "ComboBox4")->setCurrentText("стерео");
    Child<QComboBox>(form, "ComboBox5")->setCurrentText("32000");
    auto *tree = Child<QTreeView>(form, "DirectoryListBox1");
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    tree->setCurrentIndex(model->index(services.outDir.path()));
    QCOMPARE(form.targetFolder(), services.outDir.path());
    form.show();

    Click(form, "BitBtn2");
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
    QVERIFY(TestTakes::Layout(converted).startsWith("32000/2/"));
}

void TestExportWindows::conversionWindowCancelsAndShowsAgainEmpty()
{
    Services services;
    services.addTakes(40, 441);
    ConversionWindow form(services.dialogs, services.state, services.takes, services.codecs,
                          services.busy);
    form.setTargetFolder(services.outDir.path());
    form.show();
    Click(form, "BitBtn2");
    WaitForTicks(form, 2);
    Click(form, "BitBtn3");
    QVERIFY(!Child<QTimer>(form, "Timer1")->isActive());
    QCOMPARE(StatusText(form), QStringLiteral("Отменено"));
    QVERIFY(services.dialogs.messages.isEmpty());
    Click(form, "BitBtn4");
    QVERIFY(!form.isVisible());
    form.show();
    QCOMPARE(StatusText(form), QString());
    QCOMPARE(Child<QProgressBar>(form, "ProgressBar1")->value(), 0);
}

void TestExportWindows::batchWindowsShareTheBusyGuard()
{
    Services services;
    services.addTakes(2, 441);
    ConversionWindow form(services.dialogs, services.state, services.takes, services.codecs,
                          services.busy);
    form.setTargetFolder(services.outDir.path());
    form.show();
    Click(form, "BitBtn2");
    auto *timer = Child<QTimer>(form, "Timer1");
    timer->stop(); // ticked by hand below
    {
        BatchBusy::Tick otherWindow(services.busy);
        form.onTick();
        QCOMPARE(StatusText(form), QString());
    }
    form.onTick();
    QCOMPARE(StatusText(form), QStringLiteral("Обработано файлов: 0 из 2"));
    QVERIFY(!services.busy.isSet());
    timer->start();
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Задание выполнено"});
    QCOMPARE(StatusText(form), QStringLiteral("Обработано файлов: 2 из 2"));
}

void TestExportWindows::mergeWindowMerges()
{
    Services services;
    services.addTakes(12, 2205);
    MergeWindow form(services.dialogs, services.state, services.takes, services.codecs,
                     services.busy);
    QCOMPARE(Child<QGroupBox>(form, "GroupBox1")->title(),
             QStringLiteral("Получение информации об аудио файлах"));
    services.dialogs.answerPath(services.outDir.filePath("result.WAV"));
    form.show();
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
    QCOMPARE(StatusText(form), QStringLiteral("Обработано файлов: 5 из 5"));
    QCOMPARE(TestTakes::Layout(services.outDir.filePath("result.WAV")),
             QStringLiteral("44100/1/26460"));
    QVERIFY(QFile::exists(services.outDir.filePath("result.dat")));
    QCOMPARE(QDir(services.takesDir.path()).entryList(QDir::Files).size(), 12);
}

void TestExportWindows::mergeWindowSaysWhenNothingIsListed()
{
    Services services;
    MergeWindow form(services.dialogs, services.state, services.takes, services.codecs,
                     services.busy);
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
    DatabaseWindow form(services.dialogs, services.state, services.takes, services.codecs,
                        services.busy);
    QCOMPARE(form.windowTitle(), QStringLiteral("Создание базы данных SQLite с аудио файлами"));
    Child<QComboBox>(form, "ComboBox1")->setCurrentText("ogg");
    services.dialogs.answerPath(services.outDir.filePath("sounds"));
    form.show();
    Click(form, "BitBtn2");
    QCOMPARE(services.dialogs.requests.last().filter, QStringLiteral("База данных SQLite (*.db)"));
    QVERIFY(WaitForMessage(services.dialogs));
    QCOMPARE(services.dialogs.messages, QStringList{"Операция завершена"});
    QVERIFY(!form.isVisible());
    QCOMPARE(RowsIn(services.outDir.filePath("sounds.db")), 3);
    form.show();
    QCOMPARE(StatusText(form), QStringLiteral("Обработано файлов: 3 из 3"));
}

void TestExportWindows::databaseWindowStopsExportBeforeDialog()
{
    Services services;
    services.addTakes(40, 441);
    // Runs side by side finish forty small takes within two ticks; slowed
    // down, the export is surely still running when it is stopped.
    QTemporaryDir scripts;
    services.state.soxPath =
        SoxWrapper::Write(scripts.path(), QStringLiteral("sleep 0.2\nexec \"$SOX\" \"$@\""));
    DatabaseWindow form(services.dialogs, services.state, services.takes, services.codecs,
                        services.busy);
    services.dialogs.answerPath(services.outDir.filePath("sounds.db"));
    form.show();
    Click(form, "BitBtn2");
    WaitForTicks(form, 2);
    services.dialogs.fileAnswer.reset();
    Click(form, "BitBtn2");
    QVERIFY(!Child<QTimer>(form, "Timer1")->isActive());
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
    QVERIFY(QDir(services.outDir.path()).mkpath("busy.db/held"));
    DatabaseWindow form(services.dialogs, services.state, services.takes, services.codecs,
                        services.busy);
    services.dialogs.answerPath(services.outDir.filePath("busy.db"));
    form.show();
    Click(form, "BitBtn2");
    QCOMPARE(services.dialogs.messages,
             QStringList{QStringLiteral("Не могу заменить файл \"%1\": Is a directory")
                             .arg(services.outDir.filePath("busy.db"))});
    QVERIFY(!Child<QTimer>(form, "Timer1")->isActive());
    QVERIFY(form.isVisible());
}

QTEST_MAIN(TestExportWindows)
#include "tst_ExportWindows.moc"
