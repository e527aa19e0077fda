#pragma once

#include <QString>
#include <QStringView>

namespace lexivo
{

// Where a text command writes its result, piece by piece: the editor keeps it as
// one string, the command line streams it out without building it first.
class TextSink
{
public:
    virtual ~TextSink() = default;
    virtual void append(QStringView piece) = 0;
    // The line followed by the editor's line break, CR LF.
    virtual void appendLine(QStringView line);
};

// Collects the pieces in a string.
class StringSink : public TextSink
{
public:
    // `expectedSize` is reserved up front: most commands give about their input's size.
    explicit StringSink(qsizetype expectedSize = 0);
    void append(QStringView piece) override;
    QString take() { return std::move(text_); }

private:
    QString text_;
};

} // namespace lexivo
