/*
 * Checks the application object at the points where it differs from a plain QApplication: errors
 * thrown in event handlers, the name behind window captions, and the texts of file dialog buttons.
 * main builds a LexivoApplication itself and passes it to the test object. The tests share that
 * one application, so the dialogs and the name changed on it are put back at the end of the test
 * that changed them.
 */
#include "FakeUserDialogs.h"
#include "LexivoApplication.h"
#include "QtUserDialogs.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

using namespace lexivo;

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
        // The count makes the first event throw an exception with a text and the second a plain
        // int, which a handler for std::exception does not catch.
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
        // The int carries no text, so an empty message is recorded for it.
        QCOMPARE(dialogs.messages,
                 (QStringList{QStringLiteral("Файл занят другой программой"), QString()}));
        bool later = false;
        QTimer::singleShot(0, [&later] { later = true; });
        QTRY_VERIFY(later);
        // dialogs is a local object, so the application has to let go of it before it is
        // destroyed.
        m_app.setDialogs(nullptr);
    }

    // The platform appends a display name to every caption; there is none.
    void windowCaptionsGetNothingAppended()
    {
        const QString name = QCoreApplication::applicationName();
        QCOMPARE(name, QStringLiteral("Lexivo"));
        QCoreApplication::setApplicationName(QStringLiteral("Другое"));
        // Qt returns the application name here when no display name is set, so seeing the new name
        // proves that none is.
        const QString display = QGuiApplication::applicationDisplayName();
        QCoreApplication::setApplicationName(name);
        QCOMPARE(display, QStringLiteral("Другое"));
    }

    void fileDialogIsRussianWhateverTheLanguage_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("accept");
        QTest::newRow("open") << false << QStringLiteral("Открыть");
        QTest::newRow("save") << true << QStringLiteral("Сохранить");
    }

    void fileDialogIsRussianWhateverTheLanguage()
    {
        QFETCH(bool, save);
        QFETCH(QString, accept);
        QVERIFY(QLocale::system().language() != QLocale::Russian);
        QStringList captions;
        // Set before the dialog opens, because the open call blocks; the timer fires inside the
        // dialog's own event loop and rejects it.
        QTimer::singleShot(0, [&captions] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const auto *box = dialog->findChild<QDialogButtonBox *>();
            for (const QAbstractButton *button : box->buttons())
                captions.append(button->text().remove(QLatin1Char('&')));
            dialog->reject();
        });
        QtUserDialogs dialogs;
        FileDialogRequest request;
        request.title = QStringLiteral("Открыть список");
        request.withEncoding = true;
        const auto choice =
            save ? dialogs.saveFile(nullptr, request) : dialogs.openFile(nullptr, request);
        QVERIFY(!choice);
        QStringList expected{QStringLiteral("Отмена"), accept};
        expected.sort();
        // Button order depends on the platform, so both lists are sorted.
        captions.sort();
        QCOMPARE(captions, expected);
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
