#pragma once

#include <QDialog>
#include <QPoint>
#include <QUrl>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace lexivo
{

class UserDialogs;

// The site that the About box's link opens; with no address the box shows no link.
struct ProductPage {
    QUrl address;
    QString caption;
    // The page of this build; none unless the build names one.
    static ProductPage OfBuild();
};

// The About box: the program's name and version, a link to the product page
// and a portrait whose gaze follows the mouse pointer.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    // Where the mouse pointer is on the screen; tests pass their own.
    using PointerPosition = std::function<QPoint()>;

    explicit AboutBox(UserDialogs &dialogs, QWidget *parent = nullptr, PointerPosition pointer = {},
                      ProductPage page = ProductPage::OfBuild());

    // Where the settings file is, for a user who looks for it.
    void setSettingsFile(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPanel();
    void createSiteLink();
    void createPortraits();
    void createButton();
    void followPointer();
    void openProductPage();

    UserDialogs &m_dialogs;
    PointerPosition m_pointer;
    ProductPage m_page;
    QFrame *m_panel = nullptr;
    QLabel *m_settingsPlace = nullptr;
    QLabel *m_siteLink = nullptr;
    // The figure looking in the nine directions, in the order of GazeCell.
    std::array<QLabel *, 9> m_portraits{};
    QPushButton *m_okButton = nullptr;
    QTimer *m_pointerTimer = nullptr;
};

} // namespace lexivo
