/*
 * Dialog for the path of the SoX program. Showing it copies the shared path into the edit field,
 * the file chooser changes only that field, and OK writes the field back to the shared state.
 * Cancel closes the dialog without writing, and the next showing overwrites the abandoned text.
 */
#include "TSOX_FORM.h"

#include "BatchWindowParts.h"

#include "SharedState.h"
#include "UserDialogs.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TSOX_FORM::TSOX_FORM(UserDialogs &dialogs, SharedState &state, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_state(state), m_edit1(new QLineEdit(this))
{
    setObjectName(QStringLiteral("SOX_FORM"));
    setWindowTitle(QStringLiteral("Настройки SOX"));
    m_edit1->setObjectName(QStringLiteral("Edit1"));

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(48, 48));
    image->setAlignment(Qt::AlignCenter);

    auto *group = new QGroupBox(QStringLiteral("Путь к SOX.exe"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *pathRow = new QHBoxLayout(group);
    QPushButton *choose = BatchWindowParts::Button(this, "BitBtn1", QStringLiteral("Выбрать"));
    pathRow->addWidget(m_edit1, 1);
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
    layout->addLayout(buttons);
    // The height comes from the size hint, so this must follow the filling of the layout.
    resize(480, sizeHint().height());

    connect(choose, &QPushButton::clicked, this, &TSOX_FORM::BitBtn1Click);
    connect(download, &QPushButton::clicked, this, &TSOX_FORM::BitBtn2Click);
    connect(ok, &QPushButton::clicked, this, &TSOX_FORM::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &TSOX_FORM::Button2Click);
}

QString TSOX_FORM::SoxProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("SOX.exe");
#else
    return QStringLiteral("sox");
#endif
}

QUrl TSOX_FORM::DownloadPage()
{
    // The macro must expand to a plain string literal, since QStringLiteral works on literals
    // only.
    return QUrl(QStringLiteral(LEXIVO_SOX_DOWNLOAD_URL));
}

void TSOX_FORM::FormShow()
{
    m_edit1->setText(m_state.soxPath);
}

void TSOX_FORM::BitBtn1Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Путь к SOX.exe");
    // Qt reads the pattern in the parentheses: on Linux the filter is "sox (sox)", which shows
    // only files of exactly that name.
    request.filter = SoxProgramName() + QStringLiteral(" (") + SoxProgramName() + QLatin1Char(')');
    // The chooser opens in the folder of the path now in the field: /usr/bin/sox gives /usr/bin,
    // and a bare sox gives the current folder.
    request.directory = QFileInfo(m_edit1->text()).absolutePath();
    if (const auto choice = m_dialogs.openFile(this, request))
        m_edit1->setText(choice->path);
}

void TSOX_FORM::BitBtn2Click()
{
    m_dialogs.openExternally(DownloadPage());
}

void TSOX_FORM::Button1Click()
{
    // The shared path must be set before accept(), so that whoever waits for the dialog finds the
    // new value.
    m_state.soxPath = m_edit1->text();
    accept();
}

void TSOX_FORM::Button2Click()
{
    reject();
}

// The field is filled before the base class handles the event, on every showing and not just the
// first.
void TSOX_FORM::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
