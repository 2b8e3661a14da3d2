/*
 * Carries one table export or import from its file dialog to the file. For export, makeHeader sets
 * the name used by both the proposed file name and the title line, openForWriting picks the path,
 * and writeTable writes the text. For import, openForReading picks the path and parse reads it,
 * keeping status and rows for the page.
 */
#include "rwtable.h"

#include <QBuffer>
#include <QFileDialog>

RWTable::RWTable() = default;
RWTable::~RWTable() = default;

void RWTable::makeHeader(const QString &systemType, const QString &idd, const QString &ido, const QString &sn)
{
    // Example: "AB", "1234", "77", "9" give "AB34_77_9".
    m_defaultName = systemType + idd.right(2) + QLatin1Char('_') + sn + QLatin1Char('_') + ido;
}

QString RWTable::proposedName() const
{
    return proposedFileName(m_defaultName) + m_extension;
}

bool RWTable::runDialog(bool save)
{
    QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("*") + m_extension);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The page asks before a file is replaced, once, for the name with its extension.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(proposedName());
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    m_accepted = true;
    m_filePath = dialog.selectedFiles().constFirst();
    return true;
}

bool RWTable::openForWriting()
{
    if (!runDialog(true))
        return false;
    // The extension may stand anywhere: with ".tbl", "data" becomes "data.tbl" and "old.TBL.txt"
    // stays as it is.
    if (!m_filePath.contains(m_extension, Qt::CaseInsensitive))
        m_filePath += m_extension;
    return true;
}

bool RWTable::writeTable(const QVector<QStringList> &rows, int tableKind)
{
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    // The whole text is built in memory, then reaches the file in a single whole-file write.
    TableTextFile::write(text, m_defaultName, rows, tableKind);
    const bool written = Platform::writeWholeFile(m_filePath, text.data(), &m_writeFailure);
    if (!written)
        emit writeToFileError();
    return written;
}

bool RWTable::openForReading()
{
    if (!runDialog(false))
        return false;
    parse();
    return true;
}

void RWTable::parse()
{
    const Platform::WholeFileRead file = Platform::readWholeFile(m_filePath, TableTextFile::MaxFileSize);
    m_readStatus = file.status;
    m_readReason = file.reason;
    // A failed read leaves a default result: no rows, status NoEndLine.
    m_result = file.status == Platform::WholeFileRead::Ok ? TableTextFile::parse(file.bytes)
                                                          : TableTextFile::ReadResult();
}
