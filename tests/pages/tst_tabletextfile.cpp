// The table text format on devices: what a table writes, what a reader takes, what it refuses.

#include "keytable.h"
#include "tabletextfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Tests a table text format in which write puts a title between five-asterisk marks, then each row
// as fields that each end in a TAB with CR LF after every line, then an end line picked by the
// kind number, while parse turns such bytes back into rows or gives a status with the number and
// text of the failing line. Each slot with a _data partner runs once per row that partner adds,
// fetching its columns by name and comparing. Further slots cover key tables written by
// KeyTable::writeKeyTable, describeLine's display form of a line, and proposedFileName. The
// metatype declaration lets Status serve as a QTest column type in read_data.
Q_DECLARE_METATYPE(TableTextFile::ReadResult::Status)

using Rows = QVector<QStringList>;

// QtTest calls each private slot as a test; a slot named X_data only fills the table that X then
// runs row by row.
class TestTableTextFile : public QObject
{
    Q_OBJECT

private slots:
    void write_data();
    void write();
    void writeToFullDevice();
    void read_data();
    void read();
    void readExtractorFile_data();
    void readExtractorFile();
    void describeLine_data();
    void describeLine();
    void proposedFileName_data();
    void proposedFileName();
};

// Each row gives the expected bytes in full, so any change to marks, separators or end lines shows
// up here.
void TestTableTextFile::write_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");

    // Traced for kind 2: the title goes between "*****" marks, each field gets its own TAB, so the
    // row 0,1A2B,12 becomes "0\t1A2B\t12\t", every line ends in CR LF, and the end line "End Of
    // Table TM_Flat" has no line break after it.
    QTest::newRow("key table") << QStringLiteral("4820_H65_00042_Gate 1")
                               << Rows{{"0", "1A2B", "12"}, {"1", "-----", "-----"}} << 2
                               << QByteArray("*****4820_H65_00042_Gate 1*****\r\n"
                                             "0\t1A2B\t12\t\r\n"
                                             "1\t-----\t-----\t\r\n"
                                             "End Of Table TM_Flat");
    // A null title still writes both marks, giving ten asterisks in a row; kind 1 ends with the
    // lock-code end line.
    QTest::newRow("lock codes") << QString() << Rows{{"1", "1", "0123", "0", "3"}} << 1
                                << QByteArray("**********\r\n1\t1\t0123\t0\t3\t\r\nEnd Of Table Code/Flat Options");
    // Names outside ASCII are written as UTF-8, without byte-order mark.
    QTest::newRow("names") << QStringLiteral("Łąka") << Rows{{"0", QStringLiteral("  Żółć  "), "7", "2", "2"}} << 3
                           << QByteArray("*****\xc5\x81\xc4\x85ka*****\r\n"
                                         "0\t  \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87  \t7\t2\t2\t\r\n"
                                         "End Of Table DB_NAME");
    // A line break in the unit's texts (the IDO) would cut the title line.
    QTest::newRow("control characters in the title")
        << QStringLiteral("4820_U65_1_Block\r\n3\t\x7f") << Rows{{"0", "1A2B", "12"}} << 2
        << QByteArray("*****4820_U65_1_Block  3  *****\r\n0\t1A2B\t12\t\r\nEnd Of Table TM_Flat");
    // With no rows the end line follows the title at once; an empty row writes only CR LF, with no
    // TAB.
    QTest::newRow("no rows") << QStringLiteral("t") << Rows{} << 2 << QByteArray("*****t*****\r\nEnd Of Table TM_Flat");
    QTest::newRow("empty row") << QStringLiteral("t") << Rows{{}} << 2
                               << QByteArray("*****t*****\r\n\r\nEnd Of Table TM_Flat");
    // Kind 0 writes no end line at all, which is why write stops before reading such output back.
    QTest::newRow("other kind") << QStringLiteral("t") << Rows{{"x"}} << 0 << QByteArray("*****t*****\r\nx\t\r\n");
}

// Compares the exact bytes, then parses them again so writer and reader stay in step.
void TestTableTextFile::write()
{
    QFETCH(QString, title);
    QFETCH(Rows, rows);
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);

    // QBuffer writes straight into written, so the bytes can be compared while the buffer is still
    // open.
    QByteArray written;
    QBuffer buffer(&written);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(TableTextFile::write(buffer, title, rows, kind));
    QCOMPARE(written, bytes);

    // What was written reads back as it was.
    if (kind == 0)
        return;
    // Only rows are compared, so titles that write changes, such as control characters turned into
    // spaces, do not stop the round trip; leading and trailing spaces in a name must survive it.
    const TableTextFile::ReadResult read = TableTextFile::parse(written);
    QCOMPARE(read.status, TableTextFile::ReadResult::Ok);
    QCOMPARE(read.rows, rows);
}

// Writes to /dev/full fail for lack of space; Unbuffered makes the failure reach write itself
// instead of a later flush, and write must then return false. Systems without the device skip the
// test.
void TestTableTextFile::writeToFullDevice()
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full");
    QVERIFY(!TableTextFile::write(full, QStringLiteral("t"), Rows{{"1", "2"}}, 2));
}

// badLine is 0 and badLineText empty whenever the status is Ok; on any failure rows are empty.
void TestTableTextFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TableTextFile::ReadResult::Status>("status");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QString>("badLineText");

    using R = TableTextFile::ReadResult;
    const QByteArray end("End Of Table TM_Flat");
    // CR LF and LF are both line ends, and a line break after the end line is allowed.
    QTest::newRow("CR LF") << QByteArray("*****t*****\r\n1\t2\t\r\n3\t4\t\r\n") + end << R::Ok
                           << Rows{{"1", "2"}, {"3", "4"}} << 0 << QString();
    QTest::newRow("LF") << QByteArray("*****t*****\n1\t2\t\n") + end + "\n" << R::Ok << Rows{{"1", "2"}} << 0 << QString();
    // A field is the text before each TAB, so "1\t2\t3" yields 1 and 2, and a line without any TAB
    // yields an empty row. A first line without the mark is still taken as the title.
    QTest::newRow("text after the last TAB") << QByteArray("t\n1\t2\t3\n") + end << R::Ok << Rows{{"1", "2"}} << 0
                                             << QString();
    QTest::newRow("line without TAB") << QByteArray("t\nabc\n") + end << R::Ok << Rows{{}} << 0 << QString();
    // Adjacent TABs give an empty field in between.
    QTest::newRow("two TABs in a row") << QByteArray("t\n1\t\t3\t\n") + end << R::Ok << Rows{{"1", "", "3"}} << 0
                                       << QString();
    // A blank line becomes an empty row, not a skipped one.
    QTest::newRow("blank line") << QByteArray("t\r\n\r\n1\t\r\n") + end << R::Ok << Rows{{}, {"1"}} << 0 << QString();
    // A first line that opens with the title mark is the title, whatever follows its closing mark
    // (as an editor, a spreadsheet or a second CR LF conversion leaves it) and whatever its text says.
    QTest::newRow("blank after the title") << QByteArray("*****t***** \r\n1\t2\t\r\n") + end << R::Ok
                                           << Rows{{"1", "2"}} << 0 << QString();
    QTest::newRow("TAB after the title") << QByteArray("*****t*****\t\r\n1\t2\t\r\n") + end << R::Ok
                                         << Rows{{"1", "2"}} << 0 << QString();
    // CR CR LF counts as one line end, so no empty rows appear between the rows.
    QTest::newRow("CR CR LF") << QByteArray("*****t*****\r\r\n1\t2\t\r\r\n3\t4\t\r\r\n") + end + "\r\r\n" << R::Ok
                              << Rows{{"1", "2"}, {"3", "4"}} << 0 << QString();
    // Inside a marked title the end line's words do not end the table.
    QTest::newRow("end line's words in the title")
        << QByteArray("*****4820_U6501_31415_End of table street 5*****\r\n1\t2\t\r\n") + end << R::Ok
        << Rows{{"1", "2"}} << 0 << QString();
    QTest::newRow("end line's words after the title") << QByteArray("*****t*****End Of Table\r\n1\t2\t\r\n") + end
                                                      << R::Ok << Rows{{"1", "2"}} << 0 << QString();
    // A title written before control characters became spaces: its CR joins no rows to it.
    QTest::newRow("CR and the end line's words in the title")
        << QByteArray("*****Block\rEnd of table 5*****\r\n1\t2\t\r\n") + end << R::Ok << Rows{{"1", "2"}} << 0
        << QString();
    // Even a title that is exactly the end line's words is still a title.
    QTest::newRow("end line as the title") << QByteArray("*****END OF TABLE*****\r\n1\t2\t\r\n") + end << R::Ok
                                           << Rows{{"1", "2"}} << 0 << QString();
    // An unmarked first line that is the end line ends the table at once, so the rows after it are
    // never read.
    QTest::newRow("end line as a first line without the mark") << QByteArray("END OF TABLE\r\n1\t2\t\r\n") + end
                                                               << R::Ok << Rows{} << 0 << QString();
    // A later line holding the end line's words, in any case and even after a TAB, ends the table:
    // the row 2 after it is dropped and the status stays Ok.
    QTest::newRow("end line in a row") << QByteArray("t\n1\t\nx\tend of table\t\n2\t\n") << R::Ok << Rows{{"1"}} << 0
                                       << QString();
    QTest::newRow("lock-code end line") << QByteArray("t\n1\t\nEnd Of Table Code/Flat Options") << R::Ok
                                        << Rows{{"1"}} << 0 << QString();
    // Rows are decoded as UTF-8, and spaces around a field are kept.
    QTest::newRow("name outside ASCII") << QByteArray("t\n0\t \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87 \t\n") + end << R::Ok
                                        << Rows{{"0", QStringLiteral(" Żółć ")}} << 0 << QString();
    // A leading byte-order mark is skipped, so "t" is the title and does not turn up as a row.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbft\n1\t\n") + end << R::Ok << Rows{{"1"}} << 0
                                     << QString();
    // The title is not checked for UTF-8; only rows and the end line are.
    QTest::newRow("title not UTF-8") << QByteArray("*****\xa3\xb9ka*****\n1\t\n") + end << R::Ok << Rows{{"1"}} << 0
                                     << QString();
    // Nothing after the end line is read, so bytes that are not UTF-8 there do no harm.
    QTest::newRow("bytes after the end line") << QByteArray("t\n1\t\n") + end + "\n\xff\xfe\n" << R::Ok
                                              << Rows{{"1"}} << 0 << QString();
    QTest::newRow("CR alone") << QByteArray("*****t*****\r1\t2\t\r3\t4\t\r") + end << R::LoneCr << Rows{} << 1
                              << QStringLiteral("*****t*****\r1\t2\t\r3\t4\t\r") + end;
    QTest::newRow("CR alone after the title") << QByteArray("*****t*****\r\n1\t2\t\r") + end + "\r" << R::LoneCr << Rows{}
                                              << 2 << QStringLiteral("1\t2\t\r") + end;
    // A lone CR right after the closing mark fails even though the title holds the end line's
    // words.
    QTest::newRow("CR alone, end line's words in the title")
        << QByteArray("*****End of table street 5*****\r1\t2\t\r") + end << R::LoneCr << Rows{} << 1
        << QStringLiteral("*****End of table street 5*****\r1\t2\t\r") + end;
    // A CR between the two marks stays inside the title and does not end a line.
    QTest::newRow("CR inside the title") << QByteArray("*****Block\r3*****\r\n1\t2\t\r\n") + end << R::Ok
                                         << Rows{{"1", "2"}} << 0 << QString();
    // A first line that opens with the mark but has no closing mark is a broken title; the text
    // shown is that line without its line end.
    QTest::newRow("title cut by a line break") << QByteArray("*****4820_U65_1_Block\r\n3*****\r\n1\t2\t\r\n") + end
                                               << R::BrokenTitle << Rows{} << 1 << QStringLiteral("*****4820_U65_1_Block");
    // The mark followed straight by a line break is also a broken title.
    QTest::newRow("title cut after its mark") << QByteArray("*****\n*****\n1\t2\t\n") + end << R::BrokenTitle << Rows{}
                                              << 1 << QStringLiteral("*****");
    QTest::newRow("no byte") << QByteArray() << R::NoEndLine << Rows{} << 1 << QString();
    QTest::newRow("title only") << QByteArray("*****t*****\r\n") << R::NoEndLine << Rows{} << 1
                                << QStringLiteral("*****t*****");
    // A missing end line is reported at the last line read, here 3, without its line end.
    QTest::newRow("no end line") << QByteArray("t\r\n1\t2\t\r\n3\t4\t\r\n") << R::NoEndLine << Rows{} << 3
                                 << QStringLiteral("3\t4\t");
    QTest::newRow("cut mid-line") << QByteArray("t\r\n1\t2\t\r\n3\t4") << R::NoEndLine << Rows{} << 3
                                  << QStringLiteral("3\t4");
    // A cut-off end line does not count as the end line.
    QTest::newRow("cut in the end line") << QByteArray("t\r\n1\t2\t\r\nEnd Of Ta") << R::NoEndLine << Rows{} << 3
                                         << QStringLiteral("End Of Ta");
    // Text that is not UTF-8 fails with its line number, and the shown text puts U+FFFD in place
    // of the bad byte.
    QTest::newRow("row not UTF-8") << QByteArray("t\r\n0\tAdamski\t\r\n1\t\xa3uk\t\r\n") + end << R::NotUtf8 << Rows{}
                                   << 3 << QStringLiteral("1\t\uFFFDuk\t");
    // Overlong forms count as not UTF-8, each bad byte showing as one U+FFFD.
    QTest::newRow("overlong UTF-8") << QByteArray("t\n0\t\xc0\xaf\t\n") + end << R::NotUtf8 << Rows{} << 2
                                    << QStringLiteral("0\t\uFFFD\uFFFD\t");
    // The end line is checked for UTF-8 as well.
    QTest::newRow("end line not UTF-8") << QByteArray("t\n1\t\nEnd Of Table \xff") << R::NotUtf8 << Rows{} << 3
                                        << QStringLiteral("End Of Table \uFFFD");
}

// All four fields of the result are compared, so the failing line must be exact too.
void TestTableTextFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TableTextFile::ReadResult::Status, status);
    QFETCH(Rows, rows);
    QFETCH(int, badLine);
    QFETCH(QString, badLineText);

    const TableTextFile::ReadResult result = TableTextFile::parse(bytes);
    QCOMPARE(result.status, status);
    QCOMPARE(result.rows, rows);
    QCOMPARE(result.badLine, badLine);
    QCOMPARE(result.badLineText, badLineText);
}

// Paths with a line break or the end line's words, which go into the title, must not change what
// is read.
void TestTableTextFile::readExtractorFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("folder with a line break") << QStringLiteral("C:/da\nta/unit.id");
    QTest::newRow("folder named with the end line's words") << QStringLiteral("/srv/End of table backups/unit.id");
}

// The extractor's key tables end every line, the end line included, and put no TAB after the flat:
// a reader takes position and hash, whatever the path in the title holds.
void TestTableTextFile::readExtractorFile()
{
    // Only the first and the last of the four fields of each slot row come back from parse.
    QFETCH(QString, path);
    const QVector<KeyTable::SlotRow> slotRows{{QStringLiteral("   0"), QStringLiteral("  1f"), QStringLiteral("0a1b2c3d4e5f"),
                                            QStringLiteral("a1b2")},
                                           {QStringLiteral("   1"), QStringLiteral("-----"),
                                            QStringLiteral("------------"), QStringLiteral("-----")}};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // The test expects Ok even for a path holding LF, so the written title must not split across
    // lines.
    QVERIFY(KeyTable::writeKeyTable(buffer, path, slotRows));
    const TableTextFile::ReadResult result = TableTextFile::parse(bytes);
    QCOMPARE(result.status, TableTextFile::ReadResult::Ok);
    // Leading spaces in the position stay, and the empty slot reads back as dashes.
    QCOMPARE(result.rows, (Rows{{"   0", "a1b2"}, {"   1", "-----"}}));
}

// Lines are prefixed with the number and ": "; each TAB becomes " | ", CR and LF are named, and
// other control characters and DEL become <0xNN> in upper-case hex.
void TestTableTextFile::describeLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fields") << QStringLiteral("7\tXYZ\t3\t") << QStringLiteral("12: 7 | XYZ | 3 | ");
    QTest::newRow("line ends") << QStringLiteral("a\r\nb\r") << QStringLiteral("12: a<CR><LF>b<CR>");
    QTest::newRow("other control characters") << QStringLiteral("a\x01" "b\x7f")
                                              << QStringLiteral("12: a<0x01>b<0x7F>");
    // Characters that would break the box's line or turn what follows them around.
    QTest::newRow("line and paragraph separators") << QString::fromUtf8("a\u2028b\u2029c")
                                                   << QStringLiteral("12: a<LS>b<PS>c");
    // Direction marks are named, and so are the separators in the row above, so nothing unseen can
    // reorder or break the shown line.
    QTest::newRow("direction marks") << QString::fromUtf8("1\u200E2\u200F3\u061C4")
                                     << QStringLiteral("12: 1<LRM>2<RLM>3<ALM>4");
    // Embeddings and overrides are named, and TAB still turns into " | " among them.
    QTest::newRow("embeddings and overrides")
        << QString::fromUtf8("\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee\tABCD\t")
        << QStringLiteral("12: <LRE>a<RLE>b<PDF>c<LRO>d<RLO>e | ABCD | ");
    QTest::newRow("isolates") << QString::fromUtf8("\u2066a\u2067b\u2068c\u2069")
                              << QStringLiteral("12: <LRI>a<RLI>b<FSI>c<PDI>");
    // Letters of right-to-left scripts are kept; only formatting characters are named.
    QTest::newRow("letters of right-to-left scripts stay") << QString::fromUtf8("\u05D0\u05D1 \u0627\t")
                                                           << QString::fromUtf8("12: \u05D0\u05D1 \u0627 | ");
    // 130 characters are cut to 120 plus U+2026, the prefix not counting toward the 120.
    QTest::newRow("long line") << QString(130, QLatin1Char('x')) << QStringLiteral("12: ") + QString(120, QLatin1Char('x')) + QChar(0x2026);
}

// Passes 12 as the line number, which sets the "12: " prefix in every expected string.
void TestTableTextFile::describeLine()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(TableTextFile::describeLine(12, text), shown);
}

// Slashes, backslashes and control characters each become "_"; spaces, commas and letters outside
// ASCII stay.
void TestTableTextFile::proposedFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QStringLiteral("4820_U65_31415_Birch Lane 12, entrance A")
                           << QStringLiteral("4820_U65_31415_Birch Lane 12, entrance A");
    QTest::newRow("folders") << QStringLiteral("4820_U65_1_Block 3/4\\5") << QStringLiteral("4820_U65_1_Block 3_4_5");
    // The dots stay, but with the slashes gone the name can no longer climb out of a folder.
    QTest::newRow("parent folder") << QStringLiteral("../../etc") << QStringLiteral(".._.._etc");
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x7f" "d") << QStringLiteral("a_b_c_d");
    QTest::newRow("letters outside ASCII") << QStringLiteral("Łąka 5") << QStringLiteral("Łąka 5");
}

// proposedFileName is a free function at global scope, not a TableTextFile member.
void TestTableTextFile::proposedFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(::proposedFileName(text), name);
}

// Builds main without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestTableTextFile)
#include "tst_tabletextfile.moc"
