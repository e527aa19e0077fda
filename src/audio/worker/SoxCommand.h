#pragma once

#include <string>
#include <vector>

namespace lexivo
{

// One SoX command line run inside this process with libsox, built as the
// `sox` program builds it, so that its output equals `sox -R` of the same
// arguments byte for byte: inputs joined end to end by an input end that keeps
// their precision, the user's effects, the automatic `channels`, `rate` and
// `dither`, the output's headroom adjustment and its default comment. It takes
// the options Lexivo's SoX commands use (file names, --no-glob, -n, --buffer,
// --bits, --channels, --rate, -C, --comment, --add-comment, -R, -D, -q, -t) and
// any libsox effect; any other option fails with a FAIL line. Lexivo's own
// option `--join RATE CHANNELS` joins the inputs at that layout, one open at a
// time, converting any of another layout in the same pass.
namespace SoxCommand
{

// Starts libsox; once per process, before the first Run.
bool Start();
// Runs the command (its arguments, without the program name) in the current
// folder with libsox's generator reset, and returns the status `sox` would end
// with; `messages` receives what it would print on standard error, `output`
// the frames each input of a join gave, one line each (empty for any other).
int Run(const std::vector<std::string> &arguments, std::string &messages, std::string &output);

} // namespace SoxCommand

} // namespace lexivo
