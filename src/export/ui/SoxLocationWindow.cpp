/*
 * Edits the stored path of the SoX program in a dialog. Showing the window copies the setting into
 * the line edit, typing or choosing a file changes only that copy, and OK writes it back. A change
 * of the text also refreshes the label below, which describes the engine that the path leads to.
 * The download button just opens a page outside the program.
 */
#include "SoxLocationWindow.h"

#include "BatchWindowParts.h"

#include "ProgramSettings.h"
#include "SoxEngine.h"
#include "UserDialogs.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lexivo
{

// Despite its name, m_engine is a label: it only displays text and runs nothing.
SoxLocationWindow::SoxLocationWindow(UserDialogs &dialogs, ProgramSettings &settings,
                                     QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_settings(settings), m_soxPath(new QLineEdit(this)),
      m_engine(new QLabel(this))
{
    setObjectName(QStringLiteral("SOX_FORM"));
    setWindowTitle(QStringLiteral("Настройки SOX"));
    m_soxPath->setObjectName(QStringLiteral("Edit1"));
    m_engine->setObjectName(QStringLiteral("SoxEngine"));
    m_engine->setWordWrap(true);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(48, 48));
    image->setAlignment(Qt::AlignCenter);

    auto *group = new QGroupBox(QStringLiteral("Путь к SoX"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *pathRow = new QHBoxLayout(group);
    QPushButton *choose = BatchWindowParts::Button(this, "BitBtn1", QStringLiteral("Выбрать"));
    pathRow->addWidget(m_soxPath, 1);
    pathRow->addWidget(choose);

    QPushButton *download = BatchWindowParts::Button(this, "BitBtn2", QStringLiteral("Загрузить"));
    QPushButton *ok = BatchWindowParts::Button(this, "Button1", QStringLiteral("OK"));
    QPushButton *cancel = BatchWindowParts::Button(this, "Button2", QStringLiteral("Отмена"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(download);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addWidget(group);
    layout->addWidget(m_engine);
    layout->addLayout(buttons);
    // The height comes from sizeHint(), which is meaningful only now that the layout holds all the
    // widgets.
    resize(480, sizeHint().height());

    // textChanged also fires for setText(), unlike textEdited, so a path from the chooser or from
    // the settings updates the description as typing does.
    connect(m_soxPath, &QLineEdit::textChanged, this,
            [this](const QString &path) { m_engine->setText(SoxEngine::Description(path)); });
    connect(choose, &QPushButton::clicked, this, &SoxLocationWindow::onChooseClicked);
    connect(download, &QPushButton::clicked, this, &SoxLocationWindow::onDownloadClicked);
    connect(ok, &QPushButton::clicked, this, &SoxLocationWindow::onOkClicked);
    connect(cancel, &QPushButton::clicked, this, &SoxLocationWindow::onCancelClicked);
}

QString SoxLocationWindow::SoxProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("SOX.exe");
#else
    return QStringLiteral("sox");
#endif
}

QUrl SoxLocationWindow::DownloadPage()
{
    // The macro must expand to a string literal, since QStringLiteral accepts nothing else;
    // without a definition in the build this does not compile.
    return QUrl(QStringLiteral(LEXIVO_SOX_DOWNLOAD_URL));
}

// Overwrites whatever the field still holds, so text abandoned by an earlier Cancel does not come
// back.
void SoxLocationWindow::onShown()
{
    m_soxPath->setText(m_settings.soxPath.value());
}

void SoxLocationWindow::onChooseClicked()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Путь к SoX");
    // The filter matches one file name and not a pattern: "SOX.exe (SOX.exe)" on Windows, "sox
    // (sox)" elsewhere.
    request.filter = SoxProgramName() + QStringLiteral(" (") + SoxProgramName() + QLatin1Char(')');
    // The chooser opens beside the present program: "/usr/bin/sox" gives "/usr/bin". A bare "sox"
    // is relative and so gives the current directory.
    request.directory = QFileInfo(m_soxPath->text()).absolutePath();
    if (const auto choice = m_dialogs.openFile(this, request))
        m_soxPath->setText(choice->path);
}

void SoxLocationWindow::onDownloadClicked()
{
    m_dialogs.openExternally(DownloadPage());
}

// Stores the text exactly as it stands in the field, then closes with the accepted result. The
// setting is written first, so a caller that sees the dialog accepted can already read the new
// path.
void SoxLocationWindow::onOkClicked()
{
    m_settings.set(m_settings.soxPath, m_soxPath->text());
    accept();
}

void SoxLocationWindow::onCancelClicked()
{
    reject();
}

void SoxLocationWindow::showEvent(QShowEvent *event)
{
    onShown();
    QDialog::showEvent(event);
}

} // namespace lexivo
