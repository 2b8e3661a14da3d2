/*
 * Turns the program's own refusals about a file into the text a box shows. Each *Shown method
 * takes the language table's text when it is not empty, and the built-in English otherwise. The
 * two reasonOf overloads pick one of these by failure kind or read status, and pass the system's
 * or the read's own reason through for any other case.
 */
#include "filetexts.h"

#include "wholefile.h"

#include <cstring>

namespace Platform {

namespace {

// An empty table text counts as missing, so the built-in English stands in for it.
QString shown(const QString &language, const QString &builtIn)
{
    return language.isEmpty() ? builtIn : language;
}

}

QString notRegularFileText()
{
    return QStringLiteral("not a regular file");
}

QString emptyFileText()
{
    return QStringLiteral("the file is empty");
}

QString tooLargeFileText()
{
    // The reader fills "%1" with arg; tooLargeShown fills it with replace.
    return QStringLiteral("the file holds more than %1 bytes");
}

QString lockedFileText()
{
    return QStringLiteral("the file is locked by another program");
}

QString incompleteFileText()
{
    return QStringLiteral("The write stopped part way while the file was written in place: the file on disk may be "
                          "incomplete. The data stay in the program: save them to another file.");
}

QString systemReason(int error)
{
    // strerror's text is in the C library's locale encoding, so it is decoded with fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FileTexts::notRegularFileShown() const
{
    return shown(notRegularFile, notRegularFileText());
}

QString FileTexts::emptyFileShown() const
{
    return shown(emptyFile, emptyFileText());
}

// A text without "%1" is shown as it stands.
QString FileTexts::tooLargeShown(qint64 limit) const
{
    // Every "%1" is replaced: with limit 1048576, "more than %1 bytes" becomes "more than 1048576
    // bytes".
    return shown(tooLarge, tooLargeFileText()).replace(QLatin1String("%1"), QString::number(limit));
}

QString FileTexts::incompleteShown() const
{
    return shown(incomplete, incompleteFileText());
}

QString FileTexts::lockedShown() const
{
    return shown(locked, lockedFileText());
}

QString FileTexts::reasonOf(const WholeFileFailure &failure) const
{
    switch (failure.kind) {
    case WholeFileFailure::NotRegularFile:
        return notRegularFileShown();
    case WholeFileFailure::Locked:
        return lockedShown();
    // Failed, Incomplete and None keep the failure's own reason, so Incomplete gives the system's
    // text rather than incompleteShown.
    default:
        return failure.reason;
    }
}

QString FileTexts::reasonOf(WholeFileRead::Status status, const QString &reason, qint64 limit) const
{
    switch (status) {
    case WholeFileRead::NotRegularFile:
        return notRegularFileShown();
    case WholeFileRead::Empty:
        return emptyFileShown();
    case WholeFileRead::TooLarge:
        return tooLargeShown(limit);
    case WholeFileRead::Locked:
        return lockedShown();
    // Ok and Unreadable return the read's reason unchanged.
    default:
        return reason;
    }
}

}
