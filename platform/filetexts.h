#pragma once

#include "wholefileread.h"

#include <QString>

namespace Platform {

struct WholeFileFailure;

// The program's own reasons about a file, in the interface language where the language table has
// them, given by name (texts.emptyFile = ...); a text the table lacks is shown in built-in English,
// so that a box says why whichever texts a language table holds. The system's own reasons come as
// the system gives them.
struct FileTexts {
    QString notRegularFile; // a folder, a pipe or a device in the file's place
    QString emptyFile;
    QString tooLarge;       // "%1" stands for the largest size in bytes
    QString incomplete;     // a write in place that stopped part way
    QString locked;         // another program kept its lock on the file

    QString notRegularFileShown() const;
    QString emptyFileShown() const;
    QString tooLargeShown(qint64 limit) const;
    QString incompleteShown() const;
    QString lockedShown() const;
    // Why a write failed as a box tells it: the program's own refusal in these texts, else the
    // system's reason.
    QString reasonOf(const WholeFileFailure &failure) const;
    // Why a whole-file read gave no bytes as a box tells it: the program's own refusals in these
    // texts (limit: the most bytes the reader took), else the reason the read gave.
    QString reasonOf(WholeFileRead::Status status, const QString &reason, qint64 limit) const;
};

// The built-in English texts.
QString notRegularFileText();
QString emptyFileText();
QString tooLargeFileText();
QString lockedFileText();
QString incompleteFileText(); // a write in place that stopped part way: what it means and what to do

// The system's own text for an error number, in the language its C library speaks here.
QString systemReason(int error);

}
