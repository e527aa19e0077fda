#pragma once

#include <QList>

class QString;
class QWidget;

namespace lexivo
{

// What every window of the program keeps to: its caption readable in the
// title bar, and Tab moving through its controls in the order they are seen.
namespace WindowConventions
{

// Width a window needs so that the window manager shows its caption whole:
// the caption in a bold title font, plus the icon and the frame's buttons.
int CaptionWidth(const QString &caption);
// Widens the window, also a fixed-size one, until its caption fits.
void FitCaption(QWidget *window);

// The controls that Tab reaches, in the order of the window's layouts: a box
// layout from left to right or top to bottom, a grid row by row, a splitter
// pane by pane. Controls outside any layout keep their place in the chain.
QList<QWidget *> LayoutOrder(QWidget *window);
// Makes the Tab chain follow LayoutOrder, and puts the focus on its first
// control unless the window has chosen one.
void FollowLayoutTabOrder(QWidget *window);

// All of the above for the window, and an accessible name for each control
// that has none.
void Apply(QWidget *window);

} // namespace WindowConventions

} // namespace lexivo
