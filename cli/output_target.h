#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace merivo::cli {

// What a command writes: one file (a document, an export, a backup), or files into a folder
// (`pdf --all`).
enum class OutputKind { File, Folder };

// Checks the path given to --output before anything is read or built, and throws InputError
// when it may not be written: something that is not a regular file (a device, a FIFO, a socket,
// a link to one, a link that leads nowhere), a folder where a file is wanted or a file where a
// folder is, one of `untouchable` (the store's files, the command's input), or an existing file
// without `force`.
void checkOutputTarget(const QString& path, OutputKind kind, bool force, const QStringList& untouchable);

// The files that make up the SQLite store at `storePath`: the database, its journals, its shared
// memory and the lock file the program holds beside it.
QStringList storeFiles(const QString& storePath);

// Who may read a file the tool writes. Documents get the user's usual permissions; the archive's
// exports and backups hold the clients' personal data and are the user's alone.
enum class FileAccess { Usual, OwnerOnly };

// The hidden file beside `path` its bytes are written to before they take the name: `.NAME.part`.
// A run that was killed leaves it; the next run for the same output removes it.
QString partialFileFor(const QString& path);

// Writes `bytes` to `path` through its partial file, which reaches the disk and then takes the
// name in one step (through a link, the file it leads to). An existing file is replaced only
// when `replace`. Throws Error with one line naming the file and the reason ("the disk … is full").
void writeOutputFile(const QString& path, const QByteArray& bytes, FileAccess access, bool replace);

// The system's reason for `error` (an errno value) in words for one line; a full disk is called
// that.
QString systemReason(int error, const QString& path);

} // namespace merivo::cli
