/*
 * Puts the program's questions to the user through modal Qt boxes and file dialogs that block
 * until answered. Opening and saving share one routine, which differs by accept mode and can add
 * an encoding list to Qt's dialog; the choice travels back as a path with an encoding, or as
 * nothing on cancel. Button questions are answered with the position of the button in the caller's
 * list.
 */
#include "QtUserDialogs.h"

#include "TextFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace lexivo
{

namespace
{

// Code without a window of its own asks with no parent: its boxes stand over
// the window the user works in.
QWidget *Owner(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// A file pointed at in the open dialog shows the encoding it seems to be in.
void PreselectDetected(QComboBox &encodings, const QString &path)
{
    // The highlighted path may be a folder or empty, and then the encoding stays as it is.
    if (!QFileInfo(path).isFile())
        return;
    // The list position doubles as the TextEncoding value, so the captions have to stand in the
    // order of the enumeration.
    if (const auto detected = TextFile::DetectEncoding(path))
        encodings.setCurrentIndex(static_cast<int>(*detected));
}

// A Qt file dialog with the encoding choice added below the file type row.
std::optional<FileChoice> RunFileDialog(QWidget *parent, const FileDialogRequest &request,
                                        QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    // A native dialog has no Qt layout that the encoding row could be added to.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);

    QComboBox *encodings = nullptr;
    if (request.withEncoding) {
        encodings = new QComboBox(&dialog);
        encodings->setObjectName(QStringLiteral("EncodingComboBox"));
        encodings->addItems(TextEncodings::Captions());
        encodings->setCurrentIndex(static_cast<int>(request.encoding));
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            // Read once before adding, so that the label and the list share the new row.
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(QStringLiteral("Кодировка:"), &dialog), row, 0);
            grid->addWidget(encodings, row, 1);
        }
        // Only opening follows the file: when saving, highlighting an existing file must not
        // change the encoding to write.
        if (mode == QFileDialog::AcceptOpen)
            QObject::connect(
                &dialog, &QFileDialog::currentChanged, encodings,
                [encodings](const QString &path) { PreselectDetected(*encodings, path); });
    }
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    FileChoice choice;
    choice.encoding =
        encodings ? static_cast<TextEncoding>(encodings->currentIndex()) : request.encoding;
    // Written before the cancel check, so that the caller learns the last encoding even when no
    // file was chosen.
    if (request.closingEncoding)
        *request.closingEncoding = choice.encoding;
    if (!accepted)
        return std::nullopt;
    choice.path = dialog.selectedFiles().constFirst();
    return choice;
}

} // namespace

void QtUserDialogs::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, Owner(parent));
    box.exec();
}

int QtUserDialogs::choose(QWidget *parent, const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                    QMessageBox::NoButton, Owner(parent));
    QList<QAbstractButton *> added;
    for (const QString &caption : buttons) {
        // Esc answers a box as its "Отмена" does.
        const bool cancel = caption == QStringLiteral("Отмена");
        added.append(
            box.addButton(caption, cancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        if (cancel)
            box.setEscapeButton(added.constLast());
    }
    // Enter gives the first answer, position 0.
    if (!added.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(added.constFirst()));
    box.exec();
    // Counts in the caller's order, however the platform arranges the buttons: for two captions
    // the second gives 1. A box closed without one of these buttons gives -1.
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

std::optional<FileChoice> QtUserDialogs::openFile(QWidget *parent, const FileDialogRequest &request)
{
    return RunFileDialog(Owner(parent), request, QFileDialog::AcceptOpen);
}

std::optional<FileChoice> QtUserDialogs::saveFile(QWidget *parent, const FileDialogRequest &request)
{
    return RunFileDialog(Owner(parent), request, QFileDialog::AcceptSave);
}

// Gives an empty string when the user cancels.
QString QtUserDialogs::chooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(Owner(parent), title, start);
}

void QtUserDialogs::beep()
{
    QApplication::beep();
}

void QtUserDialogs::openExternally(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace lexivo
