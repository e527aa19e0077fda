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

const QPoint PicturePosition(5, 16);
const QSize PictureSize(FacePainter::Side, FacePainter::Side);

QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QPoint &at)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

void MakeBold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
}

} // namespace

AboutBox::AboutBox(UserDialogs &dialogs, QWidget *parent, PointerPosition pointer)
    : QDialog(parent), m_dialogs(dialogs), m_pointer(std::move(pointer))
{
    if (!m_pointer)
        m_pointer = [] { return QCursor::pos(); };
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(336, 242);

    createPanel();
    createImages();
    createButton();

    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setObjectName(QStringLiteral("Timer1"));
    m_pointerTimer->setInterval(100);
    connect(m_pointerTimer, &QTimer::timeout, this, &AboutBox::onPointerTick);
    // The gaze keeps following the pointer even while the box is hidden.
    m_pointerTimer->start();
}

void AboutBox::createPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // An etched box: lowered outside, raised inside.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 320, 195);

    ProductName =
        MakeLabel(Panel1, QStringLiteral("ProductName"), QStringLiteral("Lexivo"), QPoint(110, 21));
    MakeBold(ProductName);
    Version =
        MakeLabel(Panel1, QStringLiteral("Version"), QStringLiteral("Версия 2.0"), QPoint(111, 51));
    MakeBold(Version);

    SettingsPlace = MakeLabel(Panel1, QStringLiteral("SettingsPlace"), QString(), QPoint(110, 75));
    SettingsPlace->setGeometry(110, 75, 205, 70);
    SettingsPlace->setWordWrap(true);
    SettingsPlace->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SettingsPlace->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Comments = MakeLabel(Panel1, QStringLiteral("Comments"),
                         QStringLiteral(LEXIVO_SITE_ADDRESS_TEXT), QPoint(5, 149));
    Comments->setWordWrap(true);
    Comments->setGeometry(5, 149, 310, 40);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setForegroundRole(QPalette::Link);
    Comments->setCursor(Qt::PointingHandCursor);
    Comments->installEventFilter(this);
}

void AboutBox::setSettingsFile(const QString &path)
{
    SettingsPlace->setText(QStringLiteral("Настройки: ") + QDir::toNativeSeparators(path));
}

void AboutBox::createImages()
{
    for (int i = 0; i < int(Images.size()); ++i) {
        auto *image = new QLabel(Panel1);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->setGeometry(QRect(PicturePosition, PictureSize));
        image->setPixmap(QPixmap::fromImage(FacePainter::Face(i + 1)));
        image->hide();
        Images[i] = image;
    }
}

void AboutBox::createButton()
{
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setAccessibleName(QStringLiteral("Закрыть"));
    OKButton->setGeometry(110, 209, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::onPointerTick()
{
    // pos() of a top-level window is its outer corner, frame included.
    const QRect reference = GazeReference(pos(), Images[0]->pos(), Images[0]->size());
    const int cell = GazeCell(m_pointer(), reference);
    for (int i = 0; i < int(Images.size()); ++i)
        Images[i]->setVisible(i + 1 == cell);
}

void AboutBox::CommentsClick()
{
    m_dialogs.openExternally(QUrl(QStringLiteral(LEXIVO_PRODUCT_PAGE_URL)));
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Comments && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        CommentsClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lexivo
