#pragma once

#include "core/RecordRow.h"

struct AppState;

#include <initializer_list>
#include <vector>

// Entries as a large personal list holds them: entry i is "player<i>" with a password, phone, e-mail, two notes
// and an address numbered after it, and its category taken in turn from categories (UTF-8).
std::vector<RecordRow> BenchRows(int count, std::initializer_list<const char *> categories);

// Appends count entries to the signed-in account's records file, opened with the records key: entry i numbered after
// i, Chinese and ASCII mixed. False when the file does not open or cannot be written.
bool FillSignedInRecords(const AppState &state, int count);

// Window benchmarks run offscreen unless QT_QPA_PLATFORM names another platform; call before the QApplication.
void UseOffscreenUnlessSet();

// Runs the benchmarks the command line names, as BENCHMARK_MAIN does; 1 for an argument it does not know.
int RunBenchmarks(int argc, char **argv);
