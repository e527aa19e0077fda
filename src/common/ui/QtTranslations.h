#pragma once

class QCoreApplication;

namespace lexivo
{

// Qt's own texts (the buttons and labels of file and font dialogs, the
// context menus of text fields) in Russian, like the rest of the program,
// whatever language the session runs in.
class QtTranslations
{
public:
    // Installs Qt's Russian catalogue into the application; false when the
    // catalogue is not installed on this system, and the texts stay English.
    static bool InstallRussian(QCoreApplication &app);
};

} // namespace lexivo
