#include "CodecParametersWindow.h"
#include "FakeMediaPlayer.h"
#include "FakeUserDialogs.h"
#include "ListEditorWindow.h"
#include "MainWindow.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"
#include "SharedState.h"
#include "SignalFiles.h"
#include "TestSox.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace
{

struct Fixture {
    QTemporaryDir home;
    QTemporaryDir takes;
    FakeUserDialogs dialogs;
    FakeMediaPlayer player;
    SharedState state;
    std::unique_ptr<MainWindow> window;

    Fixture() { start(); }

    void start()
    {
        state = SharedState();
        state.programDir = home.path();
        state.recordDir = home.path();
        window = std::make_unique<MainWindow>(dialogs, state, player, takes.path());
    }
    QString iniPath() const { return home.filePath(QStringLiteral("Lexivo.ini")); }
    void writeIni(const QByteArray &content) const
    {
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void touch(const QString &name) const
    {
        QFile file(takes.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    RecordingSettingsStrip &strip() const { return *window->settingsStrip; }
};

QStringList Items(const QListWidget *list)
{
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items.append(list->item(row)->text());
    return items;
}

QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void startsWithBuiltInList();
    void settingsReadWaitsOneSecondAndSkipsMissingFile();
    void readIni_data();
    void readIni();
    void badTempoTextIsReportedAndRestIsRead();
    void effectValuesReadAcrossLocales_data();
    void effectValuesReadAcrossLocales();
    void badFactorIsReportedOnceWhenTheFieldIsLeft_data();
    void badFactorIsReportedOnceWhenTheFieldIsLeft();
    void effectFieldMovesTrackBar_data();
    void effectFieldMovesTrackBar();
    void trackBarWritesField_data();
    void trackBarWritesField();
    void defaultsLeaveEffectsUnticked();
    void settingsSurviveARestart();
    void exitWritesNothing();
    void unwritableSettingsKeepWindowOpen();
    void back_data();
    void back();
    void advance_data();
    void advance();
    void clearList();
    void fontSize();
    void openList_data();
    void openList();
    void openListRemembersEncodingAndKeepsListOnError();
    void folderPanelCountsAndDeletes();
    void deleteAllStopsPlaybackFirst();
    void folderChangeMovesRecordDir();
    void emptySoxPathTakesSoxFromPath();
    void clickOnTakeDrawsAndPlaysIt();
    void menus_data();
    void menus();
    void helpOpensPageAndSite();
    void codecSettingsSurviveARestart();
    void editListRoundTrip_data();
    void editListRoundTrip();
};

void TestMainWindow::startsWithBuiltInList()
{
    Fixture f;
    MainWindow &w = *f.window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Lexivo"));
    QCOMPARE(w.wordList->count(), 2049);
    const QStringList items = Items(w.wordList);
    QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), 2049);
    QCOMPARE(items.mid(0, 5), (QStringList{"Е", "НИ", "ПО", "СЯ", "НО"}));
    QCOMPARE(items.at(39), QStringLiteral("НУ"));
    QCOMPARE(w.wordList->currentRow(), 0);
    QCOMPARE(w.wordEdit->text(), QStringLiteral("Е"));
    QCOMPARE(w.statusText(0), QStringLiteral("Строка 1 из 2049"));
    QCOMPARE(w.statusText(1), QString());
    QCOMPARE(w.statusText(2), QString());
    QCOMPARE(w.statusText(3), QStringLiteral("Файлов в каталоге: 0"));
    QCOMPARE(w.statusText(4), QString());
    QCOMPARE(w.wordEdit->font().pointSize(), 24);
    QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Panel1"))->height(), 46);
    QCOMPARE(w.waveformView->chart()->title(), QString());
    auto *series = qobject_cast<QLineSeries *>(w.waveformView->chart()->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->points(), (QList<QPointF>{{0, 0}, {1, 0}}));
    QCOMPARE(f.strip().ComboBox1->currentText(), QStringLiteral("16"));
    QCOMPARE(f.strip().ComboBox2->currentText(), QStringLiteral("моно"));
    QCOMPARE(f.strip().ComboBox3->currentText(), QStringLiteral("44100"));
}

void TestMainWindow::settingsReadWaitsOneSecondAndSkipsMissingFile()
{
    Fixture f;
    QVERIFY(f.window->settingsTimer->isActive());
    QCOMPARE(f.window->settingsTimer->interval(), 1000);
    QVERIFY(f.window->settingsTimer->isSingleShot());
    QSignalSpy tick(f.window->settingsTimer, &QTimer::timeout);
    QVERIFY(tick.wait(3000));
    QCOMPARE(f.strip().ComboBox3->currentText(), QStringLiteral("44100"));
    QCOMPARE(f.strip().Edit3->text(), QStringLiteral("100"));
    QCOMPARE(f.strip().CheckBox1->isChecked(), false);
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(!QFile::exists(f.iniPath()));
}

void TestMainWindow::readIni_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("pitchText");
    QTest::addColumn<int>("pitchTrack");
    QTest::addColumn<bool>("pitchTicked");
    QTest::newRow("positions") << QByteArray("[Format]\nBits=2\nChannels=1\nFrequency=3\n") << "32"
                               << "стерео"
                               << "96000"
                               << "100" << 0 << false;
    QTest::newRow("hex position") << QByteArray("[Format]\nFrequency=0x2\n") << "16"
                                  << "моно"
                                  << "48000"
                                  << "100" << 0 << false;
    QTest::newRow("position outside the list")
        << QByteArray("[Format]\nBits=7\nChannels=-1\n") << ""
        << ""
        << "44100"
        << "100" << 0 << false;
    QTest::newRow("stored tick overrides the field's tick")
        << QByteArray("[Effects]\nPitch=0\nPitchValue=150\n") << "16"
        << "моно"
        << "44100"
        << "150" << 5 << false;
    QTest::newRow("ticked pitch") << QByteArray("[effects]\npitch=1\npitchvalue=75\n") << "16"
                                  << "моно"
                                  << "44100"
                                  << "75" << -5 << true;
}

void TestMainWindow::readIni()
{
    QFETCH(QByteArray, ini);
    Fixture f;
    f.writeIni(ini);
    f.window->readSettings();
    QTEST(f.strip().ComboBox1->currentText(), "bits");
    QTEST(f.strip().ComboBox2->currentText(), "channels");
    QTEST(f.strip().ComboBox3->currentText(), "rate");
    QTEST(f.strip().Edit3->text(), "pitchText");
    QTEST(f.strip().TrackBar1->value(), "pitchTrack");
    QTEST(f.strip().CheckBox1->isChecked(), "pitchTicked");
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestMainWindow::badTempoTextIsReportedAndRestIsRead()
{
    Fixture f;
    f.writeIni("[Effects]\nTempo=1\nTempoValue=0.9x\nSpeedValue=1,5\n"
               "[Improvements]\nNormalize=1\n");
    f.window->readSettings();
    QCOMPARE(f.dialogs.messages,
             QStringList{QStringLiteral("'0.9x' is not a valid floating point value")});
    QCOMPARE(f.strip().Edit4->text(), QStringLiteral("0.9x"));
    QCOMPARE(f.strip().TrackBar2->value(), 0);
    QCOMPARE(f.strip().Edit5->text(), QStringLiteral("1,5"));
    QCOMPARE(f.strip().TrackBar3->value(), 2);
    QCOMPARE(f.strip().CheckBox6->isChecked(), true);
    QCOMPARE(f.strip().CheckBox2->isChecked(), true);
    QCOMPARE(f.strip().CheckBox3->isChecked(), false);
}

// A settings file moved between a decimal-point and a decimal-comma locale
// keeps its effect values, and is written back as the fields show them.
void TestMainWindow::effectValuesReadAcrossLocales_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("tempo");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("tempoTrack");
    QTest::addColumn<int>("speedTrack");
    QTest::newRow("points read under a comma") << true << "0.4"
                                               << "1.5" << -10 << 2;
    QTest::newRow("commas read under a point") << false << "0,4"
                                               << "1,5" << -10 << 2;
    QTest::newRow("own separator") << true << "0,94"
                                   << "3" << -1 << 10;
}

void TestMainWindow::effectValuesReadAcrossLocales()
{
    QFETCH(bool, comma);
    QFETCH(QString, tempo);
    QFETCH(QString, speed);
    if (!comma)
        QLocale::setDefault(QLocale::c());
    Fixture f;
    f.writeIni(QStringLiteral("[Effects]\nTempo=1\nSpeed=1\nTempoValue=%1\nSpeedValue=%2\n")
                   .arg(tempo, speed)
                   .toUtf8());
    f.window->readSettings();
    QVERIFY(f.dialogs.messages.isEmpty());
    QTEST(f.strip().TrackBar2->value(), "tempoTrack");
    QTEST(f.strip().TrackBar3->value(), "speedTrack");
    QCOMPARE(f.strip().Edit4->property(RecordingSettingsStrip::InvalidProperty).toBool(), false);
    f.window->writeSettings();
    QFile file(f.iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    QVERIFY2(written.contains(QStringLiteral("TempoValue=") + tempo), qPrintable(written));
    QVERIFY2(written.contains(QStringLiteral("SpeedValue=") + speed), qPrintable(written));
}

// Typing marks a value that is no number; the message comes once, when the
// user presses Enter or leaves the field.
void TestMainWindow::badFactorIsReportedOnceWhenTheFieldIsLeft_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("enter");
    QTest::newRow("tempo, Enter") << "Edit4" << true;
    QTest::newRow("tempo, leave") << "Edit4" << false;
    QTest::newRow("speed, Enter") << "Edit5" << true;
}

void TestMainWindow::badFactorIsReportedOnceWhenTheFieldIsLeft()
{
    QFETCH(QString, field);
    QFETCH(bool, enter);
    Fixture f;
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto *edit = f.strip().findChild<QLineEdit *>(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1x5"));
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(edit->property(RecordingSettingsStrip::InvalidProperty).toBool());
    QVERIFY(edit->palette().color(QPalette::Base) !=
            f.strip().Edit3->palette().color(QPalette::Base));
    if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
    f.window->wordList->setFocus();
    QTRY_COMPARE(f.dialogs.messages,
                 QStringList{QStringLiteral("'1x5' is not a valid floating point value")});

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!edit->property(RecordingSettingsStrip::InvalidProperty).toBool());
    QCOMPARE(edit->palette().color(QPalette::Base),
             f.strip().Edit3->palette().color(QPalette::Base));
    QTest::keyClick(edit, Qt::Key_Return);
    f.window->wordList->setFocus();
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void TestMainWindow::effectFieldMovesTrackBar_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("track");
    QTest::newRow("pitch 75") << "Edit3"
                              << "75" << -5;
    QTest::newRow("pitch abc") << "Edit3"
                               << "abc" << 0;
    QTest::newRow("pitch 300 stays 300") << "Edit3"
                                         << "300" << 10;
    QTest::newRow("tempo 5") << "Edit4"
                             << "5" << 10;
    QTest::newRow("tempo 0,5") << "Edit4"
                               << "0,5" << -8;
    QTest::newRow("speed 1,5") << "Edit5"
                               << "1,5" << 2;
}

void TestMainWindow::effectFieldMovesTrackBar()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, track);
    Fixture f;
    RecordingSettingsStrip &s = f.strip();
    auto *edit = s.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QCOMPARE(edit->text(), text);
    const int row = field.right(1).toInt() - 3;
    const QSlider *tracks[] = {s.TrackBar1, s.TrackBar2, s.TrackBar3};
    const QCheckBox *checks[] = {s.CheckBox1, s.CheckBox2, s.CheckBox3};
    QCOMPARE(tracks[row]->value(), track);
    QVERIFY(checks[row]->isChecked());
    QVERIFY(f.dialogs.messages.isEmpty());
}

void TestMainWindow::trackBarWritesField_data()
{
    QTest::addColumn<bool>("comma");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::newRow("pitch -3") << true << 0 << -3 << "85";
    QTest::newRow("pitch 4") << true << 0 << 4 << "140";
    QTest::newRow("tempo -10, comma") << true << 1 << -10 << "0,4";
    QTest::newRow("tempo 10") << true << 1 << 10 << "3";
    QTest::newRow("tempo 1 stays at 1") << true << 1 << 1 << "1,2";
    QTest::newRow("speed -1, comma") << true << 2 << -1 << "0,94";
    QTest::newRow("speed -1, point") << false << 2 << -1 << "0.94";
}

void TestMainWindow::trackBarWritesField()
{
    QFETCH(bool, comma);
    QFETCH(int, row);
    QFETCH(int, position);
    QFETCH(QString, text);
    if (!comma)
        QLocale::setDefault(QLocale::c());
    Fixture f;
    RecordingSettingsStrip &s = f.strip();
    QSlider *tracks[] = {s.TrackBar1, s.TrackBar2, s.TrackBar3};
    const QLineEdit *edits[] = {s.Edit3, s.Edit4, s.Edit5};
    const QCheckBox *checks[] = {s.CheckBox1, s.CheckBox2, s.CheckBox3};
    tracks[row]->setValue(position);
    QCOMPARE(edits[row]->text(), text);
    QCOMPARE(tracks[row]->value(), position);
    QVERIFY(checks[row]->isChecked());
}

void TestMainWindow::defaultsLeaveEffectsUnticked()
{
    Fixture f;
    RecordingSettingsStrip &s = f.strip();
    s.ComboBox1->setCurrentIndex(2);
    s.ComboBox3->setCurrentIndex(3);
    s.CheckBox5->setChecked(true);
    s.TrackBar1->setValue(3);
    s.TrackBar2->setValue(-4);
    s.Edit5->setText(QStringLiteral("2"));
    f.window->restoreDefaults();
    QCOMPARE(s.ComboBox1->currentText(), QStringLiteral("16"));
    QCOMPARE(s.ComboBox3->currentText(), QStringLiteral("44100"));
    QVERIFY(!s.CheckBox5->isChecked());
    QCOMPARE(s.Edit3->text(), QStringLiteral("100"));
    QCOMPARE(s.Edit4->text(), QStringLiteral("1"));
    QCOMPARE(s.Edit5->text(), QStringLiteral("1"));
    for (const QSlider *track : {s.TrackBar1, s.TrackBar2, s.TrackBar3})
        QCOMPARE(track->value(), 0);
    for (const QCheckBox *check : {s.CheckBox1, s.CheckBox2, s.CheckBox3})
        QVERIFY(!check->isChecked());
}

void TestMainWindow::settingsSurviveARestart()
{
    Fixture f;
    f.state.soxPath = QStringLiteral("/opt/my sox/sox");
    RecordingSettingsStrip &s = f.strip();
    s.ComboBox1->setCurrentIndex(1);
    s.ComboBox2->setCurrentIndex(1);
    s.ComboBox3->setCurrentIndex(2);
    s.CheckBox4->setChecked(true);
    s.TrackBar2->setValue(-1);
    s.CheckBox3->setChecked(true);
    f.window->show();
    QVERIFY(f.window->close());
    QVERIFY(QFile::exists(f.iniPath()));

    f.start();
    f.window->readSettings();
    QCOMPARE(f.state.soxPath, QStringLiteral("/opt/my sox/sox"));
    RecordingSettingsStrip &again = f.strip();
    QCOMPARE(again.ComboBox1->currentText(), QStringLiteral("24"));
    QCOMPARE(again.ComboBox2->currentText(), QStringLiteral("стерео"));
    QCOMPARE(again.ComboBox3->currentText(), QStringLiteral("48000"));
    QVERIFY(again.CheckBox4->isChecked());
    QCOMPARE(again.Edit4->text(), QStringLiteral("0,94"));
    QCOMPARE(again.TrackBar2->value(), -1);
    QVERIFY(again.CheckBox2->isChecked());
    QVERIFY(again.CheckBox3->isChecked());
    QVERIFY(!again.CheckBox1->isChecked());
}

void TestMainWindow::exitWritesNothing()
{
    Fixture f;
    f.writeIni("[Format]\nBits=2\n");
    f.window->readSettings();
    f.window->restoreDefaults();
    QTimer::singleShot(0, f.window.get(), &MainWindow::exitProgram);
    QCOMPARE(QCoreApplication::exec(), 0);
    QFile file(f.iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Format]\nBits=2\n"));
}

void TestMainWindow::unwritableSettingsKeepWindowOpen()
{
    Fixture f;
    f.state.programDir = f.home.filePath(QStringLiteral("gone"));
    f.window->show();
    QVERIFY(!f.window->close());
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.dialogs.messages, QStringList{"Unable to write to " + f.state.programDir +
                                             QDir::separator() + "Lexivo.ini"});
}

void TestMainWindow::back_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expected");
    QTest::newRow("middle") << 5 << 3 << 2;
    QTest::newRow("first") << 5 << 0 << 0;
    QTest::newRow("nothing selected") << 5 << -1 << 0;
    QTest::newRow("one item") << 1 << 0 << 0;
    QTest::newRow("one item, nothing selected") << 1 << -1 << -1;
}

void TestMainWindow::back()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(int, expected);
    Fixture f;
    MainWindow &w = *f.window;
    w.wordList->clear();
    for (int i = 0; i < count; ++i)
        w.wordList->addItem(QStringLiteral("w%1").arg(i));
    w.wordList->setCurrentRow(selected);
    w.wordEdit->setText(QStringLiteral("typed"));
    w.onBackClicked();
    QCOMPARE(w.wordList->currentRow(), expected);
    QCOMPARE(w.wordEdit->text(),
             count < 2 ? QStringLiteral("typed") : QStringLiteral("w%1").arg(expected));
}

void TestMainWindow::advance_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("endOfText");
    QTest::newRow("middle") << 3 << 1 << 2 << false;
    QTest::newRow("nothing selected") << 3 << -1 << 0 << false;
    QTest::newRow("last") << 3 << 2 << 2 << true;
    QTest::newRow("empty list") << 0 << -1 << -1 << true;
}

void TestMainWindow::advance()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(int, expected);
    QFETCH(bool, endOfText);
    Fixture f;
    MainWindow &w = *f.window;
    w.wordList->clear();
    for (int i = 0; i < count; ++i)
        w.wordList->addItem(QStringLiteral("w%1").arg(i));
    w.wordList->setCurrentRow(selected);
    w.advance();
    QCOMPARE(w.wordList->currentRow(), expected);
    QCOMPARE(f.dialogs.messages,
             endOfText ? QStringList{QStringLiteral("Конец текста")} : QStringList{});
    if (!endOfText)
        QCOMPARE(w.statusText(0), QStringLiteral("Строка %1 из %2").arg(expected + 1).arg(count));
}

void TestMainWindow::clearList()
{
    Fixture f;
    MainWindow &w = *f.window;
    w.clearListButton->click();
    QCOMPARE(w.wordList->count(), 0);
    QCOMPARE(w.wordList->currentRow(), -1);
    QCOMPARE(w.wordEdit->text(), QString());
    QCOMPARE(w.statusText(0), QStringLiteral("Строка 1 из 2049"));
}

void TestMainWindow::fontSize()
{
    Fixture f;
    MainWindow &w = *f.window;
    auto *strip = w.findChild<QWidget *>(QStringLiteral("Panel1"));
    for (int i = 0; i < 10; ++i)
        w.largerWordButton->click();
    QCOMPARE(w.wordEdit->font().pointSize(), 34);
    QCOMPARE(strip->height(), 34 + 17 + 10);
    for (int i = 0; i < 100; ++i)
        w.largerWordButton->click();
    QCOMPARE(w.wordEdit->font().pointSize(), 60);
    QCOMPARE(strip->height(), 100);
    for (int i = 0; i < 100; ++i)
        w.smallerWordButton->click();
    QCOMPARE(w.wordEdit->font().pointSize(), 8);
    QCOMPARE(strip->height(), 22);
}

void TestMainWindow::openList_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");
    const QString text = QStringLiteral("мама\r\n мыла \n\rраму\r");
    const QStringList items = {"мама", " мыла ", "", "раму"};
    QTest::newRow("ANSI") << int(TextEncoding::Ansi)
                          << QByteArray(
                                 "\xEC\xE0\xEC\xE0\r\n \xEC\xFB\xEB\xE0 \n\r\xF0\xE0\xEC\xF3\r")
                          << items;
    QTest::newRow("ASCII") << int(TextEncoding::Ascii) << QByteArray("one\r\ntwo\n")
                           << QStringList{"one", "two"};
    QTest::newRow("Unicode") << int(TextEncoding::Utf16LE)
                             << QByteArray("\xFF\xFE", 2) + Utf16(text, false) << items;
    QTest::newRow("Big Endian Unicode") << int(TextEncoding::Utf16BE) << Utf16(text, true) << items;
    QTest::newRow("UTF-8") << int(TextEncoding::Utf8) << QByteArray("\xEF\xBB\xBF") + text.toUtf8()
                           << items;
    QTest::newRow("UTF-7") << int(TextEncoding::Utf7) << QByteArray("+BBwEMAQ8BDA-\r\nA+ACM-")
                           << QStringList{"Мама", "A#"};
}

void TestMainWindow::openList()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    Fixture f;
    const QString path = f.home.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    f.dialogs.openAnswers.append(FileChoice{path, TextEncoding(encoding)});
    MainWindow &w = *f.window;
    w.onOpenListClicked();
    QCOMPARE(Items(w.wordList), items);
    QCOMPARE(w.wordList->currentRow(), 0);
    QCOMPARE(w.wordEdit->text(), items.constFirst());
    QCOMPARE(w.statusText(0), QStringLiteral("Строка 1 из %1").arg(items.size()));
}

void TestMainWindow::openListRemembersEncodingAndKeepsListOnError()
{
    Fixture f;
    MainWindow &w = *f.window;
    w.onOpenListClicked(); // cancelled
    QCOMPARE(f.dialogs.openRequests.size(), 1);
    QVERIFY(f.dialogs.openRequests.at(0).withEncoding);
    QCOMPARE(f.dialogs.openRequests.at(0).encoding, TextEncoding::Utf8);
    f.dialogs.openAnswers.append(
        FileChoice{f.home.filePath(QStringLiteral("missing.txt")), TextEncoding::Utf16BE});
    w.onOpenListClicked();
    QCOMPARE(w.wordList->count(), 2049);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages.at(0).contains(QStringLiteral("missing.txt")));
    w.onOpenListClicked();
    QCOMPARE(f.dialogs.openRequests.at(2).encoding, TextEncoding::Utf16BE);
}

void TestMainWindow::folderPanelCountsAndDeletes()
{
    Fixture f;
    for (const char *name : {"a.wav", "B.WAV", "c.wav", "notes.txt"})
        f.touch(QString::fromUtf8(name));
    RecordingsPanel &panel = *f.window->recordingsPanel;
    panel.reread();
    QCOMPARE(f.window->statusText(3), QStringLiteral("Файлов в каталоге: 3"));
    QCOMPARE(panel.takeNames(), (QStringList{"a.wav", "B.WAV", "c.wav"}));

    panel.onDeleteClicked(); // nothing selected: nothing deleted
    QCOMPARE(panel.takeNames().size(), 3);

    panel.takeList->setCurrentRow(1);
    f.window->setStatusText(3, QString());
    panel.takeList->setCurrentRow(0);
    QCOMPARE(f.window->statusText(3), QStringLiteral("Файлов в каталоге: 3"));
    panel.takeList->setCurrentRow(1);
    panel.onDeleteClicked();
    QCOMPARE(panel.takeNames(), (QStringList{"a.wav", "c.wav"}));
    QVERIFY(!QFile::exists(f.takes.filePath(QStringLiteral("B.WAV"))));
    QCOMPARE(f.window->statusText(3), QStringLiteral("Файлов в каталоге: 2"));

    panel.onDeleteAllClicked();
    QVERIFY(panel.takeNames().isEmpty());
    QCOMPARE(f.window->statusText(3), QStringLiteral("Файлов в каталоге: 0"));
    QVERIFY(QFile::exists(f.takes.filePath(QStringLiteral("notes.txt"))));
    panel.onDeleteAllClicked();
    QVERIFY(panel.takeNames().isEmpty());
}

void TestMainWindow::deleteAllStopsPlaybackFirst()
{
    Fixture f;
    f.touch(QStringLiteral("слово.wav"));
    f.window->recordingsPanel->reread();
    f.player.setMode(MediaPlayer::Mode::Playing);
    f.window->recordingsPanel->deleteAllButton->click();
    QCOMPARE(f.player.calls, (QStringList{"Stop", "Close"}));
    QVERIFY(!QFile::exists(f.takes.filePath(QStringLiteral("слово.wav"))));
}

void TestMainWindow::folderChangeMovesRecordDir()
{
    Fixture f;
    // Takes go to the folder the panel shows from the start.
    QCOMPARE(f.state.recordDir, QDir::cleanPath(f.takes.path()));
    QCOMPARE(f.window->recordingsPanel->takesFolder(), QDir::cleanPath(f.takes.path()));
    QVERIFY(QDir(f.takes.path()).mkdir(QStringLiteral("inner")));
    const QString inner = f.takes.filePath(QStringLiteral("inner"));
    QFile take(inner + QStringLiteral("/x.wav"));
    QVERIFY(take.open(QIODevice::WriteOnly));
    take.close();
    f.window->recordingsPanel->onFolderChosen(inner);
    QCOMPARE(f.state.recordDir, inner);
    QCOMPARE(f.window->recordingsPanel->takeNames(), QStringList{"x.wav"});
    QCOMPARE(f.window->statusText(3), QStringLiteral("Файлов в каталоге: 1"));
}

void TestMainWindow::emptySoxPathTakesSoxFromPath()
{
    const QString onPath = TestSox::Path();
    QVERIFY2(!onPath.isEmpty(), "sox is installed by the dependency script");
    Fixture f;
    QCOMPARE(f.state.soxPath, onPath);
    f.writeIni("[Utilities]\nSOX=\n");
    f.state.soxPath = QStringLiteral("/somewhere/else/sox");
    f.window->readSettings();
    QCOMPARE(f.state.soxPath, onPath);
    f.writeIni("[Utilities]\nSOX=/opt/sox/sox\n");
    f.window->readSettings();
    QCOMPARE(f.state.soxPath, QStringLiteral("/opt/sox/sox"));
}

void TestMainWindow::clickOnTakeDrawsAndPlaysIt()
{
    Fixture f;
    MainWindow &w = *f.window;
    w.onTakeClicked();
    QCOMPARE(f.dialogs.messages, QStringList{QStringLiteral("Файл не найден!")});
    QVERIFY(f.player.calls.isEmpty());

    // A one-second 16-bit stereo sine with a canonical header.
    const int rate = 8000;
    std::vector<float> samples;
    for (int i = 0; i < rate; ++i) {
        const auto sample = float(16000.0 / 32768.0 * std::sin(2 * M_PI * 440 * i / rate));
        samples.push_back(sample);
        samples.push_back(-sample);
    }
    QFile take(f.takes.filePath(QStringLiteral("слово.wav")));
    QVERIFY(SignalFiles::WriteWav(take.fileName(), WavFormat{16, 2, rate}, samples));

    w.recordingsPanel->reread();
    w.recordingsPanel->takeList->setCurrentRow(0);
    w.onTakeClicked();
    QCOMPARE(f.state.currentTake, take.fileName());
    QCOMPARE(w.waveformView->chart()->title(), QStringLiteral("8000 Гц, 16-разрядный, стерео"));
    QCOMPARE(f.player.fileName(), take.fileName());
    QCOMPARE(f.player.calls, (QStringList{"Open " + take.fileName(), "Play " + take.fileName()}));
    QCOMPARE(w.statusText(1), "Файл: " + take.fileName());
    f.player.calls.clear();
    w.playButton->click();
    QCOMPARE(f.player.calls,
             (QStringList{"Stop", "Open " + take.fileName(), "Play " + take.fileName()}));
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::newRow("Файл") << "&Файл" << QStringList{"Открыть список", "-", "Удалить файл",
                                                    "Удалить все",    "-", "Выход"}
                          << QStringList{"Ctrl+O", "", "Shift+Del", "Ctrl+Del", "", ""};
    QTest::newRow("Редактирование")
        << "&Редактирование" << QStringList{"Редактировать список", "-", "Очистить список"}
        << QStringList{"Ctrl+E", "", "Ctrl+N"};
    QTest::newRow("Запись") << "&Запись" << QStringList{"Запись",
                                                        "-",
                                                        "Проиграть",
                                                        "-",
                                                        "Назад",
                                                        "-",
                                                        "Следующее незаписанное",
                                                        "Пропускать записанные"}
                            << QStringList{"F2", "", "F3", "", "F4", "", "Ctrl+Right", ""};
    QTest::newRow("Экспорт") << "&Экспорт"
                             << QStringList{"Преобразование аудио файлов",
                                            "-",
                                            "Объединение аудио файлов",
                                            "-",
                                            "Создание базы данных SQLite с аудио файлами",
                                            "-",
                                            "Набор данных"}
                             << QStringList{"F5", "", "F6", "", "F7", "", "F8"};
    QTest::newRow("Настройки") << "&Настройки"
                               << QStringList{"Утилиты", "-", "Параметры аудио форматов", "-",
                                              "Значения по умолчанию"}
                               << QStringList{"Ctrl+U", "", "Ctrl+P", "", "Ctrl+D"};
    QTest::newRow("Помощь") << "&Помощь"
                            << QStringList{"Справка", "-", "Сетевая справка (обновляется)", "-",
                                           "О программе"}
                            << QStringList{"F1", "", "Shift+F1", "", "Ctrl+F1"};
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, shortcuts);
    Fixture f;
    QMenu *found = nullptr;
    for (QAction *top : f.window->menuBar()->actions())
        if (top->text() == menu)
            found = top->menu();
    QVERIFY(found);
    QStringList texts;
    QStringList keys;
    for (QAction *action : found->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        keys.append(action->shortcut().toString(QKeySequence::PortableText));
    }
    QCOMPARE(texts, items);
    QCOMPARE(keys, shortcuts);
}

void TestMainWindow::helpOpensPageAndSite()
{
    Fixture f;
    QFile page(f.home.filePath(QStringLiteral("Lexivo.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
    f.window->openHelp();
    f.window->openWebHelp();
    QCOMPARE(f.dialogs.opened.size(), 2);
    QCOMPARE(f.dialogs.opened.at(0), QUrl::fromLocalFile(page.fileName()));
    QCOMPARE(f.dialogs.opened.at(1).scheme(), QStringLiteral("https"));
    QVERIFY(f.dialogs.opened.at(1).path().endsWith(QStringLiteral("/products/lexivo/help/2.0/")));
}

void TestMainWindow::codecSettingsSurviveARestart()
{
    Fixture f;
    CodecParametersWindow codecs;
    SecondaryWindows windows;
    windows.codecs = &codecs;
    f.window->attachWindows(windows);
    f.window->readSettings(); // no file: the designed values stay
    QCOMPARE(codecs.comboBox1()->currentText(), QStringLiteral("128"));
    codecs.comboBox1()->setCurrentText(QStringLiteral("256"));
    codecs.comboBox2()->setCurrentIndex(9);
    codecs.comboBox4()->setCurrentIndex(0);
    f.window->show();
    QVERIFY(f.window->close());

    f.start();
    CodecParametersWindow again;
    windows.codecs = &again;
    f.window->attachWindows(windows);
    f.window->readSettings();
    QCOMPARE(again.comboBox1()->currentText(), QStringLiteral("256"));
    QCOMPARE(again.comboBox2()->currentIndex(), 9);
    QCOMPARE(again.comboBox4()->currentIndex(), 0);

    f.writeIni("[Save parameters]\nMP3_Quality=500\nOGG_Quality=many\n");
    f.window->readSettings();
    QCOMPARE(again.comboBox1()->currentText(), QStringLiteral("64"));
    QCOMPARE(again.comboBox2()->currentIndex(), -1);
    QCOMPARE(again.comboBox4()->currentIndex(), 4);

    f.window->restoreDefaults();
    QCOMPARE(again.comboBox1()->currentText(), QStringLiteral("64"));
    QCOMPARE(again.comboBox2()->currentIndex(), 49);
    QCOMPARE(again.comboBox4()->currentIndex(), 4);
}

void TestMainWindow::editListRoundTrip_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("OK") << true << QStringList{"Ма", "ма", "мы", "ла", "ра", "му", "дом"};
    QTest::newRow("Отмена") << false << QStringList{"Мама мыла раму", "", "дом"};
}

void TestMainWindow::editListRoundTrip()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, list);
    Fixture f;
    ListEditorWindow editor(f.dialogs, f.window.get());
    SecondaryWindows windows;
    windows.editor = &editor;
    f.window->attachWindows(windows);
    MainWindow &w = *f.window;
    w.replaceList({"Мама мыла раму", "", "дом"});
    w.wordList->setCurrentRow(2);

    QStringList shown;
    QTimer::singleShot(0, &editor, [&] {
        shown = editor.lines();
        editor.findChild<QAction *>(QStringLiteral("N19"))->trigger(); // "На слоги"
        const char *button = accept ? "BitBtn1" : "BitBtn2";
        editor.findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
    w.editListButton->click();

    QCOMPARE(shown, (QStringList{"Мама мыла раму", "", "дом"}));
    QVERIFY(!editor.isVisible());
    QCOMPARE(Items(w.wordList), list);
    QCOMPARE(w.wordList->currentRow(), accept ? 0 : 2);
    QCOMPARE(w.wordEdit->text(), list.at(w.wordList->currentRow()));
    QCOMPARE(w.statusText(0),
             accept ? QStringLiteral("Строка 1 из 7") : QStringLiteral("Строка 3 из 3"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
