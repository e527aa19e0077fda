// Any work folder left in a takes folder: its word, its recording, links in
// it, and staged files with a commit record of a dead process. The scanner and
// the clean-up never touch anything outside the folder they work in.
#include "FuzzFiles.h"
#include "FuzzInput.h"
#include "LeftoverRecording.h"
#include "StagedLeftovers.h"
#include "StagedName.h"
#include "UserDialogs.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace lexivo;
using namespace lexivo::FuzzFiles;

namespace
{

// Answers every question in turn with the input's choices.
class ScriptedDialogs : public UserDialogs
{
public:
    explicit ScriptedDialogs(QByteArray answers) : m_answers(std::move(answers)) {}
    void message(QWidget *, const QString &) override {}
    int choose(QWidget *, const QString &, const QStringList &buttons) override
    {
        const int answer = m_answers.isEmpty() ? -1 : int(quint8(m_answers.front())) % 4 - 1;
        m_answers.remove(0, 1);
        return answer < buttons.size() ? answer : -1;
    }
    std::optional<FileChoice> openFile(QWidget *, const FileDialogRequest &) override
    {
        return std::nullopt;
    }
    std::optional<FileChoice> saveFile(QWidget *, const FileDialogRequest &) override
    {
        return std::nullopt;
    }
    QString chooseFolder(QWidget *, const QString &, const QString &) override { return {}; }
    void beep() override {}
    void openExternally(const QUrl &) override {}

private:
    QByteArray m_answers;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::Bytes(data, size);
    const QList<QByteArray> parts = bytes.split('\x01');
    const Folders folders;
    const QString &takes = folders.takes;
    const QString &outside = folders.outside;
    Write(outside + QStringLiteral("/temp.wav"), parts.value(1));
    Write(outside + QStringLiteral("/word.txt"), parts.value(0));
    const QStringList before = Everything(outside);

    const QString work = takes + QStringLiteral("/.lexivo-w");
    QDir().mkpath(work);
    Write(work + QStringLiteral("/word.txt"), parts.value(0));
    Write(work + QStringLiteral("/temp.wav"), parts.value(1));
    QFile::link(outside, takes + QStringLiteral("/.lexivo-link"));
    QFile::link(outside + QStringLiteral("/temp.wav"), work + QStringLiteral("/temp2.wav"));
    ScriptedDialogs dialogs(parts.value(2));
    OfferLeftoverRecordings(dialogs, nullptr, takes);

    // A dead process's staged files, with a record naming any files at all.
    const QString dead = QStringLiteral("999999999");
    Write(takes + QStringLiteral("/.m.lexivo-") + dead + QStringLiteral("-commit.mp3"),
          parts.value(3));
    Write(takes + QStringLiteral("/.m.lexivo-") + dead + QStringLiteral("-0.mp3"), "new");
    QFile::link(outside, takes + QStringLiteral("/.d.lexivo-") + dead + QStringLiteral("-x"));
    StagedName::OwnerOf(QString::fromUtf8(parts.value(4)));
    StagedLeftovers::ClearIn(takes);

    if (Everything(outside) != before)
        std::abort();
    return 0;
}
