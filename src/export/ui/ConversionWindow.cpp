/*
 * Collects the target folder, file type and sound format, has them checked against the listed
 * takes, and hands them to the conversion engine. The base class then runs the engine, locks the
 * inputs and shows progress. Each showing of the window starts with an empty status text and a bar
 * at zero.
 */
#include "ConversionWindow.h"

#include "BatchWindowParts.h"
#include "CodecParameters.h"
#include "OutputPathCheck.h"
#include "ProgramSettings.h"
#include "TakesFolderView.h"
#include "UserDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lexivo
{

ConversionWindow::ConversionWindow(UserDialogs &dialogs, const ProgramSettings &settings,
                                   TakesFolderView &takes, QWidget *parent)
    : BatchWindow(dialogs, settings, takes, parent), m_target(this), m_fileType(new QComboBox(this))
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Преобразование аудиофайлов"));
    m_fileType->setObjectName(QStringLiteral("ComboBox1"));
    // The order matters: currentSettings() reads position 1 as MP3.
    m_fileType->addItems({QStringLiteral("ogg"), QStringLiteral("mp3")});
    // The file type becomes a fourth row of the shared format form, so it must be added to that
    // layout rather than to the window's.
    formatControls().layout()->addRow(QStringLiteral("Формат"), m_fileType);
    // Disabling the group disables the controls inside it as well, so they need not be listed.
    lockWhileRunning({m_target.group(), m_fileType});

    QPushButton *convert =
        BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Преобразовать"));
    QPushButton *cancel = BatchWindowParts::Button(this, "BitBtn3", QStringLiteral("Отмена"));
    QPushButton *closeButton = BatchWindowParts::Button(this, "BitBtn4", QStringLiteral("Закрыть"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_target.group(), 1);
    top->addLayout(formatControls().layout());
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(progressBar());
    layout->addLayout(BatchWindowParts::ButtonRow({convert, cancel, closeButton}));
    layout->addWidget(statusBar().widget());
    resize(640, 420);

    connect(convert, &QPushButton::clicked, this, &ConversionWindow::onStartClicked);
    connect(cancel, &QPushButton::clicked, this, &ConversionWindow::onCancelClicked);
    connect(closeButton, &QPushButton::clicked, this, &ConversionWindow::onCloseClicked);
}

// The window object can be shown again after a run, and would otherwise still display that run's
// last text and position.
void ConversionWindow::onShown()
{
    statusBar().setText(QString());
    progressBar()->setValue(0);
}

void ConversionWindow::onStartClicked()
{
    // A second click during a run is ignored, so the engine is not prepared again while it works.
    if (isRunning())
        return;
    // Taken once, so the check and the engine get the same settings even though they are separate
    // calls.
    const ConversionSettings settings = currentSettings();
    if (refused(OutputPathCheck::ForConversion(settings, takes().takeNames())))
        return;
    m_engine.prepare(takes().takeNames(), settings);
    // One step per take: 12 takes give a maximum of 12. Later progress signals replace it with the
    // engine's own maximum.
    progressBar()->setMaximum(int(takes().takeNames().size()));
    startRun();
}

// Needs no test for a run, as cancelRun() copes with there being none.
void ConversionWindow::onCancelClicked()
{
    cancelRun();
}

ConversionSettings ConversionWindow::currentSettings() const
{
    ConversionSettings settings;
    settings.soxPath = programSettings().soxPath.value();
    settings.takesFolder = takes().takesFolder();
    settings.targetFolder = m_target.folder();
    // Everything but position 1 gives OGG, including no selection.
    const FileType type = m_fileType->currentIndex() == 1 ? FileType::Mp3 : FileType::Ogg;
    settings.output =
        OutputFormat{type, formatControls().format(), CodecParameters::Of(programSettings())};
    return settings;
}

void ConversionWindow::showEvent(QShowEvent *event)
{
    // Resets the display before the base class handles the event.
    onShown();
    QDialog::showEvent(event);
}

} // namespace lexivo
