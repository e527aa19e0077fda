/*
 * Builds a fixed-size dialog with a panel of texts, an optional link and a stack of portraits, one
 * of which is shown according to where the pointer is. The constructor creates the panel first,
 * because the link and the portraits are its children, and starts the timer last, because each
 * tick of followPointer() reads the portraits. Clicks on the link arrive through eventFilter() and
 * go out through the UserDialogs given by the caller, which is held by the dialog for later use.
 */
#include "AboutBox.h"

#include <QDir>

#include "FacePainter.h"
#include "GazeCell.h"
#include "UserDialogs.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace lexivo
{

namespace
{

// Measured from the corner of the panel, not of the dialog.
const QPoint PicturePosition(5, 16);
const QSize PictureSize(FacePainter::Side, FacePainter::Side);

// The parent owns the label and deletes it. The label is fitted to its text here, so a caller that
// wants a fixed area sets the geometry afterwards.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

QLabel *MakeBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // Bold text is wider than the text the label was first fitted to, so without this its end
    // could be cut off.
    label->adjustSize();
    return label;
}

} // namespace

ProductPage ProductPage::OfBuild()
{
    // Both macros come from the build and must be string literals, as QStringLiteral takes nothing
    // else.
    return {QUrl(QStringLiteral(LEXIVO_PRODUCT_PAGE_URL)),
            QStringLiteral(LEXIVO_SITE_ADDRESS_TEXT)};
}

AboutBox::AboutBox(UserDialogs &dialogs, QWidget *parent, PointerPosition pointer, ProductPage page)
    : QDialog(parent), m_dialogs(dialogs), m_pointer(std::move(pointer)), m_page(std::move(page))
{
    // An empty function means the real pointer; a caller can pass its own source of positions
    // instead.
    if (!m_pointer)
        m_pointer = [] { return QCursor::pos(); };
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // The children are placed by fixed coordinates and no layout moves them, so the size must not
    // change. The panel fills the width with a margin of 8 on both sides: 8 + 320 + 8 = 336.
    setFixedSize(336, 242);

    createPanel();
    createSiteLink();
    createPortraits();
    createButton();

    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setObjectName(QStringLiteral("Timer1"));
    m_pointerTimer->setInterval(100);
    connect(m_pointerTimer, &QTimer::timeout, this, &AboutBox::followPointer);
    // The gaze keeps following the pointer even while the box is hidden.
    m_pointerTimer->start();
}

void AboutBox::createPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    // An etched box: lowered outside, raised inside.
    m_panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_panel->setGeometry(8, 8, 320, 195);

    MakeBold(MakeLabel(m_panel, QStringLiteral("ProductName"), QStringLiteral("Lexivo"),
                       QPoint(110, 21)));
    MakeBold(MakeLabel(m_panel, QStringLiteral("Version"), QStringLiteral("Версия 2.0"),
                       QPoint(111, 51)));

    m_settingsPlace =
        MakeLabel(m_panel, QStringLiteral("SettingsPlace"), QString(), QPoint(110, 75));
    // The label was fitted to an empty text, so it is given its real area here; a long path wraps
    // within it and can be selected for copying.
    m_settingsPlace->setGeometry(110, 75, 205, 70);
    m_settingsPlace->setWordWrap(true);
    m_settingsPlace->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_settingsPlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void AboutBox::createSiteLink()
{
    // A link that would lead nowhere is better not shown at all.
    if (!m_page.address.isValid() || m_page.address.isEmpty())
        return;
    m_siteLink = MakeLabel(m_panel, QStringLiteral("Comments"), m_page.caption, QPoint(5, 149));
    m_siteLink->setWordWrap(true);
    m_siteLink->setGeometry(5, 149, 310, 40);
    m_siteLink->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_siteLink->setForegroundRole(QPalette::Link);
    m_siteLink->setCursor(Qt::PointingHandCursor);
    // A QLabel with plain text has no clicked signal, so the dialog watches the label's events
    // itself.
    m_siteLink->installEventFilter(this);
}

// May be called again; the new path replaces the old one. Separators are turned into those of the
// platform for display only.
void AboutBox::setSettingsFile(const QString &path)
{
    m_settingsPlace->setText(QStringLiteral("Настройки: ") + QDir::toNativeSeparators(path));
}

// The portraits lie on top of each other in one rectangle and start hidden, so none is seen before
// the first tick of the timer. Faces and object names count from 1, the array from 0.
void AboutBox::createPortraits()
{
    for (int i = 0; i < int(m_portraits.size()); ++i) {
        auto *image = new QLabel(m_panel);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setGeometry(QRect(PicturePosition, PictureSize));
        image->setPixmap(QPixmap::fromImage(FacePainter::Face(i + 1)));
        image->hide();
        m_portraits[i] = image;
    }
}

void AboutBox::createButton()
{
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    m_okButton->setAccessibleName(QStringLiteral("Закрыть"));
    // Placed below the panel, which ends at 8 + 195 = 203; the button is a child of the dialog, so
    // these are dialog coordinates.
    m_okButton->setGeometry(110, 209, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::followPointer()
{
    // pos() of a top-level window is its outer corner, frame included.
    const QLabel *first = m_portraits[0];
    const QRect reference = GazeReference(pos(), first->pos(), first->size());
    const int cell = GazeCell(m_pointer(), reference);
    // Cells are matched to portraits from 1, so cell 3 shows m_portraits[2] and hides the others.
    // A number without a portrait hides them all.
    for (int i = 0; i < int(m_portraits.size()); ++i)
        m_portraits[i]->setVisible(i + 1 == cell);
}

void AboutBox::openProductPage()
{
    m_dialogs.openExternally(m_page.address);
}

// Acts on the release of the left button over the link and ends the event there by returning true.
// Other events, those of the link included, go to QDialog, so that the label still gets its
// painting and pointer events.
bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_siteLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openProductPage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lexivo
