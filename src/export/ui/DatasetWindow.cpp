/*
 * Lets the user turn one or more takes folders into a dataset folder. The constructor arranges its
 * own fields around the progress bar, format controls and status bar that BatchWindow supplies,
 * and showing the window resets the folder list. Starting a run collects the folders and
 * currentSettings(), lets confirmFolder() refuse or confirm the target, reads the speakers, and
 * hands settings and speakers to m_engine.prepare() before startRun(). The chosen manifest steers
 * the other fields through onManifestChanged(), which sets the file type and rate and enables only
 * the fields that apply.
 */
#include "DatasetWindow.h"

#include "BatchWindowParts.h"
#include "CodecParameters.h"
#include "DatasetFolder.h"
#include "DatasetSpeakers.h"
#include "ProgramSettings.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lexivo
{

namespace
{

// Rates that speech tools use, besides those of the other exports.
const QStringList SpeechRates = {QStringLiteral("16000"), QStringLiteral("22050")};

// The object name is what findChild() looks up, so it has to be unique in the window. The first
// entry becomes current by itself, because the box is empty when the items are added.
QComboBox *List(QWidget *parent, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    return box;
}

QLineEdit *Field(QWidget *parent, const char *name, const QString &text)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

} // namespace

// m_rate is not created here. It is looked up among the children of this window, so the base
// constructor must already have made a combo box named ComboBox5: findChild() returns null for an
// unknown name, and the body inserts items through this pointer.
DatasetWindow::DatasetWindow(UserDialogs &dialogs, const ProgramSettings &settings,
                             TakesFolderView &takes, QWidget *parent)
    : BatchWindow(dialogs, settings, takes, parent),
      m_stageFrame(new QGroupBox(QStringLiteral("Преобразование"), this)),
      m_outputFolder(Field(this, "Edit1", QDir::current().filePath(QStringLiteral("dataset")))),
      m_manifest(List(this, "ComboBox1", DatasetSettings::ManifestNames())),
      m_fileType(List(this, "ComboBox2", DatasetSettings::FormatNames())),
      m_rate(findChild<QComboBox *>(QStringLiteral("ComboBox5"))),
      m_language(Field(this, "Edit2", DatasetNaming::DefaultLanguage())),
      m_namePattern(Field(this, "Edit3", DatasetNaming::DefaultPattern())),
      m_ankiPackage(new QCheckBox(QStringLiteral("Пакет для импорта в Anki (.apkg)"), this)),
      m_folders(new QListWidget(this))
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Набор данных"));
    m_stageFrame->setObjectName(QStringLiteral("GroupBox1"));
    (new QVBoxLayout(m_stageFrame))->addWidget(progressBar());
    // Puts 16000 and 22050 above the rates already listed. This has to come before
    // onManifestChanged() below, which selects a rate by its text and can only find entries that
    // are present.
    m_rate->insertItems(0, SpeechRates);

    QPushButton *create = BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Создать"));
    QPushButton *cancel = BatchWindowParts::Button(this, "BitBtn3", QStringLiteral("Отмена"));
    QPushButton *closeButton = BatchWindowParts::Button(this, "BitBtn4", QStringLiteral("Закрыть"));

    QWidget *datasetGroup = createDatasetGroup();
    QWidget *foldersGroup = createFoldersGroup();
    // The groups are handed over whole, so a control placed in either one is covered without being
    // listed. The create, cancel and close buttons are outside both groups, which keeps cancelling
    // out of this lock.
    lockWhileRunning({datasetGroup, foldersGroup});
    auto *top = new QHBoxLayout;
    top->addWidget(datasetGroup, 1);
    top->addLayout(formatControls().layout());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(foldersGroup);
    layout->addLayout(top);
    layout->addWidget(m_stageFrame);
    layout->addLayout(BatchWindowParts::ButtonRow({create, cancel, closeButton}));
    layout->addWidget(statusBar().widget());
    resize(640, 440);
    // The list was filled before its signal is connected below, so nothing has announced the first
    // manifest yet. This call brings the format, rate and enabled fields in line with it.
    onManifestChanged();

    connect(m_manifest, &QComboBox::currentIndexChanged, this, &DatasetWindow::onManifestChanged);
    connect(create, &QPushButton::clicked, this, &DatasetWindow::onStartClicked);
    connect(cancel, &QPushButton::clicked, this, &DatasetWindow::onCancelClicked);
    connect(closeButton, &QPushButton::clicked, this, &DatasetWindow::onCloseClicked);
}

// The fields were created as children of the window; placing them in this form makes them children
// of the group. Disabling the group therefore disables them too, while their own enabled flags
// survive for when it is enabled again.
QWidget *DatasetWindow::createDatasetGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Набор данных"), this);
    QPushButton *choose = BatchWindowParts::Button(this, "BitBtn1", QStringLiteral("Выбрать"));
    connect(choose, &QPushButton::clicked, this, &DatasetWindow::onChooseFolderClicked);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_outputFolder, 1);
    folderRow->addWidget(choose);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Папка"), folderRow);
    form->addRow(QStringLiteral("Манифест"), m_manifest);
    form->addRow(QStringLiteral("Формат"), m_fileType);
    form->addRow(QStringLiteral("Язык"), m_language);
    form->addRow(QStringLiteral("Шаблон имени"), m_namePattern);
    m_ankiPackage->setObjectName(QStringLiteral("AnkiPackage"));
    m_ankiPackage->setToolTip(QStringLiteral("Колода называется по папке записей"));
    form->addRow(m_ankiPackage);
    return group;
}

QWidget *DatasetWindow::createFoldersGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Папки записей"), this);
    m_folders->setObjectName(QStringLiteral("TakesFolders"));
    m_folders->setMaximumHeight(90);
    QPushButton *add = BatchWindowParts::Button(this, "AddTakesFolder", QStringLiteral("Добавить"));
    QPushButton *remove =
        BatchWindowParts::Button(this, "RemoveTakesFolder", QStringLiteral("Убрать"));
    connect(add, &QPushButton::clicked, this, &DatasetWindow::onAddFolderClicked);
    connect(remove, &QPushButton::clicked, this, &DatasetWindow::onRemoveFolderClicked);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto *row = new QHBoxLayout(group);
    row->addWidget(m_folders, 1);
    row->addLayout(buttons);
    return group;
}

// The path is cleaned before it is compared, so "/takes/a/" is found to be the listed "/takes/a"
// and not added twice. The emptiness test looks at the raw answer, since a dismissed chooser must
// add nothing.
void DatasetWindow::onAddFolderClicked()
{
    const QString folder =
        dialogs().chooseFolder(this, QStringLiteral("Папка записей"), takes().takesFolder());
    const QString path = QDir::cleanPath(folder);
    if (!folder.isEmpty() && !takesFolders().contains(path))
        m_folders->addItem(path);
}

void DatasetWindow::onRemoveFolderClicked()
{
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing.
    delete m_folders->currentItem();
}

// Keeps the order of the list from top to bottom. currentSettings() relies on this, as it takes
// entry 0 for the settings' own takes folder.
QStringList DatasetWindow::takesFolders() const
{
    QStringList folders;
    for (int row = 0; row < m_folders->count(); ++row)
        folders << m_folders->item(row)->text();
    return folders;
}

// Starts the list over with the main window's current folder, so folders added during an earlier
// showing are dropped and that folder comes first.
void DatasetWindow::onShown()
{
    m_folders->clear();
    m_folders->addItem(QDir::cleanPath(takes().takesFolder()));
    statusBar().setText(QString());
    progressBar()->setValue(0);
}

// The answer is a parent folder: choosing "/out" puts "/out/dataset" in the field, so files lying
// directly in "/out" are not in the target. A dismissed chooser leaves the field as it was.
void DatasetWindow::onChooseFolderClicked()
{
    const QString folder =
        dialogs().chooseFolder(this, QStringLiteral("Набор данных"), m_outputFolder->text());
    if (!folder.isEmpty())
        m_outputFolder->setText(QDir(folder).filePath(QStringLiteral("dataset")));
}

void DatasetWindow::onStartClicked()
{
    if (isRunning())
        return;
    // Reread first, so that the steps below work from the folder's present state.
    takes().reread();
    const QStringList folders = takesFolders();
    if (folders.isEmpty()) {
        dialogs().message(this, QStringLiteral("Добавьте папку записей."));
        return;
    }
    // Not const, because confirmFolder() records the user's consent to replace files in
    // settings.force. The engine must get this same object after that call.
    DatasetSettings settings = currentSettings();
    if (!confirmFolder(settings, folders))
        return;
    QString error;
    // An empty result means that there is nothing to run, and the error text filled in by Read()
    // is shown instead.
    const QList<DatasetSpeaker> speakers = DatasetSpeakers::Read(folders, &error);
    if (speakers.isEmpty()) {
        dialogs().message(this, error);
        return;
    }
    m_engine.prepare(settings, speakers);
    startRun();
}

void DatasetWindow::onCancelClicked()
{
    cancelRun();
}

void DatasetWindow::showProgress()
{
    m_stageFrame->setTitle(m_engine.caption());
    BatchWindow::showProgress();
}

void DatasetWindow::onManifestChanged()
{
    const DatasetManifest manifest = DatasetSettings::ManifestOf(m_manifest->currentText());
    // This list is not editable, so setCurrentText() selects an entry with the same text and
    // changes nothing if there is none. Each change of manifest overrides the user's earlier
    // choice of format; the name pattern also has a say in the default.
    m_fileType->setCurrentText(
        OutputFormat::NameOf(DatasetSettings::DefaultFormat(manifest, m_namePattern->text())));
    // For LjSpeech and Piper the default just selected is final, so the user cannot pick another
    // format.
    m_fileType->setEnabled(manifest != DatasetManifest::LjSpeech &&
                           manifest != DatasetManifest::Piper);
    m_rate->setCurrentText(QString::number(DatasetSettings::DefaultRate(manifest)));
    m_language->setEnabled(manifest == DatasetManifest::Commons);
    m_namePattern->setEnabled(manifest == DatasetManifest::Commons);
    m_ankiPackage->setEnabled(manifest == DatasetManifest::Anki);
}

// Reads the fields as they stand. With no folder listed, value(0) gives an empty string; an
// unknown format name becomes Wav; a rate that is not a number becomes 0.
DatasetSettings DatasetWindow::currentSettings() const
{
    DatasetSettings settings;
    settings.soxPath = programSettings().soxPath.value();
    settings.takesFolder = takesFolders().value(0);
    settings.outputFolder = m_outputFolder->text().trimmed();
    settings.manifest = DatasetSettings::ManifestOf(m_manifest->currentText());
    settings.format = OutputFormat::TypeNamed(m_fileType->currentText()).value_or(FileType::Wav);
    const AudioFormat format = formatControls().format();
    settings.bits = format.bits;
    settings.rate = format.rate.toInt();
    settings.channels = format.channels;
    settings.language = m_language->text().trimmed();
    settings.pattern = m_namePattern->text().trimmed();
    settings.codec = CodecParameters::Of(programSettings());
    // A tick can remain on the disabled box after switching from Anki to another manifest, so the
    // enabled state counts as well. isEnabled() is also false while a parent is disabled, so read
    // this before the run locks the group.
    settings.ankiPackage = m_ankiPackage->isEnabled() && m_ankiPackage->isChecked();
    return settings;
}

bool DatasetWindow::confirmFolder(DatasetSettings &settings, const QStringList &folders)
{
    if (settings.outputFolder.isEmpty()) {
        dialogs().message(this, QStringLiteral("Укажите папку набора данных."));
        return false;
    }
    // Only the first problem is kept: once the text is filled, the remaining folders are no longer
    // checked. Every listed folder gets a say, since the target must be acceptable beside each of
    // them.
    QString problem = settings.problem();
    for (const QString &folder : folders)
        if (problem.isEmpty())
            problem = DatasetFolder::Refusal(settings.outputFolder, folder);
    if (!problem.isEmpty()) {
        dialogs().message(this, problem);
        return false;
    }
    // Only a folder that holds files needs a question; in the other states settings.force keeps
    // its initial value. Of the two answers below, index 1 is the replacing one, and any other
    // result counts as a refusal.
    if (DatasetFolder::StateOf(settings.outputFolder) != DatasetFolder::State::HoldsFiles)
        return true;
    const QString question =
        QStringLiteral("Папка \"%1\" не пуста. Заменить её содержимое набором данных?")
            .arg(settings.outputFolder);
    // A stray Enter or Esc keeps the folder's files.
    settings.force = dialogs().choose(this, question,
                                      {QStringLiteral("Отмена"), QStringLiteral("Заменить")}) == 1;
    return settings.force;
}

void DatasetWindow::showEvent(QShowEvent *event)
{
    onShown();
    QDialog::showEvent(event);
}

} // namespace lexivo
