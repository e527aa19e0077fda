/*
 * Asks for an output file and joins the listed takes into it. The file name decides the format;
 * the path, the takes and the sound settings then go to m_engine.prepare(), and startRun() of
 * BatchWindow begins the work. During the run showProgress() copies the engine's caption, position
 * and status text into the window. A new start is ignored while a run is active.
 */
#include "MergeWindow.h"

#include "BatchWindowParts.h"
#include "CodecParameters.h"
#include "OutputPathCheck.h"
#include "ProgramSettings.h"
#include "SharedHelpers.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lexivo
{

// MP3 has to stay first, because onStartClicked() falls back to Mp3 when the chosen name does not
// tell the format.
const QString MergeWindow::SaveFilter =
    QStringLiteral("MP3-файлы (*.mp3);;OGG-файлы (*.ogg);;WAV-файлы (*.wav)");

// The progress bar belongs to BatchWindow and is only placed in the stage frame here, so the
// frame's title can name the stage above it.
MergeWindow::MergeWindow(UserDialogs &dialogs, const ProgramSettings &settings,
                         TakesFolderView &takes, QWidget *parent)
    : BatchWindow(dialogs, settings, takes, parent),
      m_stageFrame(new QGroupBox(QStringLiteral("Получение информации об аудиофайлах"), this))
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Объединение аудиофайлов"));
    m_stageFrame->setObjectName(QStringLiteral("GroupBox1"));
    (new QVBoxLayout(m_stageFrame))->addWidget(progressBar());

    QPushButton *merge = BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Объединить"));
    QPushButton *cancel = BatchWindowParts::Button(this, "BitBtn3", QStringLiteral("Отмена"));
    QPushButton *closeButton = BatchWindowParts::Button(this, "BitBtn4", QStringLiteral("Закрыть"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(formatControls().layout());
    layout->addWidget(m_stageFrame);
    layout->addLayout(BatchWindowParts::ButtonRow({merge, cancel, closeButton}));
    layout->addWidget(statusBar().widget());
    resize(560, 280);

    connect(merge, &QPushButton::clicked, this, &MergeWindow::onStartClicked);
    connect(cancel, &QPushButton::clicked, this, &MergeWindow::onCancelClicked);
    connect(closeButton, &QPushButton::clicked, this, &MergeWindow::onCloseClicked);
}

void MergeWindow::onShown()
{
    statusBar().setText(QString());
    progressBar()->setValue(0);
}

void MergeWindow::onStartClicked()
{
    if (isRunning())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Объединение аудиофайлов");
    request.filter = SaveFilter;
    const auto choice = dialogs().saveFile(this, request);
    if (!choice)
        return;
    // The dialog reports the chosen name only: its extension picks the format,
    // and a name without one gets the first entry's.
    const FileType type = OutputFormat::TypeOfPath(choice->path).value_or(FileType::Mp3);
    // For a name like "all" the type is Mp3, and the name of that format after a dot becomes the
    // extension. The path checked and written is this completed one, not the one the dialog
    // returned.
    const QString output =
        WithExtension(choice->path, QLatin1Char('.') + OutputFormat::NameOf(type));
    // Reread before the check, so that the check and prepare() see the same, current list of
    // takes.
    takes().reread();
    if (refused(OutputPathCheck::ForMerge(takes().takesFolder(), takes().takeNames(), output)))
        return;
    // The engine receives everything it needs here, so prepare() has to come before startRun().
    m_engine.prepare(takes().takesFolder(), takes().takeNames(), output, type,
                     MergeSettings{programSettings().soxPath.value(), formatControls().format(),
                                   CodecParameters::Of(programSettings())});
    startRun();
}

void MergeWindow::onCancelClicked()
{
    cancelRun();
}

// Replaces the base version without calling it. An empty caption means there is no stage to show
// yet, so the title and bar keep what they have.
void MergeWindow::showProgress()
{
    if (m_engine.caption().isEmpty())
        return;
    m_stageFrame->setTitle(m_engine.caption());
    // The maximum goes first because QProgressBar ignores a value outside its range: with the
    // default maximum of 100, position 120 of 200 would be dropped if it were set before the range
    // grew.
    progressBar()->setMaximum(m_engine.maximum());
    progressBar()->setValue(m_engine.position());
    // At position 0 the previous status text stays.
    if (m_engine.position() > 0)
        statusBar().setText(m_engine.statusText());
}

void MergeWindow::showEvent(QShowEvent *event)
{
    onShown();
    QDialog::showEvent(event);
}

} // namespace lexivo
