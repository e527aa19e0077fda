#include "MainWindow.h"

#include "CodecParametersWindow.h"
#include "HandsFreeSitting.h"
#include "HelpMenu.h"
#include "IniFile.h"
#include "LeftoverRecordingOffer.h"
#include "ListEditorWindow.h"
#include "ListSession.h"
#include "MainWindowFocus.h"
#include "MainWindowReview.h"
#include "MenuItems.h"
#include "MenuKeysFirst.h"
#include "MenuShortcutGuard.h"
#include "ProgramSettings.h"
#include "RecordingSession.h"
#include "RecordingSettingsStrip.h"
#include "RecordingsPanel.h"
#include "SharedHelpers.h"
#include "TakeHistoryCommands.h"
#include "TakeNames.h"
#include "TakeRecorder.h"
#include "TakeUndoKeys.h"
#include "TakeView.h"
#include "TextFileDialog.h"
#include "UserDialogs.h"
#include "WaveformChart.h"
#include "WordListMarks.h"
#include "WordListNavigation.h"
#include "WordStrip.h"

#include <algorithm>

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLineSeries>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lexivo
{

namespace
{

QPushButton *Button(const QString &name, const QString &caption, QSize size, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (size.isValid())
        button->setFixedSize(size);
    return button;
}

} // namespace

MainWindow::MainWindow(UserDialogs &dialogs, ProgramSettings &settings, SoundCapture &capture,
                       SoundPlayback &playback, const QString &startFolder, QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_settings(settings), m_capture(capture),
      m_playback(playback)
{
    m_settings.setTakesFolder(QDir::cleanPath(startFolder));
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lexivo"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    m_session = new RecordingSession(m_settings, m_capture, m_playback, this);
    m_session->recorder().setCommandConfirmation(
        [this](const QString &commandLine) { m_dialogs.message(this, commandLine); });
    m_recordingsPanel =
        new RecordingsPanel(m_settings, m_playback, m_dialogs, m_session->takeChanges(), this);
    m_recordingsPanel->setObjectName(QStringLiteral("Panel3"));
    createStatusBar();

    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(createWordListPanel());
    columns->addWidget(createRecordingArea(), 1);
    columns->addWidget(m_recordingsPanel);
    auto *rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(createWordStrip());
    rows->addLayout(columns, 1);
    setCentralWidget(central);
    createMenus();
    new MenuShortcutGuard(this);
    new MainWindowFocus(this);
    resize(1242, 623 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());

    connect(m_session, &RecordingSession::recordingChanged, this, [this](bool recording) {
        m_recordButton->setText(recording ? QStringLiteral("Стоп") : QStringLiteral("Запись"));
    });
    connect(m_session, &RecordingSession::currentChanged, this, &MainWindow::showCurrent);
    connect(m_session, &RecordingSession::busyChanged, this, &MainWindow::enableCommands);
    connect(m_session, &RecordingSession::runChanged, this, &MainWindow::enableCommands);
    connect(m_recordingsPanel, &RecordingsPanel::takeClicked, this, &MainWindow::onTakeClicked);
    connect(m_recordingsPanel, &RecordingsPanel::takesChanged, this, &MainWindow::takesChanged);
    connect(m_recordingsPanel, &RecordingsPanel::takesChanged, this, [this] {
        m_marks->setTakes(m_recordingsPanel->takesFolder(), m_recordingsPanel->takeNames());
    });
    // What the news panel says is about the folder or list it was said of.
    connect(&m_settings, &ProgramSettings::takesFolderChanged, this,
            [this] { setStatusText(StatusPanel::News, QString()); });
    connect(m_marks, &WordListMarks::progressChanged, this,
            [this](const QString &text) { setStatusText(StatusPanel::Progress, text); });
    connect(m_recordingsPanel, &RecordingsPanel::fileListChanged, this, [this](int count) {
        setStatusText(StatusPanel::FolderCount,
                      QStringLiteral("Файлов в каталоге: ") + QString::number(count));
    });
    setStatusText(StatusPanel::FolderCount,
                  QStringLiteral("Файлов в каталоге: ") +
                      QString::number(m_recordingsPanel->takeNames().size()));

    findSoxIfUnset();
    m_session->replaceWords(ListSession::BuiltIn());
    m_marks->setTakes(m_recordingsPanel->takesFolder(), m_recordingsPanel->takeNames());
    selectPosition(0);

    m_settingsTimer = new QTimer(this);
    m_settingsTimer->setObjectName(QStringLiteral("Timer2"));
    m_settingsTimer->setSingleShot(true);
    m_settingsTimer->setInterval(1000);
    connect(m_settingsTimer, &QTimer::timeout, this, &MainWindow::readSettings);
    m_settingsTimer->start();
    // Once the window is up: a recording that a crash left behind.
    QTimer::singleShot(0, this, &MainWindow::offerLeftovers);
}

MainWindow::~MainWindow() = default;

void MainWindow::showTakesFolder(const QString &folder)
{
    m_recordingsPanel->onFolderChosen(folder);
}

TakesFolderView &MainWindow::takesFolderView() const
{
    return *m_recordingsPanel;
}

void MainWindow::attachWindows(const SecondaryWindows &windows)
{
    m_windows = windows;
    if (m_windows.editor)
        connect(m_windows.editor, &ListEditorWindow::listAccepted, this, &MainWindow::onListEdited);
}

QWidget *MainWindow::createWordStrip()
{
    auto *strip = new WordStrip(m_capture.inputLevel(), this);
    m_wordEdit = strip->field();
    connect(m_wordEdit, &QLineEdit::textChanged, m_session, &RecordingSession::setCurrentWord);
    return strip;
}

QWidget *MainWindow::createWordListPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    panel->setFixedWidth(235);
    auto *group = new QGroupBox(QStringLiteral("Список слов"), panel);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_wordList = new QListView(group);
    m_wordList->setObjectName(QStringLiteral("ListBox1"));
    m_wordList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wordList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_wordList->setUniformItemSizes(true);
    m_marks = new WordListMarks(*m_session, this);
    m_wordList->setModel(m_marks);
    m_wordList->setIconSize(WordListMarks::IconSize());
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_wordList);

    m_editListButton =
        Button(QStringLiteral("BitBtn3"), QStringLiteral("Редактировать"), QSize(110, 35), panel);
    m_clearListButton =
        Button(QStringLiteral("BitBtn7"), QStringLiteral("Очистить"), QSize(110, 35), panel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_editListButton);
    buttons->addWidget(m_clearListButton);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(m_wordList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MainWindow::onWordSelected);
    // A word chosen in the list, by a click or the arrow keys, shows its take as a
    // click in the file list does; the program's own moves (after a take, in a
    // sitting) leave the take just stored on view.
    connect(m_wordList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_wordList->hasFocus() && !m_advancing && !m_handsFree->isRunning())
            showTakeOfWord();
    });
    connect(m_wordList, &QListView::clicked, this, &MainWindow::onWordSelected);
    connect(m_editListButton, &QPushButton::clicked, this, &MainWindow::onEditListClicked);
    connect(m_clearListButton, &QPushButton::clicked, this, &MainWindow::onClearListClicked);
    return panel;
}

QWidget *MainWindow::createRecordingArea()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel4"));
    m_settingsStrip = new RecordingSettingsStrip(m_settings, m_dialogs, panel);
    m_settingsStrip->setObjectName(QStringLiteral("RecordingSettings"));

    m_waveform = new WaveformChart(panel);
    // Until the first take a flat line from 0 to 1 at level 0 shows where it will be.
    m_waveform->chart()->setTitle(QString());
    m_waveform->series1()->append(0, 0);
    m_waveform->series1()->append(1, 0);
    m_takeView = new TakeView(
        *m_waveform, m_playback, m_dialogs, [this] { return m_session->isBusy(); }, this);
    connect(m_takeView, &TakeView::shown, this, [this](const QString &path) {
        setStatusText(StatusPanel::PlayedTake, QStringLiteral("Файл: ") + path);
    });

    m_backButton =
        Button(QStringLiteral("BitBtn6"), QStringLiteral("Назад"), QSize(120, 35), panel);
    m_recordButton =
        Button(QStringLiteral("BitBtn4"), QStringLiteral("Запись"), QSize(120, 35), panel);
    m_playButton =
        Button(QStringLiteral("BitBtn5"), QStringLiteral("Проиграть"), QSize(120, 35), panel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_backButton);
    buttons->addStretch();
    buttons->addWidget(m_recordButton);
    buttons->addWidget(m_playButton);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_settingsStrip);
    layout->addWidget(m_waveform->view(), 1);
    layout->addLayout(buttons);

    connect(m_backButton, &QPushButton::clicked, this, &MainWindow::onBackClicked);
    // The input follows the chosen format, so the next take starts without reopening it.
    connect(m_settingsStrip, &RecordingSettingsStrip::formatChanged, this,
            &MainWindow::prepareRecording);
    connect(m_recordButton, &QPushButton::clicked, this, &MainWindow::onRecordClicked);
    connect(m_playButton, &QPushButton::clicked, this, &MainWindow::onPlayClicked);
    connect(m_settingsStrip, &RecordingSettingsStrip::noiseModelRequested, this,
            [this] { showModally(m_windows.noiseModel); });
    return panel;
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    m_statusPanels = std::make_unique<StatusPanels>(*bar);
}

void MainWindow::createMenus()
{
    const auto addMenu = [this](const QString &title, const std::vector<MenuItem> &items) {
        return AddMenu(*menuBar(), title, items, this);
    };
    addMenu(QStringLiteral("&Файл"), {{"Открыть список", QKeySequence(Qt::CTRL | Qt::Key_O),
                                       [this] { onOpenListClicked(); }},
                                      {"-", {}, {}},
                                      {"Удалить файл", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                                       [this] { m_recordingsPanel->onDeleteClicked(); }},
                                      {"Удалить все", QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                       [this] { m_recordingsPanel->onDeleteAllClicked(); }},
                                      {"-", {}, {}},
                                      {"Выход", {}, [this] { exitProgram(); }}});
    addMenu(QStringLiteral("&Редактирование"),
            {{"Редактировать список", QKeySequence(Qt::CTRL | Qt::Key_E),
              [this] { onEditListClicked(); }},
             {"-", {}, {}},
             {"Очистить список", QKeySequence(Qt::CTRL | Qt::Key_N),
              [this] { onClearListClicked(); }}});
    QMenu *recording =
        addMenu(QStringLiteral("&Запись"),
                {{"Запись", QKeySequence(Qt::Key_F2), [this] { m_recordButton->click(); }},
                 {"-", {}, {}},
                 {"Проиграть", QKeySequence(Qt::Key_F3), [this] { m_playButton->click(); }},
                 {"-", {}, {}},
                 {"Назад", QKeySequence(Qt::Key_F4), [this] { onBackClicked(); }}});
    addSessionCommands(recording);
    new TakeUndoKeys(recording, *m_recordingsPanel, *m_session, m_dialogs);
    new TakeHistoryCommands(recording, m_wordList,
                            {*m_recordingsPanel, *m_session, m_settings, m_playback, m_dialogs},
                            this);
    new MainWindowReview(recording,
                         {this, *m_recordingsPanel, *m_session, m_dialogs,
                          [this](const QString &path) { m_takeView->play(path); },
                          [this] { m_recordButton->click(); },
                          [this](const QString &text) { setStatusText(StatusPanel::News, text); }});
    m_handsFree = new HandsFreeSitting(
        *this, *m_session, {m_wordEdit, m_recordButton, m_playButton}, m_settings, recording);
    addMenu(
        QStringLiteral("&Экспорт"),
        {{"Преобразование аудиофайлов", QKeySequence(Qt::Key_F5),
          [this] { showModally(m_windows.conversion); }},
         {"-", {}, {}},
         {"Объединение аудиофайлов", QKeySequence(Qt::Key_F6),
          [this] { showModally(m_windows.merging); }},
         {"-", {}, {}},
         {"Создание базы данных SQLite с аудиофайлами", QKeySequence(Qt::Key_F7),
          [this] { showModally(m_windows.database); }},
         {"-", {}, {}},
         {"Набор данных", QKeySequence(Qt::Key_F8), [this] { showModally(m_windows.dataset); }}});
    addMenu(QStringLiteral("&Настройки"),
            {{"Утилиты", QKeySequence(Qt::CTRL | Qt::Key_U),
              [this] { showModally(m_windows.soxSettings); }},
             {"-", {}, {}},
             {"Параметры аудиоформатов", QKeySequence(Qt::CTRL | Qt::Key_P),
              [this] { showModally(m_windows.codecs); }},
             {"-", {}, {}},
             {"Значения по умолчанию", QKeySequence(Qt::CTRL | Qt::Key_D),
              [this] { restoreDefaults(); }}});
    new HelpMenu(
        *menuBar(), m_dialogs, m_settings, [this] { showModally(m_windows.about); }, this);
}

void MainWindow::addSessionCommands(QMenu *menu)
{
    menu->addSeparator();
    const QKeySequence nextKey(Qt::CTRL | Qt::Key_Right);
    menu->addAction(QStringLiteral("Следующее незаписанное"), nextKey, this,
                    &MainWindow::nextUnrecordedClick);
    new MenuKeysFirst(m_wordEdit, {nextKey});
    m_skipRecorded = menu->addAction(QStringLiteral("Пропускать записанные"));
    m_skipRecorded->setCheckable(true);
    connect(m_skipRecorded, &QAction::toggled, this, [this](bool skip) {
        m_marks->setSkipRecorded(skip);
        m_settings.set(m_settings.skipRecorded, skip);
    });
    m_playAfterTake = menu->addAction(QStringLiteral("Проигрывать после записи"));
    m_playAfterTake->setCheckable(true);
    m_playAfterTake->setChecked(m_settings.playAfterTake.value());
    connect(m_playAfterTake, &QAction::toggled, this,
            [this](bool play) { m_settings.set(m_settings.playAfterTake, play); });
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &MainWindow::openMenuBar);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &MainWindow::discardRecording);
}

void MainWindow::openMenuBar()
{
    const QList<QAction *> menus = menuBar()->actions();
    if (!menus.isEmpty())
        menuBar()->setActiveAction(menus.constFirst());
}

void MainWindow::showModally(QDialog *window)
{
    if (window)
        window->exec();
}

QString MainWindow::statusText(StatusPanel panel) const
{
    return m_statusPanels->text(panel);
}

void MainWindow::setStatusText(StatusPanel panel, const QString &text)
{
    m_statusPanels->setText(panel, text);
}

void MainWindow::onWordSelected()
{
    // While a take records the word shown stays: the view goes back to it.
    if (!m_session->selectRow(m_wordList->currentIndex().row()))
        showCurrent(m_session->currentRow(), m_session->currentWord());
}

void MainWindow::selectPosition(int position)
{
    m_session->selectRow(position);
}

void MainWindow::showCurrent(int row, const QString &word)
{
    const QModelIndex index = m_marks->index(row, 0);
    if (m_wordList->currentIndex() != index)
        m_wordList->setCurrentIndex(index);
    if (row >= 0)
        setStatusText(
            StatusPanel::Row,
            QStringLiteral("Строка %1 из %2").arg(row + 1).arg(m_session->words().size()));
    if (m_wordEdit->text() != word)
        m_wordEdit->setText(word);
}

void MainWindow::onBackClicked()
{
    const int position =
        WordListNavigation::BackPosition(m_session->words().size(), m_session->currentRow());
    if (position >= 0)
        selectPosition(position);
}

void MainWindow::nextUnrecordedClick()
{
    const int position = m_marks->nextUnrecorded();
    if (position >= 0)
        selectPosition(position);
}

void MainWindow::advance()
{
    const QScopedValueRollback<bool> advancing(m_advancing, true);
    if (m_session->advanceRun())
        return;
    const int position = m_marks->advancePosition();
    if (position < 0) {
        m_dialogs.message(this, QStringLiteral("Конец текста"));
        return;
    }
    selectPosition(position);
}

void MainWindow::onRecordClicked()
{
    if (m_handsFree->toggle())
        return;
    // A half-typed effect value is finished first, so that the take gets what the field shows.
    if (!m_session->recorder().isRecording())
        m_settingsStrip->finishEffectEditing();
    const TakeRecorder::Outcome outcome = m_session->toggleTake();
    for (const QString &note : outcome.notes)
        m_dialogs.message(this, note);
    if (outcome.kind == TakeRecorder::Outcome::Kind::NotStarted ||
        outcome.kind == TakeRecorder::Outcome::Kind::NotStored)
        m_dialogs.message(this, outcome.reason);
    if (outcome.kind == TakeRecorder::Outcome::Kind::Started)
        setStatusText(StatusPanel::News, QString());
    if (outcome.kind == TakeRecorder::Outcome::Kind::Empty)
        setStatusText(StatusPanel::News, QStringLiteral("Запись не сохранена: в ней нет звука"));
    if (outcome.kind == TakeRecorder::Outcome::Kind::Stored)
        storeTake(outcome.takePath, outcome.check);
}

void MainWindow::discardRecording()
{
    if (m_handsFree->cancel())
        return;
    if (m_session->discardTake().kind == TakeRecorder::Outcome::Kind::Discarded)
        setStatusText(StatusPanel::News, QStringLiteral("Запись отменена"));
}

void MainWindow::storeTake(const QString &path, const TakeCheckResult &check)
{
    ++m_recordedCount;
    setStatusText(StatusPanel::StoredCount,
                  QStringLiteral("Записано файлов: ") + QString::number(m_recordedCount));
    m_recordingsPanel->reread();
    setStatusText(StatusPanel::News,
                  check.problem.isEmpty()
                      ? QString()
                      : TakeNames::WordOf(path) + QStringLiteral(": ") + check.problem);
    if (m_settings.playAfterTake.value())
        m_takeView->play(path);
    else
        m_takeView->show(path);
    advance();
}

void MainWindow::setTakesReadOnly(bool readOnly)
{
    m_takesReadOnly = readOnly;
    setWindowTitle(readOnly ? QStringLiteral("Lexivo - только просмотр")
                            : QStringLiteral("Lexivo"));
    m_recordButton->setEnabled(!readOnly);
    m_recordingsPanel->setReadOnly(readOnly);
    enableCommands();
}

void MainWindow::enableCommands()
{
    const bool busy = m_session->isBusy();
    // A run of chosen words leaves the list as it is.
    const bool listHeld = busy || m_session->isInRun();
    const QList<QKeySequence> listChanges = {QKeySequence(Qt::CTRL | Qt::Key_O),
                                             QKeySequence(Qt::CTRL | Qt::Key_E),
                                             QKeySequence(Qt::CTRL | Qt::Key_N)};
    const QList<QKeySequence> deletes = {QKeySequence(Qt::SHIFT | Qt::Key_Delete),
                                         QKeySequence(Qt::CTRL | Qt::Key_Delete)};
    const QList<QMenu *> menus = menuBar()->findChildren<QMenu *>();
    for (const QMenu *menu : menus) {
        for (QAction *action : menu->actions()) {
            const QKeySequence key = action->shortcut();
            if (key == QKeySequence(Qt::Key_F2))
                action->setEnabled(!m_takesReadOnly);
            else if (deletes.contains(key))
                action->setEnabled(!m_takesReadOnly && !busy);
            else if (listChanges.contains(key))
                action->setEnabled(!listHeld);
        }
    }
    m_editListButton->setEnabled(!listHeld);
    m_clearListButton->setEnabled(!listHeld);
    m_recordingsPanel->setBusy(busy);
    m_wordEdit->setReadOnly(listHeld);
}

void MainWindow::offerLeftovers()
{
    // The leftovers belong to the copy that writes into the folder.
    if (m_takesReadOnly)
        return;
    if (!OfferLeftoverRecordings(m_dialogs, this, m_settings.takesFolder()).isEmpty())
        m_recordingsPanel->reread();
}

void MainWindow::onPlayClicked()
{
    m_takeView->play(takeOfWord());
}

QString MainWindow::takeOfWord() const
{
    const QString word = m_wordEdit->text();
    if (word.isEmpty())
        return QString();
    const QString path = JoinPath(m_settings.takesFolder(), word + QStringLiteral(".wav"));
    return QFileInfo(path).isFile() ? path : QString();
}

void MainWindow::showTakeOfWord()
{
    const QString take = takeOfWord();
    if (!take.isEmpty() && !m_session->isBusy())
        m_takeView->show(take);
}

void MainWindow::onTakeClicked()
{
    m_takeView->play(m_recordingsPanel->selectedTakePath());
}

void MainWindow::prepareRecording()
{
    m_capture.prepare(RecordingSettings::Of(m_settings).format());
}

void MainWindow::onClearListClicked()
{
    if (!m_session->replaceWords({}))
        return;
    m_session->listMemory().rememberLines();
    showListStart();
}

void MainWindow::onEditListClicked()
{
    if (!m_windows.editor || m_session->isBusy())
        return;
    m_windows.editor->loadLines(m_session->words());
    showModally(m_windows.editor);
}

bool MainWindow::replaceList(const QStringList &lines)
{
    if (!m_session->replaceWords(lines))
        return false;
    setStatusText(StatusPanel::News, QString());
    showListStart();
    return true;
}

void MainWindow::showListStart()
{
    // The field never keeps a word of the list before: F2 would record over its take.
    if (m_session->words().isEmpty()) {
        m_session->setCurrentWord(QString());
        return;
    }
    selectPosition(0);
    if (m_skipRecorded->isChecked() && m_marks->recordedWords().isRecorded(m_wordEdit->text()))
        nextUnrecordedClick();
}

void MainWindow::onListEdited(const QStringList &lines)
{
    if (replaceList(lines))
        m_session->listMemory().rememberLines();
}

void MainWindow::onOpenListClicked()
{
    if (m_session->isBusy())
        return;
    ListSession &memory = m_session->listMemory();
    const auto file =
        OpenTextFile(m_dialogs, this, QStringLiteral("Открыть список"), memory.encoding());
    if (file && replaceList(TextEncodings::SplitLines(file->text)))
        memory.rememberFile(file->path);
}

void MainWindow::findSoxIfUnset()
{
    if (m_settings.soxPath.value().isEmpty())
        m_settings.set(m_settings.soxPath, QStandardPaths::findExecutable(QStringLiteral("sox")));
}

void MainWindow::readSettings()
{
    m_settingsTimer->stop();
    // The list and the word shown do not change under a take: they come once
    // the take is stored and the list has moved on.
    if (m_session->isBusy()) {
        connect(m_session, &RecordingSession::busyChanged, this, &MainWindow::readSettings,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    const IniFile file(m_settings.iniPath());
    if (!file.exists())
        return;
    m_settings.read(file);
    findSoxIfUnset();
    m_skipRecorded->setChecked(m_settings.skipRecorded.value());
    m_playAfterTake->setChecked(m_settings.playAfterTake.value());
    resumeList();
    // With the skip on, a sitting starts where the last one stopped.
    if (m_settings.skipRecorded.value() && m_marks->recordedWords().isRecorded(m_wordEdit->text()))
        nextUnrecordedClick();
}

void MainWindow::resumeList()
{
    if (!m_settings.resumeList.value())
        return;
    QString note;
    if (const std::optional<QStringList> lines = m_session->listMemory().resume(&note))
        replaceList(*lines);
    if (!note.isEmpty()) {
        setStatusText(StatusPanel::News, note);
        return;
    }
    if (const std::optional<QString> folder = m_session->listMemory().resumeTakesFolder(&note))
        showTakesFolder(*folder);
    if (!note.isEmpty())
        setStatusText(StatusPanel::News, note);
    const int row = m_settings.listRow.value();
    if (row >= 0 && row < m_session->words().size())
        selectPosition(row);
}

bool MainWindow::writeSettings(QString *error)
{
    if (!m_session->listMemory().keep(m_session->words(), m_session->rowToKeep(), error))
        return false;
    IniFile file(m_settings.iniPath());
    return m_settings.write(file, error);
}

void MainWindow::restoreDefaults()
{
    m_settings.restoreDefaults();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QString error;
    if (!writeSettings(&error) && !closeWithoutSettings(error)) {
        event->ignore();
        return;
    }
    m_session->finishBeforeQuit();
    event->accept();
}

// A full or read-only disk must not keep the program open: the user may close
// it without the settings, though staying is the default.
bool MainWindow::closeWithoutSettings(const QString &error)
{
    const QString text = QStringLiteral("Настройки не сохранены: не удалось записать файл %1. "
                                        "Прежний файл настроек оставлен без изменений.\n\n%2"
                                        "\n\nЗакрыть программу без сохранения настроек?")
                             .arg(QDir::toNativeSeparators(m_settings.iniPath()), error);
    return m_dialogs.choose(
               this, text,
               {QStringLiteral("Не закрывать"), QStringLiteral("Закрыть без сохранения")}) == 1;
}

void MainWindow::exitProgram()
{
    if (close())
        QCoreApplication::exit(0);
}

} // namespace lexivo
