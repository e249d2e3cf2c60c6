#pragma once

// Makes SQLite wipe (sodium_memzero) every block of its memory before freeing or moving it: its page cache and value
// registers hold record values while an image is built or read. Process-wide; takes effect only when called before
// SQLite's first use in the process (the record engine calls it before each database it opens). False when SQLite
// was already in use, so that its memory is freed unwiped.
bool EnsureSqliteWipesMemory();
