// A long-lived SoX worker: runs SoX command lines with libsox, one after the
// other, for the program that started it. libsox keeps global state (its
// generator among it), so each worker is a process of its own and each command
// starts from the state of a fresh `sox -R`.
//
// Framing on standard input and output, little-endian 32-bit numbers:
//   request: count, then `count` strings (length, bytes): the working folder,
//            then the arguments without the program name;
//   reply:   the status the `sox` program would end with, then two strings: what
//            it would print on standard error, and a join's frames per input.
// The worker ends when its standard input ends.

#include "SoxCommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Repeats a read or a write until every byte has passed: a signal or a pipe
// may cut either short.
template <typename Byte, typename Transfer>
bool TransferAll(Byte *bytes, size_t size, Transfer transfer)
{
    while (size > 0) {
        const ssize_t done = transfer(bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        size -= size_t(done);
    }
    return true;
}

bool ReadAll(void *data, size_t size)
{
    return TransferAll(static_cast<char *>(data), size,
                       [](char *bytes, size_t left) { return read(STDIN_FILENO, bytes, left); });
}

bool WriteAll(const std::string &data)
{
    return TransferAll(data.data(), data.size(), [](const char *bytes, size_t left) {
        return write(STDOUT_FILENO, bytes, left);
    });
}

bool ReadNumber(uint32_t &number)
{
    unsigned char bytes[4];
    if (!ReadAll(bytes, 4))
        return false;
    number = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
             uint32_t(bytes[3]) << 24;
    return true;
}

void AppendNumber(std::string &to, uint32_t number)
{
    for (int shift = 0; shift < 32; shift += 8)
        to += char((number >> shift) & 0xff);
}

void AppendString(std::string &to, const std::string &text)
{
    AppendNumber(to, uint32_t(text.size()));
    to += text;
}

// Strings longer than this are no command line of ours: the stream is broken.
const uint32_t LongestString = 1u << 20;

bool ReadRequest(std::vector<std::string> &strings)
{
    uint32_t count = 0;
    if (!ReadNumber(count) || count == 0 || count > (1u << 20))
        return false;
    strings.assign(count, std::string());
    for (std::string &text : strings) {
        uint32_t length = 0;
        if (!ReadNumber(length) || length > LongestString)
            return false;
        text.resize(length);
        if (length > 0 && !ReadAll(&text[0], length))
            return false;
    }
    return true;
}

} // namespace

int main()
{
    if (!lexivo::SoxCommand::Start()) {
        fputs("libsox could not be started\n", stderr);
        return 1;
    }
    std::vector<std::string> strings;
    while (ReadRequest(strings)) {
        std::string messages, output;
        int status = 2;
        if (chdir(strings[0].c_str()) != 0)
            messages = "sox FAIL sox: cannot enter the folder `" + strings[0] + "'\n";
        else
            status =
                lexivo::SoxCommand::Run({strings.begin() + 1, strings.end()}, messages, output);
        std::string reply;
        AppendNumber(reply, uint32_t(status));
        AppendString(reply, messages);
        AppendString(reply, output);
        if (!WriteAll(reply))
            return 1;
    }
    return 0;
}
