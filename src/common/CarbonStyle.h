#pragma once

class QApplication;

// The program's dark look: the Fusion style with a charcoal palette.
void ApplyCarbonStyle(QApplication &app);
