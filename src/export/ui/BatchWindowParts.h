#pragma once

#include <QList>
#include <QString>

class QHBoxLayout;
class QProgressBar;
class QPushButton;
class QWidget;

namespace lexivo
{

// Pieces that the batch windows build alike.
namespace BatchWindowParts
{

// ProgressBar1, starting empty.
QProgressBar *ProgressBar(QWidget *parent);
QPushButton *Button(QWidget *parent, const char *name, const QString &caption);
QHBoxLayout *ButtonRow(const QList<QPushButton *> &buttons);

} // namespace BatchWindowParts

} // namespace lexivo
