#pragma once

#include <QLabel>
#include <QStringList>

namespace lexivo
{

struct TakeCheckResult;

// Where a sitting's takes went: the last three stored, newest first, each
// with its word, length and the check's verdict, so that a take filed under
// the wrong word shows at once.
class SittingStrip : public QLabel
{
    Q_OBJECT
public:
    static constexpr int Shown = 3;

    explicit SittingStrip(QWidget *parent = nullptr);

    void addTake(const QString &word, const TakeCheckResult &check);
    void clear();
    QStringList entries() const { return m_entries; }

private:
    QStringList m_entries;
};

} // namespace lexivo
