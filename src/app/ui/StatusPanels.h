#pragma once

#include <QLabel>

#include <array>

class QStatusBar;

namespace lexivo
{

// The main window's status bar panels, left to right.
enum class StatusPanel {
    Row,         // "Строка 3 из 30"
    PlayedTake,  // "Файл: " and the take last shown or played
    StoredCount, // "Записано файлов: " takes stored since start
    FolderCount, // "Файлов в каталоге: " takes in the takes folder
    Spare,       // always empty
    Progress,    // how much of the list has takes
    News,        // what became of the last take, a sitting's end, a note at start
};

// A panel that shows as much of its text as fits, with "…" where the rest is cut,
// and the whole text when pointed at.
class StatusPanelLabel : public QLabel
{
    Q_OBJECT
public:
    StatusPanelLabel(Qt::TextElideMode elide, QWidget *parent);

    const QString &wholeText() const { return m_text; }
    void setWholeText(const QString &text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showFitting();

    Qt::TextElideMode m_elide;
    QString m_text;
};

// The panels of the main window's status bar, by name.
class StatusPanels
{
public:
    explicit StatusPanels(QStatusBar &bar);

    QString text(StatusPanel panel) const;
    void setText(StatusPanel panel, const QString &text);

private:
    static constexpr int Count = int(StatusPanel::News) + 1;
    std::array<StatusPanelLabel *, Count> m_labels{};
};

} // namespace lexivo
