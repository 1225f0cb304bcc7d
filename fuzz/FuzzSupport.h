#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Shared set-up of the fuzz harnesses: every harness starts the engine parts it
// needs once per process, and each input then starts from the same state.
namespace zn_fuzz {

// A directory of this process's own for the files the harnesses write.
const std::string &workDir();

// Points the log at "ZN_FUZZ_LOG" (default: /dev/null, since a long run would
// fill the disk); the log manager opens it when it starts.
void useFuzzLog();

// The log level of a harness: "ZN_FUZZ_LOG_LEVEL", by default 30, at which every
// message is formatted (the formatting of hostile text is one of the things under test).
int fuzzLogLevel();

// useFuzzLog, then starts the log manager at fuzzLogLevel().
void startLog();

// The input as text, bytes unchanged (zeros included).
std::string asText(const uint8_t *data, size_t size);

// Writes bytes to a file of the work directory, replacing it, and returns its path.
std::string writeWorkFile(const std::string &name, const std::string &bytes);

// Ends the process with a message when a property of the engine does not hold,
// so that libFuzzer records the input that broke it.
void require(bool condition, const char *what);
void require(bool condition, const std::string &what);

} // namespace zn_fuzz
