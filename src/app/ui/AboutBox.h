#pragma once

#include <QDialog>
#include <QPoint>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace lexivo
{

class UserDialogs;

// The About box: the program's name and version, a link to the product page
// and a portrait whose gaze follows the mouse pointer.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    // Where the mouse pointer is on the screen; tests pass their own.
    using PointerPosition = std::function<QPoint()>;

    explicit AboutBox(UserDialogs &dialogs, QWidget *parent = nullptr,
                      PointerPosition pointer = {});

    QFrame *Panel1;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Comments;
    // Where the settings file is, for a user who looks for it.
    QLabel *SettingsPlace;
    void setSettingsFile(const QString &path);
    // Image1 ... Image9, in the order of GazeCell.
    std::array<QLabel *, 9> Images;
    QPushButton *OKButton;
    QTimer *m_pointerTimer;

    void onPointerTick();
    void CommentsClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPanel();
    void createImages();
    void createButton();

    UserDialogs &m_dialogs;
    PointerPosition m_pointer;
};

} // namespace lexivo
