#ifndef QUENDRA_LAUNCH_USERJVMOPTIONS_H
#define QUENDRA_LAUNCH_USERJVMOPTIONS_H

#include <string>

#include "config/OrderedTable.h"
#include "platform/FileLock.h"

// The rules of the JVM options that the user may change: the package's defaults,
// the user's overrides and the per-user file that keeps them.

// The defaults in their own order with the user's values in place, followed by
// the options that only the user has, in the user's order.
OrderedTable MergeUserJvmOptionTables(const OrderedTable& defaults, const OrderedTable& overrides);

// The new values worth keeping as overrides, in their order: those the defaults do
// not have and those that differ from their default. A value equal to its default
// is dropped.
OrderedTable SelectUserJvmOptionOverrides(const OrderedTable& defaults, const OrderedTable& newValues);

// "<roaming>\<appIdentifier>\packager\jvmuserargs.cfg"; an empty identifier puts
// the "packager" folder directly below the roaming folder. No macros are expanded.
std::wstring MakeUserConfigFileName(const std::wstring& roamingDataDirectory, const std::wstring& appIdentifier);

// The user's overrides: the section `section` of the user file when the file
// exists (a malformed file gives none and the preferences are not consulted),
// otherwise the Java user preferences of `appId`.
OrderedTable ReadUserJvmOptionOverrides(const std::wstring& fileName, const std::wstring& section,
                                        const std::wstring& appId);

// Replaces the user file with one section holding the overrides, creating missing
// folders. A file that cannot be replaced stays whole; the failure, with the file
// and the system's error, goes to the diagnostic log and to nobody else. True when
// the file now holds the overrides.
bool WriteUserJvmOptionOverrides(const std::wstring& fileName, const std::wstring& section,
                                 const OrderedTable& overrides);

// False when a key or value holds a character that the user file cannot carry: a
// line break (CR or LF), NUL, or half of a UTF-16 surrogate pair. The first such
// key goes to the diagnostic log.
bool CanStoreUserJvmOptions(const OrderedTable& values);

// How long a save waits for another instance of the application to finish its own.
// A save holds the lock only while it reads and writes one small file, so the limit
// matters only when a holder hangs (a network share that stopped answering).
const unsigned long kUserFileLockWaitMilliseconds = 3000;

// The lock that instances of the application hold while they save the user file:
// the file "<user file>.lock" beside it. Its folder is created first. A lock that
// another holder kept for the whole wait is logged; one that cannot exist at all
// (no folder for it) is not held and not logged: the save then goes on without it,
// and fails, logged, where the file itself cannot be written.
FileLock LockUserJvmOptionsFile(const std::wstring& fileName, unsigned long waitMilliseconds);

// What the user file holds now: its section `section`. A file that cannot be read
// in this format, or is not there, tells nothing about other instances: then
// `unchanged`.
OrderedTable ReadCurrentUserJvmOptionOverrides(const std::wstring& fileName, const std::wstring& section,
                                               const OrderedTable& unchanged);

// The overrides to write when this process last read or wrote `saved`, now wants
// `wanted`, and the file holds `current`. Only the keys this process changed since
// `saved` (added, given another value, or taken back to the default) take its value;
// every other key is as `current` has it, so changes of other instances stay. The
// process's keys keep its order, the keys only `current` has follow in theirs. When
// `current` equals `saved` the result is `wanted` itself.
OrderedTable MergeUserJvmOptionChanges(const OrderedTable& saved, const OrderedTable& wanted,
                                       const OrderedTable& current);

#endif
