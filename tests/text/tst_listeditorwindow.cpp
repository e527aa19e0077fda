/*
 * Drives the list editor window through its real menu actions, buttons and keys, with a fake in
 * place of the file dialogs and message boxes. Tests queue answers in the fake, trigger an action
 * found by object name, then look at the editor text, the window's lines, the saved bytes or the
 * requests the fake recorded. A new window and fake are made for each test run, while the
 * temporary folder is shared. Undo steps are recorded by a timer, so those tests wait for its
 * ticks.
 */
#include "FakeUserDialogs.h"
#include "ListEditorWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lexivo;

// Lets the encoding be a column of the table for opening files.
Q_DECLARE_METATYPE(TextEncoding)

class TestListEditorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init before and cleanup after each test function, and for each row of a table,
    // so no text, history or file name carries over.
    void init();
    void cleanup();
    void menus_data();
    void menus();
    void shortcuts();
    void handsBackSplitText();
    void cancelHandsBackNothing();
    void wrappedLongLinesAreOneItemEach();
    void openInEachEncoding_data();
    void openInEachEncoding();
    void saveBeforeAnyOpenAsksForAName();
    void fileErrorsChangeNothing();
    void undoRedoThroughTheTimer();
    void historyWaitsForAChange();
    void undoBeforeFirstRecordingKeepsText();
    void statusBar();
    void findAndReplace();
    void replaceAll();
    void wrapAndFont();
    void closingStopsTimers();

private:
    template <typename T> T *child(const char *name) const
    {
        // A missing child ends the whole run with its name in the message, which spares the
        // callers a null check. Renaming an object in the window therefore shows up here.
        T *found = form->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QString editorText() const;
    QString panel(int i) const;

    FakeUserDialogs *dialogs = nullptr;
    ListEditorWindow *form = nullptr;
    // One folder serves the whole class and is removed with it. Rows of the encoding test
    // overwrite the same file in it, and the error test relies on its missing file never being
    // created.
    QTemporaryDir dir;
};

void TestListEditorWindow::init()
{
    // The window takes the fake by reference, so the fake is created first and deleted last.
    dialogs = new FakeUserDialogs;
    form = new ListEditorWindow(*dialogs);
}

void TestListEditorWindow::cleanup()
{
    delete form;
    delete dialogs;
}

QString TestListEditorWindow::editorText() const
{
    // The editor separates lines with a single LF, so expected texts here use \n even though sizes
    // and saved files count CR LF.
    return child<QPlainTextEdit>("Memo1")->toPlainText();
}

QString TestListEditorWindow::panel(int i) const
{
    // Calling the slot by name refreshes the panels at once, without waiting for a timer. The name
    // is resolved at run time, so renaming the slot breaks this without a compile error.
    QMetaObject::invokeMethod(form, "onStatusTick");
    // The temporary byte array lives until the end of the whole expression, so the pointer stays
    // valid during the lookup.
    return child<QLabel>(QStringLiteral("StatusPanel%1").arg(i).toLatin1().constData())->text();
}

void TestListEditorWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items"); // "name caption", "-" for a separator
    // An item's first part is the action's object name, by which the other tests find and trigger
    // it; the rest is the visible caption.
    QTest::newRow("file") << "N1"
                          << "Файл" << QStringList{"N3 Открыть",       "-", "N5 Сохранить",
                                                   "N6 Сохранить как", "-", "N8 Закрыть"};
    QTest::newRow("edit") << "N2"
                          << "Редактирование"
                          << QStringList{"N9 Копировать", "-",         "N53 Вырезать",     "-",
                                         "N11 Вставить",  "-",         "N13 Выделить всё", "-",
                                         "N35 Отмена",    "N36 Повтор"};
    QTest::newRow("search") << "N55"
                            << "Поиск" << QStringList{"N56 Найти", "-", "N59 Замена"};
    QTest::newRow("view") << "N37"
                          << "Вид" << QStringList{"N38 Перенос строк", "-", "N40 Шрифт"};
    QTest::newRow("split") << "N14"
                           << "Разбивка"
                           << QStringList{"N15 На предложения", "-", "N17 На слова", "-",
                                          "N19 На слоги"};
    // Upper and lower case in these captions show what each command does and must be kept exactly.
    QTest::newRow("case") << "N20"
                          << "Регистр"
                          << QStringList{"N21 ВЕРХНИЙ",          "-", "N23 нижний",           "-",
                                         "N25 Первая Заглавная", "-", "N43 иНВЕРСИЯ рЕГИСТРА"};
    QTest::newRow("sort") << "N26"
                          << "Сортировка"
                          << QStringList{"N27 По алфавиту", "N44 По длине строки", "-",
                                         "N29 Обратный порядок"};
    QTest::newRow("group") << "N30"
                           << "Группировка"
                           << QStringList{"N31 Сгруппировать со статистикой", "-",
                                          "N45 Убрать статистику", "-",
                                          "N33 Удалить повторяющиеся строки"};
    QTest::newRow("clean") << "N41"
                           << "Очистка"
                           << QStringList{"N47 Удаление пробелов в начале строки",
                                          "N48 Удаление пробелов в конце строки",
                                          "N49 Удаление пробелов в начале и в конце строки",
                                          "N50 Удаление многочисленных пробелов внутри строки",
                                          "-",
                                          "N52 Удаление пустых строк"};
}

void TestListEditorWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QMenu *found = child<QMenu>(menu.toLatin1().constData());
    QCOMPARE(found->title(), caption);
    QStringList actual;
    // Separators have no caption and are written as a dash. Comparing the whole list catches an
    // item that is missing, added or moved.
    for (const QAction *action : found->actions())
        actual.append(action->isSeparator() ? QStringLiteral("-")
                                            : action->objectName() + ' ' + action->text());
    QCOMPARE(actual, items);
}

void TestListEditorWindow::shortcuts()
{
    // Pairs the object name of an action with its keys; the names are those checked by the menu
    // table.
    const QList<QPair<const char *, QKeySequence>> expected{
        {"N9", QKeySequence(QStringLiteral("Ctrl+C"))},
        {"N53", QKeySequence(QStringLiteral("Ctrl+X"))},
        {"N11", QKeySequence(QStringLiteral("Ctrl+V"))},
        {"N13", QKeySequence(QStringLiteral("Ctrl+A"))},
        {"N35", QKeySequence(QStringLiteral("Ctrl+Z"))},
        {"N36", QKeySequence(QStringLiteral("Ctrl+Y"))},
        {"N56", QKeySequence(QStringLiteral("Ctrl+F"))},
        {"N59", QKeySequence(QStringLiteral("Ctrl+H"))}};
    for (const auto &[name, keys] : expected)
        QCOMPARE(child<QAction>(name)->shortcut(), keys);
    QCOMPARE(form->windowTitle(), QStringLiteral("Обработка текста"));
    QCOMPARE(child<QPushButton>("BitBtn1")->text(), QStringLiteral("OK"));
    QCOMPARE(child<QPushButton>("BitBtn2")->text(), QStringLiteral("Отмена"));
}

void TestListEditorWindow::handsBackSplitText()
{
    QSignalSpy accepted(form, &ListEditorWindow::listAccepted);
    form->loadLines({QStringLiteral("Мама мыла раму,"), QStringLiteral("папка")});
    form->show();
    // Waits for the window to be on screen before the mouse click is sent to its button.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Splits into syllables: the comma is dropped and the eight parts stand on a line each.
    child<QAction>("N19")->trigger();
    QCOMPARE(editorText(), QStringLiteral("Ма\nма\nмы\nла\nра\nму\nпап\nка\n"));
    QTest::mouseClick(child<QPushButton>("BitBtn1"), Qt::LeftButton);
    QCOMPARE(accepted.count(), 1);
    // The editor text ends with a break, yet the list has eight items and no empty ninth one.
    QCOMPARE(accepted.at(0).at(0).toStringList(),
             (QStringList{"Ма", "ма", "мы", "ла", "ра", "му", "пап", "ка"}));
    QVERIFY(!form->isVisible());
}

void TestListEditorWindow::cancelHandsBackNothing()
{
    QSignalSpy accepted(form, &ListEditorWindow::listAccepted);
    form->loadLines({QStringLiteral("б"), QStringLiteral("а")});
    form->show();
    // The text is sorted before cancelling, so there is a changed list that could wrongly be
    // handed back.
    child<QAction>("N27")->trigger();
    QTest::mouseClick(child<QPushButton>("BitBtn2"), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // The second round leaves through the menu's close item, which must be as silent as the cancel
    // button.
    form->show();
    child<QAction>("N8")->trigger();
    QVERIFY(!form->isVisible());
    QCOMPARE(accepted.count(), 0);
    // The text stays for the next opening.
    QCOMPARE(editorText(), QStringLiteral("а\nб\n"));
}

void TestListEditorWindow::wrappedLongLinesAreOneItemEach()
{
    // The first item is 1800 characters long and wraps over several displayed lines. The window
    // must return lines of the text, not of the display, and keep both the trailing blank and the
    // empty item.
    const QStringList lines{QStringLiteral("слово ").repeated(300), QString(), QStringLiteral("x")};
    form->loadLines(lines);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->lines(), lines);
}

void TestListEditorWindow::openInEachEncoding_data()
{
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    // The texts mix CR LF, LF and lone CR, with and without a final break, so opening is tested
    // for breaks as well as for letters.
    QTest::newRow("ANSI") << TextEncoding::Ansi << QStringLiteral("ёлка\r\nпалка\r\n");
    QTest::newRow("ASCII") << TextEncoding::Ascii << QStringLiteral("tree\nstick");
    QTest::newRow("Unicode") << TextEncoding::Utf16LE << QStringLiteral("ёлка\rпалка ©");
    QTest::newRow("Big Endian Unicode") << TextEncoding::Utf16BE << QStringLiteral("ёлка\r\nпалка");
    // The no-break space must come back unchanged. QTextDocument's toPlainText would turn it into
    // an ordinary blank, so the window's lines cannot simply be taken from there.
    QTest::newRow("UTF-8") << TextEncoding::Utf8 << QStringLiteral("ёлка\r\n\r\nпалка\u00A0");
    QTest::newRow("UTF-7") << TextEncoding::Utf7 << QStringLiteral("ёлка\r\nпалка");
}

void TestListEditorWindow::openInEachEncoding()
{
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, text);
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The byte-order mark comes first, followed by the text in the same encoding. Calling value()
    // assumes that the row's text can be encoded at all.
    file.write(TextEncodings::ByteOrderMark(encoding) +
               TextEncodings::Encode(text, encoding).value());
    file.close();
    dialogs->openAnswers.append(FileChoice{path, encoding});
    form->loadLines({QStringLiteral("old")});
    child<QAction>("N3")->trigger();
    QCOMPARE(dialogs->openRequests.size(), 1);
    QVERIFY(dialogs->openRequests.constFirst().withEncoding);
    // A new window starts with UTF-8 preselected; the encoding of the row is what the fake's
    // answer brings in.
    QCOMPARE(dialogs->openRequests.constFirst().encoding, TextEncoding::Utf8);
    QCOMPARE(form->lines(), TextEncodings::SplitLines(text));
    QCOMPARE(form->currentFileName(), path);
    // The next open dialog preselects the encoding chosen last, also after a cancel.
    child<QAction>("N3")->trigger();
    // No answer is queued for this opening or the one before, so both are cancelled, and neither
    // the encoding nor the file name may change.
    child<QAction>("N3")->trigger();
    QCOMPARE(dialogs->openRequests.last().encoding, encoding);
    QCOMPARE(form->currentFileName(), path);

    // Saved as UTF-8 with a byte-order mark and reopened, the lines are the same.
    child<QAction>("N5")->trigger();
    // The file name is known from opening, so saving must not ask for one.
    QVERIFY(dialogs->saveRequests.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    QVERIFY(saved.startsWith("\xEF\xBB\xBF"));
    dialogs->openAnswers.append(FileChoice{path, TextEncoding::Utf8});
    child<QAction>("N3")->trigger();
    // The mark written at the start of the file must not turn up as a character of the first line.
    QCOMPARE(form->lines(), TextEncodings::SplitLines(text));
}

void TestListEditorWindow::saveBeforeAnyOpenAsksForAName()
{
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    form->loadLines({QStringLiteral("а"), QString(), QStringLiteral("б")});
    // An empty answer stands for a cancelled dialog: the name stays empty, so the next save asks
    // again.
    dialogs->saveAnswers.append(std::nullopt);
    child<QAction>("N5")->trigger();
    QCOMPARE(dialogs->saveRequests.size(), 1);
    QVERIFY(form->currentFileName().isEmpty());
    dialogs->saveAnswers.append(FileChoice{path, TextEncoding::Ansi});
    child<QAction>("N5")->trigger();
    QCOMPARE(form->currentFileName(), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is UTF-8 with a byte-order mark although the answer named another encoding. The
    // empty middle item gives the doubled CR LF, and the last line gets a break too.
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF\xD0\xB0\r\n\r\n\xD0\xB1\r\n"));
}

void TestListEditorWindow::fileErrorsChangeNothing()
{
    form->loadLines({QStringLiteral("keep")});
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    dialogs->openAnswers.append(FileChoice{missing, TextEncoding::Utf8});
    child<QAction>("N3")->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(dialogs->messages.constFirst().startsWith(QStringLiteral("Не удалось открыть файл ")));
    // A failed opening leaves both the text and the file name as they were, so a later save cannot
    // go to the file that was not read.
    QCOMPARE(form->lines(), QStringList{QStringLiteral("keep")});
    QVERIFY(form->currentFileName().isEmpty());

    // The folders on this path do not exist, and opening a file for writing does not create them,
    // so saving has to fail.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/list.txt"));
    dialogs->saveAnswers.append(FileChoice{unwritable, TextEncoding::Utf8});
    child<QAction>("N6")->trigger();
    QCOMPARE(dialogs->messages.size(), 2);
    QVERIFY(dialogs->messages.last().startsWith(QStringLiteral("Не удалось сохранить файл ")));
    QVERIFY(form->currentFileName().isEmpty());
    QVERIFY(!QFile::exists(unwritable));
}

void TestListEditorWindow::undoRedoThroughTheTimer()
{
    auto *memo = child<QPlainTextEdit>("Memo1");
    // The spy sees the ticks of the timer that records undo steps.
    QSignalSpy ticks(child<QTimer>("Timer2"), &QTimer::timeout);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    // The timer runs every two seconds, so three are enough for one tick. Both letters typed
    // before it become a single step.
    QVERIFY(ticks.wait(3000));
    QTest::keyClicks(memo, QStringLiteral("c"));
    QVERIFY(ticks.wait(3000));
    // The key goes to the editor, which has an undo of its own; the expected texts are the
    // recorded steps instead, from abc to ab to empty.
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editorText(), QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editorText(), QString());
    QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(editorText(), QStringLiteral("abc"));
    // An edit not yet recorded is lost by undo and cannot be redone.
    QTest::keyClicks(memo, QStringLiteral("d"));
    child<QAction>("N35")->trigger();
    QCOMPARE(editorText(), QStringLiteral("ab"));
    child<QAction>("N36")->trigger();
    QCOMPARE(editorText(), QStringLiteral("abc"));
}

// The history is told of changes by the text: with nothing changed, nothing runs.
void TestListEditorWindow::historyWaitsForAChange()
{
    auto *memo = child<QPlainTextEdit>("Memo1");
    auto *timer = child<QTimer>("Timer2");
    QSignalSpy ticks(timer, &QTimer::timeout);
    form->loadLines({QStringLiteral("кот")});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The first tick records the loaded text. With nothing left to record, the timer stops itself.
    QVERIFY(ticks.wait(3000));
    QVERIFY(!timer->isActive());
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("x"));
    // The keystroke alone must start the timer again; no other call does so here.
    QVERIFY(timer->isActive());
    QVERIFY(ticks.wait(3000));
    QVERIFY(!timer->isActive());
    // Both the text shown on opening and the typing are steps.
    child<QAction>("N35")->trigger();
    QCOMPARE(editorText(), QStringLiteral("кот\n"));
    // Below the loaded text lies the empty text the window started with, so a second undo empties
    // the editor.
    child<QAction>("N35")->trigger();
    QCOMPARE(editorText(), QString());
}

void TestListEditorWindow::undoBeforeFirstRecordingKeepsText()
{
    form->loadLines({QStringLiteral("список")});
    // With nothing undone yet, redo must leave the text alone.
    child<QAction>("N36")->trigger();
    QCOMPARE(editorText(), QStringLiteral("список\n"));
    // No tick has passed since loading, yet redo after this undo brings the loaded text back,
    // unlike a keystroke typed on top of a recorded step.
    child<QAction>("N35")->trigger();
    QCOMPARE(editorText(), QString());
    child<QAction>("N36")->trigger();
    QCOMPARE(editorText(), QStringLiteral("список\n"));
}

void TestListEditorWindow::statusBar()
{
    child<QAction>("N38")->trigger(); // no wrapping: displayed lines are the text's lines
    QCOMPARE(panel(0), QStringLiteral("Размер: 0"));
    // An empty text has no character at the caret, so nothing follows the label.
    QCOMPARE(panel(3), QStringLiteral("Символ: "));
    form->loadLines({QStringLiteral("Абв"), QStringLiteral("гд")});
    // Three letters and two letters with a CR LF after each make 3 + 2 + 2 + 2 = 9.
    QCOMPARE(panel(0), QStringLiteral("Размер: 9"));
    // The line and column of the caret count from 0, and the total of 3 includes the empty line
    // after the final break.
    QCOMPARE(panel(1), QStringLiteral("Строка 0 из 3"));
    QCOMPARE(panel(2), QStringLiteral("Колонка 0 из 3"));
    QCOMPARE(panel(3), QStringLiteral("Символ: 1040 0x410 А"));
    auto *memo = child<QPlainTextEdit>("Memo1");
    QTextCursor cursor = memo->textCursor();
    // Position 3 is the break behind the third letter, which is shown as a CR, code 13.
    cursor.setPosition(3);
    memo->setTextCursor(cursor);
    QCOMPARE(panel(3), QStringLiteral("Символ: 13 0xD \r"));
    // The editor counts a break as one position: the second line starts at 4, so 5 is its second
    // letter, column 1 of 2.
    cursor.setPosition(5);
    memo->setTextCursor(cursor);
    QCOMPARE(panel(1), QStringLiteral("Строка 1 из 3"));
    QCOMPARE(panel(2), QStringLiteral("Колонка 1 из 2"));
    QCOMPARE(panel(3), QStringLiteral("Символ: 1076 0x434 д"));
}

void TestListEditorWindow::findAndReplace()
{
    auto *memo = child<QPlainTextEdit>("Memo1");
    form->loadLines({QStringLiteral("кот"), QStringLiteral("Кот кот")});
    child<QAction>("N56")->trigger();
    auto *find = child<QWidget>("FindDialog1");
    QVERIFY(find->isVisible());
    auto *findNext = find->findChild<QPushButton *>(QStringLiteral("FindNext"));
    // The button stays disabled while the search field is empty, so an empty text cannot be
    // searched for.
    QVERIFY(!findNext->isEnabled());
    find->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("КОТ"));
    QVERIFY(findNext->isEnabled());
    QTest::mouseClick(findNext, Qt::LeftButton);
    // Offsets count CR LF as two: the second line starts at 5.
    QCOMPARE(memo->textCursor().selectionStart(), 4);
    QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("Кот"));
    // The search goes on behind the selected match at 4 and finds the next word at 8.
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(memo->textCursor().selectionStart(), 8);
    find->findChild<QCheckBox *>(QStringLiteral("MatchCase"))->setChecked(true);
    find->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("КОТ"));
    QTest::mouseClick(findNext, Qt::LeftButton);
    QCOMPARE(dialogs->beeps, 1);
    QCOMPARE(dialogs->messages, QStringList{QStringLiteral("Искомая строка не найдена")});
    // A failed search leaves the previous selection in place.
    QCOMPARE(memo->textCursor().selectionStart(), 8);

    child<QAction>("N59")->trigger();
    auto *replace = child<QWidget>("ReplaceDialog1");
    replace->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("кот"));
    replace->findChild<QLineEdit *>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("пёс"));
    // From the start of the text the match under the caret is passed over, so the replacements hit
    // the second word, then the third, and wrap round to the first.
    memo->moveCursor(QTextCursor::Start);
    auto *replaceOne = replace->findChild<QPushButton *>(QStringLiteral("Replace"));
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    // The capitalised word is replaced too: ticking match case in the find dialog does not affect
    // the replace dialog.
    QCOMPARE(editorText(), QStringLiteral("кот\nпёс кот\n"));
    // The inserted word stays selected, which makes it the starting point of the next search.
    QCOMPARE(memo->textCursor().selectedText(), QStringLiteral("пёс"));
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    QCOMPARE(editorText(), QStringLiteral("кот\nпёс пёс\n"));
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    QCOMPARE(editorText(), QStringLiteral("пёс\nпёс пёс\n"));
    QTest::mouseClick(replaceOne, Qt::LeftButton);
    // All three words are gone by the fourth click, which beeps and reports as the failed search
    // did.
    QCOMPARE(dialogs->beeps, 2);
    QCOMPARE(dialogs->messages.size(), 2);
}

void TestListEditorWindow::replaceAll()
{
    form->loadLines({QStringLiteral("aXa")});
    child<QAction>("N59")->trigger();
    auto *replace = child<QWidget>("ReplaceDialog1");
    replace->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("a"));
    replace->findChild<QLineEdit *>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("bb"));
    auto *all = replace->findChild<QPushButton *>(QStringLiteral("ReplaceAll"));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(editorText(), QStringLiteral("bbXbb\n"));
    QCOMPARE(dialogs->messages.last(), QStringLiteral("Произведено замен: 2"));
    auto *memo = child<QPlainTextEdit>("Memo1");
    // Moves the caret away from the start, so that the position checked below shows that an
    // unsuccessful replacement of all matches resets it.
    memo->moveCursor(QTextCursor::End);
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(editorText(), QStringLiteral("bbXbb\n"));
    QCOMPARE(memo->textCursor().position(), 0);
    QCOMPARE(dialogs->messages.last(), QStringLiteral("Заданная строка не найдена!"));
}

void TestListEditorWindow::wrapAndFont()
{
    auto *memo = child<QPlainTextEdit>("Memo1");
    QAction *wrap = child<QAction>("N38");
    QVERIFY(wrap->isChecked());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    wrap->trigger();
    QVERIFY(!wrap->isChecked());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);

    QFont chosen(QStringLiteral("DejaVu Sans Mono"), 17);
    int asked = 0;
    // The first call returns the chosen font and the second an empty value, as if the user had
    // cancelled, which must leave the size at 17.
    form->setFontChooser([&](QWidget *, const QFont &) -> std::optional<QFont> {
        return ++asked == 1 ? std::optional<QFont>(chosen) : std::nullopt;
    });
    child<QAction>("N40")->trigger();
    // The size is compared rather than the family, so the test does not depend on the installed
    // fonts.
    QCOMPARE(memo->font().pointSize(), 17);
    child<QAction>("N40")->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(memo->font().pointSize(), 17);
}

void TestListEditorWindow::closingStopsTimers()
{
    form->show();
    QVERIFY(child<QTimer>("Timer1")->isActive());
    QVERIFY(child<QTimer>("Timer2")->isActive());
    // The waits of three seconds in the undo tests rely on the two-second interval of the second
    // timer.
    QCOMPARE(child<QTimer>("Timer1")->interval(), 500);
    QCOMPARE(child<QTimer>("Timer2")->interval(), 2000);
    child<QAction>("N56")->trigger();
    QVERIFY(child<QWidget>("FindDialog1")->isVisible());
    QVERIFY(form->close());
    // Closing hides the window without deleting it; the lookups of its children below depend on
    // that.
    QVERIFY(!form->isVisible());
    QVERIFY(!child<QWidget>("FindDialog1")->isVisible());
    QVERIFY(!child<QTimer>("Timer1")->isActive());
    QVERIFY(!child<QTimer>("Timer2")->isActive());
}

// Widgets need a full application object, unlike the other text tests, which run without a GUI.
QTEST_MAIN(TestListEditorWindow)
#include "tst_listeditorwindow.moc"
