#pragma once
// A file's bytes as a parsed document reads them, for a streaming reader
// that would refuse them otherwise: an ampersand that begins no character
// reference and no predefined entity is kept as text ("AT&T", "&nbsp;"),
// and, in a file that declares UTF-8 or no encoding, a byte that is not
// part of a UTF-8 character is read as ISO-8859-1. Comments, CDATA sections
// and processing instructions pass as they are; so does a file in UTF-16
// or UTF-32. Read in blocks: memory does not grow with the file.
#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <memory>

namespace xml::detail {

class LenientInput final : public QIODevice {
public:
    // Takes the open file.
    explicit LenientInput(std::unique_ptr<QFile> file);
    ~LenientInput() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return output_.size() - read_ + QIODevice::bytesAvailable(); }
    bool atEnd() const override;

protected:
    qint64 readData(char* data, qint64 max) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State { text, comment, cdata, instruction };
    // Reads the next block and turns as much as can be decided into output.
    void refill();
    // Handles the input from `at`; returns where it had to stop for more.
    qsizetype convert(qsizetype at, bool last);
    // A byte of 0x80 or more at `at`: a whole UTF-8 character, or the byte
    // as ISO-8859-1. 0 when more input is needed to tell.
    qsizetype take_high(qsizetype at, bool last);

    std::unique_ptr<QFile> file_;
    QByteArray input_;
    QByteArray output_;
    qsizetype read_ = 0;
    State state_ = State::text;
    bool started_ = false;
    bool passthrough_ = false;
    bool repair_utf8_ = true;
    bool finished_ = false;
};

}  // namespace xml::detail
