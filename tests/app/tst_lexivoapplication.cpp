#include "FakeUserDialogs.h"
#include "LexivoApplication.h"

#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace
{
// An object whose event handler fails, as a faulty command would.
class Failing : public QObject
{
public:
    int handled = 0;
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        if (handled == 1)
            throw std::runtime_error("Файл занят другой программой");
        throw 42;
    }
};
} // namespace

class TestLexivoApplication : public QObject
{
    Q_OBJECT
public:
    explicit TestLexivoApplication(LexivoApplication &app) : m_app(app) {}

private Q_SLOTS:
    void errorInHandlerIsShownAndProgramGoesOn()
    {
        FakeUserDialogs dialogs;
        m_app.setDialogs(&dialogs);
        Failing failing;
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(failing.handled, 2);
        QCOMPARE(dialogs.messages,
                 (QStringList{QStringLiteral("Файл занят другой программой"), QString()}));
        bool later = false;
        QTimer::singleShot(0, [&later] { later = true; });
        QTRY_VERIFY(later);
        m_app.setDialogs(nullptr);
    }

private:
    LexivoApplication &m_app;
};

int main(int argc, char **argv)
{
    LexivoApplication app(argc, argv);
    TestLexivoApplication test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lexivoapplication.moc"
