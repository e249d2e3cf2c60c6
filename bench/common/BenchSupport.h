#pragma once

#include "core/RecordRow.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

struct AppState;
class SecureKey;

// Entries as a large personal list holds them: entry i is "player<i>" with a password, phone, e-mail, two notes
// and an address numbered after it, and its category taken in turn from categories (UTF-8).
std::vector<RecordRow> BenchRows(int count, std::initializer_list<const char *> categories);

// Appends count entries to the signed-in account's records file, opened with the records key: entry i numbered after
// i, Chinese and ASCII mixed. False when the file does not open or cannot be written.
bool FillSignedInRecords(const AppState &state, int count);

// Window benchmarks run offscreen unless QT_QPA_PLATFORM names another platform; call before the QApplication.
void UseOffscreenUnlessSet();

// Runs the benchmarks the command line names, as BENCHMARK_MAIN does; 1 for an argument it does not know and when a
// benchmark reported an error (SkipWithError), so that a failed check fails the program.
int RunBenchmarks(int argc, char **argv);

// Reads the whole file into bytes, resized to the file's size; false when it cannot be read whole.
bool ReadWholeFile(const std::string &path, std::vector<unsigned char> &bytes);

// Decrypts the bytes of a records file in place, as the floors take it apart with the bare libraries: the header
// (RecordFile::headerSize bytes, the associated data, ending in the nonce), then the XChaCha20-Poly1305 ciphertext of
// the image and its tag. The image then starts at RecordFile::headerSize. Its size, or nothing when the bytes are too
// short or do not authenticate under key.
std::optional<std::size_t> DecryptRecordFileInPlace(std::vector<unsigned char> &bytes, const SecureKey &key);
