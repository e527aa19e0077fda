#pragma once

class QWidget;

namespace lexivo
{

// Screen readers speak a control by its accessible name. A control without
// one gets the words a sighted user reads for it: a button its caption, a
// field or list the label before it in the layout, else the title of its
// group, else its tooltip. Names set by hand are kept.
namespace AccessibleNames
{

void NameControls(QWidget *window);

} // namespace AccessibleNames

} // namespace lexivo
