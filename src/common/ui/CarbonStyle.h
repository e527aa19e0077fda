#pragma once

class QApplication;

namespace lexivo
{

// The program's dark look: the Fusion style with a charcoal palette.
void ApplyCarbonStyle(QApplication &app);

} // namespace lexivo
