// One export or import: the default name, the dialogs, the extension rule and the file that an
// export replaces only once it is complete.

#include "../readfaults.h"
#include "../testfiles.h"
#include "modalanswerer.h"
#include "rwtable.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Tests RWTable on its own, without a page: each slot builds a fresh table, the ModalAnswerer
// answers its file dialogs, and every file lives in a temporary folder made anew for each test.
class TestRWTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void makeHeader_data();
    void makeHeader();
    void saveDialog_data();
    void saveDialog();
    void cancelledDialogs();
    void openDialogReads();
    void readsRegularFilesOnly_data();
    void readsRegularFilesOnly();
    void writeTable();
    void writeFailures_data();
    void writeFailures();
    void writeFailureKeepsEarlierFile();

private:
    // Replaced in each init, so the previous test's QTemporaryDir is destroyed, and its folder
    // removed, before the next test begins.
    std::unique_ptr<QTemporaryDir> tempDir;
    QDir dir;
    // Answers each file dialog with the next queued path, or cancels it when none is queued, and
    // records every dialog it saw.
    ModalAnswerer answerer;
};

void TestRWTable::init()
{
    // Clearing first keeps queued answers and dialog counts from leaking between tests;
    // cancelledDialogs counts on an empty queue so that both of its dialogs are cancelled.
    answerer.clear();
    tempDir = std::make_unique<QTemporaryDir>();
    QVERIFY(tempDir->isValid());
    dir = QDir(tempDir->path());
    // With the temporary folder as the working directory, anything written by a relative path
    // stays inside it.
    QDir::setCurrent(dir.path());
}

void TestRWTable::makeHeader_data()
{
    // The four parts are passed to makeHeader in this order.
    QTest::addColumn<QStringList>("parts"); // system type, IDD, IDO, SN
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QString>("proposedName");
    QTest::addColumn<QString>("title"); // between the title line's marks
    // Per the expectations, "4820_U" and the "65" at the end of the IDD give "4820_U65"; then
    // "_31415" (SN) and "_" plus the IDO follow.
    QTest::newRow("sample") << QStringList{"4820_U", "RK4820_U65", "Birch Lane 12, entrance A", "31415"}
                            << QStringLiteral("4820_U65_31415_Birch Lane 12, entrance A")
                            << QStringLiteral("4820_U65_31415_Birch Lane 12, entrance A.id")
                            << QStringLiteral("4820_U65_31415_Birch Lane 12, entrance A");
    // The IDD "5" is used whole, giving "T5"; blanks stay everywhere; only the proposed file name
    // turns "/" into "_".
    QTest::newRow("short IDD, blanks kept") << QStringList{"T", "5", " Gate 1/2 ", " 7"}
                                            << QStringLiteral("T5_ 7_ Gate 1/2 ") << QStringLiteral("T5_ 7_ Gate 1_2 .id")
                                            << QStringLiteral("T5_ 7_ Gate 1/2 ");
    // All parts empty leave only the two separators, "__".
    QTest::newRow("no first tree page") << QStringList{"", "", "", ""} << QStringLiteral("__")
                                        << QStringLiteral("__.id") << QStringLiteral("__");
    // Line breaks in the unit's texts: the title stays one line.
    QTest::newRow("control characters") << QStringList{"4820_U", "RK4820_U65", "Block\r\n3", "314\t15"}
                                        << QStringLiteral("4820_U65_314\t15_Block\r\n3")
                                        << QStringLiteral("4820_U65_314_15_Block__3.id")
                                        << QStringLiteral("4820_U65_314 15_Block  3");
}

// setExtension must come before makeHeader, or the proposed name would lack ".id".
void TestRWTable::makeHeader()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, defaultName);
    QFETCH(QString, proposedName);
    QFETCH(QString, title);
    RWTable table;
    table.setExtension(QStringLiteral(".id"));
    table.makeHeader(parts[0], parts[1], parts[2], parts[3]);
    QCOMPARE(table.defaultName(), defaultName);
    // The title line wraps the title in five asterisks on each side, as in the "*****t*****" first
    // lines that the import tests read.
    QCOMPARE(table.headerLine(), QStringLiteral("*****") + title + QStringLiteral("*****"));
    QCOMPARE(table.proposedName(), proposedName);
}

void TestRWTable::saveDialog_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    // The extension is added unless the chosen name already ends with it: "keys" becomes
    // "keys.id", "keys.ID.txt" stays as chosen, and an empty extension adds nothing.
    QTest::newRow("appended") << ".id" << "keys" << "keys.id";
    QTest::newRow("has it") << ".id" << "keys.id" << "keys.id";
    QTest::newRow("has it in another case, inside") << ".id" << "keys.ID.txt" << "keys.ID.txt";
    QTest::newRow("other extension") << ".nm" << "names.txt" << "names.txt.nm";
    QTest::newRow("no extension") << "" << "table" << "table";
}

void TestRWTable::saveDialog()
{
    QFETCH(QString, extension);
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    RWTable table;
    table.setExtension(extension);
    // The IDO "A/B" shows the slash becoming "_" in the name that the dialog proposes.
    table.makeHeader(QStringLiteral("4820_U"), QStringLiteral("RK65"), QStringLiteral("A/B"), QStringLiteral("1"));
    answerer.files << dir.filePath(chosen);
    QVERIFY(table.openForWriting());
    QVERIFY(table.isAccepted());
    QCOMPARE(table.filePath(), dir.filePath(path));

    QCOMPARE(answerer.fileDialogs.size(), 1);
    const ModalAnswerer::FileDialogSeen seen = answerer.fileDialogs.first();
    QVERIFY(seen.save);
    // The save dialog offers a single filter, "*" followed by the extension, e.g. "*.id".
    QCOMPARE(seen.nameFilters, QStringList{QStringLiteral("*") + extension});
    QCOMPARE(seen.proposedName, QStringLiteral("4820_U65_1_A_B") + extension);
}

void TestRWTable::cancelledDialogs()
{
    // Nothing is queued, so both dialogs are cancelled; the write dialog opens first, so index 1
    // is the open dialog.
    RWTable table;
    table.setExtension(QStringLiteral(".op"));
    QVERIFY(!table.openForWriting());
    QVERIFY(!table.openForReading());
    QVERIFY(!table.isAccepted());
    QCOMPARE(answerer.fileDialogs.size(), 2);
    QVERIFY(!answerer.fileDialogs[1].save);
    QCOMPARE(answerer.fileDialogs[1].nameFilters, QStringList{QStringLiteral("*.op")});
}

void TestRWTable::openDialogReads()
{
    const QString path = dir.filePath(QStringLiteral("in.id"));
    // Every field ends in a TAB, so the row yields "0" and "1A2B" with no empty third field; the
    // end line has no line end.
    const QByteArray bytes("*****t*****\r\n0\t1A2B\t\r\nEnd Of Table TM_Flat");
    QVERIFY(writeFile(path, bytes));
    RWTable table;
    table.setExtension(QStringLiteral(".id"));
    answerer.files << path;
    QVERIFY(table.openForReading());
    QCOMPARE(table.filePath(), path);
    QCOMPARE(table.readStatus(), Platform::WholeFileRead::Ok);
    QCOMPARE(table.result().status, TableTextFile::ReadResult::Ok);
    QCOMPARE(table.rows(), (QVector<QStringList>{{"0", "1A2B"}}));
    QCOMPARE(readFile(path), bytes); // reading never writes

    // setFilePath followed by parse re-reads without a dialog; a missing file gives Unreadable
    // with the system's ENOENT text and leaves no rows.
    table.setFilePath(dir.filePath(QStringLiteral("gone.id")));
    table.parse();
    QCOMPARE(table.readStatus(), Platform::WholeFileRead::Unreadable);
    QCOMPARE(table.readReason(), systemReason(ENOENT));
    QVERIFY(table.rows().isEmpty());
}

void TestRWTable::readsRegularFilesOnly_data()
{
    using R = Platform::WholeFileRead;
    QTest::addColumn<QString>("source");
    // When true, ReadFault puts a pipe in the file's place while the parse opens it.
    QTest::addColumn<bool>("pipeAtOpen"); // a pipe takes the file's place as it is opened
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder" << false << int(R::NotRegularFile) << "not a regular file";
    QTest::newRow("named pipe") << "fifo" << false << int(R::NotRegularFile) << "not a regular file";
    QTest::newRow("link to /dev/zero") << "zero" << false << int(R::NotRegularFile) << "not a regular file";
    QTest::newRow("pipe put in the file's place at the open") << "100" << true << int(R::NotRegularFile)
                                                              << "not a regular file";
    QTest::newRow("empty") << "0" << false << int(R::Empty) << "the file is empty";
    // One byte past the largest table file: refused unread (the file is sparse).
    QTest::newRow("too large") << "sparse" << false << int(R::TooLarge) << "the file holds more than 67108864 bytes";
}

// A pipe would block the open for ever and /dev/zero deliver without end: neither is read, nor a
// pipe put in the file's place once it was chosen; the import is refused with a reason.
void TestRWTable::readsRegularFilesOnly()
{
    QFETCH(QString, source);
    QFETCH(bool, pipeAtOpen);
    QFETCH(int, status);
    QFETCH(QString, reason);
    const QString path = dir.filePath(QStringLiteral("in.id"));
    // resize to MaxFileSize + 1 makes the file one byte too large without writing its bytes; the
    // QFile closes at the end of the block.
    if (source == QLatin1String("sparse")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(TableTextFile::MaxFileSize + 1));
    } else {
        QVERIFY(makeSource(path, source));
    }
    RWTable table;
    table.setFilePath(path);
    {
        // The fault lives only for the parse call; waited() tells whether the parse blocked in the
        // open.
        const ReadFault met(path, pipeAtOpen ? QStringLiteral("pipe at open") : QString());
        table.parse();
        QVERIFY2(!met.waited(), "the import waited in the open of the pipe");
    }
    QCOMPARE(int(table.readStatus()), status);
    QCOMPARE(table.readReason(), reason);
    QVERIFY(table.rows().isEmpty());
}

void TestRWTable::writeTable()
{
    const QString path = dir.filePath(QStringLiteral("out.id"));
    // The earlier 5000 bytes are longer than the new table, so the comparison below proves the
    // file was replaced, not overwritten in place with a leftover tail.
    QVERIFY(writeFile(path, QByteArray(5000, 'x')));
    RWTable table;
    table.makeHeader(QStringLiteral("S"), QStringLiteral("65"), QStringLiteral("O"), QStringLiteral("1"));
    table.setFilePath(path);
    QSignalSpy errors(&table, &RWTable::writeToFileError);
    // Expected text: system "S" and IDD "65", then "_1" (SN) and "_O" (IDO); each field is
    // followed by a TAB, each line ends in CR LF, and the end line has none.
    QVERIFY(table.writeTable({{"0", "1A2B", "3"}}, 2));
    QCOMPARE(errors.count(), 0);
    QCOMPARE(readFile(path), QByteArray("*****S65_1_O*****\r\n0\t1A2B\t3\t\r\nEnd Of Table TM_Flat"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.id")}); // no temporary left
}

void TestRWTable::writeFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // Folder failures carry the system's reason text; a folder or pipe at the path itself gets
    // "not a regular file".
    QTest::newRow("missing folder") << QStringLiteral("missing/out.id") << systemReason(ENOENT);
    QTest::newRow("folder is a file") << QStringLiteral("plain/out.id") << systemReason(ENOTDIR);
    QTest::newRow("folder in the file's place") << QStringLiteral("folder.id") << "not a regular file";
    QTest::newRow("named pipe") << QStringLiteral("pipe.id") << "not a regular file";
}

// Refused at once, told by the signal as the page connects it (by its signature) with the path and
// reason the export keeps, and nothing touched: a pipe is not opened (the open would wait for a
// reader) nor replaced by a file.
void TestRWTable::writeFailures()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    // Every row's target is made for each row, so the checks after the write can prove that none
    // of them was touched.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.id/inside")));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("plain")), "plain"));
    QVERIFY(makeSource(dir.filePath(QStringLiteral("pipe.id")), QStringLiteral("fifo")));
    RWTable table;
    table.setFilePath(dir.filePath(path));
    QSignalSpy errors(&table, SIGNAL(writeToFileError()));
    bool written = true;
    {
        // Scoped to the write alone; rescued() tells whether the export blocked opening the pipe.
        PipeRescue rescue(dir.filePath(QStringLiteral("pipe.id")));
        written = table.writeTable({{"0"}}, 2);
        QVERIFY2(!rescue.rescued(), "the export waited in the open of the pipe");
    }
    QVERIFY(!written);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(table.filePath(), dir.filePath(path));
    QCOMPARE(table.writeFailure().reason, reason);
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.id/inside"))).isDir());
    QVERIFY(isPipe(dir.filePath(QStringLiteral("pipe.id"))));
    QCOMPARE(readFile(dir.filePath(QStringLiteral("plain"))), QByteArray("plain"));
    // The missing folder was not created on the way to failing.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

// A disk that fills up in the middle of the export (here: a file size limit) leaves the earlier
// file as it was, and the reason is the system's.
void TestRWTable::writeFailureKeepsEarlierFile()
{
    const QString path = dir.filePath(QStringLiteral("keys.id"));
    const QByteArray earlier("*****old*****\r\n0\t1A2B\t\r\nEnd Of Table TM_Flat");
    QVERIFY(writeFile(path, earlier));

    RWTable table;
    table.setFilePath(path);
    QSignalSpy errors(&table, &RWTable::writeToFileError);
    // Each row is written as 16 bytes ("2047", "FFFF", "255", three TABs, CR LF), so 2048 rows
    // make 32768 bytes, far past the 4096-byte limit.
    QVector<QStringList> rows(2048, QStringList{"2047", "FFFF", "255"});

    bool written = true;
    {
        // The limit holds only for the write; it is lifted at the end of the block, before the
        // file is read back.
        const FileSizeLimit limit(4096);
        QVERIFY(limit.isSet());
        written = table.writeTable(rows, 2);
    }

    QVERIFY(!written);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(table.writeFailure().reason, systemReason(EFBIG));
    QCOMPARE(readFile(path), earlier);
    // Hidden is included so that a hidden temporary file left behind would also fail the
    // comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keys.id")});
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRWTable)
#include "tst_rwtable.moc"
