/*
 * Keeps the path of a database opened through RecordDb: Release empties it so the destructor no
 * longer discards, and Close and CloseInto release before closing, so the database is closed or
 * discarded once.
 */
#include "platform/recorddb/RecordDbHandle.h"

#include "platform/recorddb/RecordDb.h"

#include <utility>

RecordDbHandle RecordDbHandle::Open(const std::string &path, const std::string &password)
{
    return RecordDbHandle(RecordDb::Open(path, password) ? path : std::string());
}

RecordDbHandle::~RecordDbHandle()
{
    if (!path.empty()) {
        RecordDb::Discard(path);
    }
}

std::string RecordDbHandle::Release()
{
    return std::exchange(path, std::string());
}

bool RecordDbHandle::Close()
{
    // Released first: after a failed write the handle is empty all the same, and its destructor
    // does not discard.
    return !path.empty() && RecordDb::Close(Release());
}

bool RecordDbHandle::CloseInto(const std::string &targetPath)
{
    return !path.empty() && RecordDb::CloseInto(Release(), targetPath);
}
