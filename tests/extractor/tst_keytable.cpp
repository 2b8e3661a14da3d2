/*
 * Checks the KeyTable functions against synthetic RK-4810 images from rk4810Image: slotRow turns
 * one slot into text columns, outputFileName picks the key table's path, readImage takes only a
 * regular file of 8192 bytes, and writeKeyTable and writeKeyTableFile write a title line, one line
 * per row and an end line. The rows the writers get come from rowsOf, which runs slotRow over
 * chosen slots, so a writer test also depends on slotRow's text. Each data function fills columns
 * that its test reads with QFETCH or checks directly with QTEST.
 */
#include "../readfaults.h"
#include "../testfiles.h"
#include "imagefixture.h"
#include "keytable.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestKeyTable : public QObject
{
    Q_OBJECT

private slots:
    void slotRow_data();
    void slotRow();
    void outputFileName_data();
    void outputFileName();
    void readImage_data();
    void readImage();
    void fileBytes();
    void secondWriteReplacesFirst();
    void titleStaysOneLine();
    void unopenableFileFails();
    void shortDeviceWriteFails();
};

void TestKeyTable::slotRow_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("flat");
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("position");
    QTest::addColumn<QString>("flatText");
    QTest::addColumn<QString>("serialText");
    QTest::addColumn<QString>("hash");

    // In every row the expected hash is two hex pairs: the XOR of serial bytes 0, 2 and 4, then of
    // bytes 1, 3 and 5. For 010203040506 that is 01^03^05 = 07 and 02^04^06 = 00, giving "0700".
    // The position is right-justified to four places.
    QTest::newRow("flat 0x00 is in use") << 0 << 0x00 << QByteArray::fromHex("010203040506")
                                         << "   0" << "   0" << "010203040506" << "0700";
    QTest::newRow("flat 0xfe, leading zeros") << 1023 << 0xFE << QByteArray::fromHex("000a00000500")
                                              << "1023" << "  fe" << "000a00000500" << "050a";
    QTest::newRow("hash mixes all six bytes") << 300 << 0x12 << QByteArray::fromHex("123456789abc")
                                              << " 300" << "  12" << "123456789abc" << "def0";
    QTest::newRow("serial of 0xff in use") << 42 << 0x80 << QByteArray::fromHex("ffffffffffff")
                                           << "  42" << "  80" << "ffffffffffff" << "ffff";
    // A flat of 0xFF marks the slot empty: every column shows dashes, whatever the serial holds. A
    // serial of all 0xFF under flat 0x80 still counts as in use.
    QTest::newRow("empty slot") << 7 << 0xFF << QByteArray::fromHex("123456789abc")
                                << "   7" << "-----" << "------------" << "-----";
}

void TestKeyTable::slotRow()
{
    QFETCH(int, slot);
    QFETCH(int, flat);
    QFETCH(QByteArray, serial);
    // The image holds only this one slot, so the row read back can come from nothing else.
    const QByteArray image = rk4810Image({{slot, quint8(flat), serial}});

    const KeyTable::SlotRow row = KeyTable::slotRow(image, slot);
    QTEST(row.position, "position");
    QTEST(row.flat, "flatText");
    QTEST(row.serial, "serialText");
    QTEST(row.hash, "hash");
}

void TestKeyTable::outputFileName_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("output");

    // A final ".bin" in any case becomes ".id", and any other name gets ".id" appended. ".bin" in
    // a folder name or mid-name is left alone.
    QTest::newRow("lower case") << "C:/data/unit.bin" << "C:/data/unit.id";
    QTest::newRow("upper case") << "/data/UNIT.BIN" << "/data/UNIT.id";
    QTest::newRow("mixed case") << "/data/unit.Bin" << "/data/unit.id";
    QTest::newRow(".bin in a folder name") << "/keys.bin/unit.bin" << "/keys.bin/unit.id";
    QTest::newRow(".bin folder, other ext") << "/keys.bin/unit.dat" << "/keys.bin/unit.dat.id";
    QTest::newRow(".bin inside the name") << "/data/unit.bin.bak" << "/data/unit.bin.bak.id";
    QTest::newRow("no extension") << "/data/unit" << "/data/unit.id";
    // An image already named .id gets a second .id, so the table never overwrites its image.
    QTest::newRow("image named .id") << "/data/unit.id" << "/data/unit.id.id";
}

void TestKeyTable::outputFileName()
{
    QFETCH(QString, image);
    const QString output = KeyTable::outputFileName(image);
    QTEST(output, "output");
    // Whatever the input, the output path must differ from the image's path even ignoring case.
    QVERIFY(output.compare(image, Qt::CaseInsensitive) != 0);
}

// Rows come back in the order of positions, which is the order the writers put them in the file.
static QVector<KeyTable::SlotRow> rowsOf(const QByteArray &image, const QVector<int> &positions)
{
    QVector<KeyTable::SlotRow> rows;
    for (int slot : positions)
        rows << KeyTable::slotRow(image, slot);
    return rows;
}

void TestKeyTable::readImage_data()
{
    QTest::addColumn<QString>("source"); // a makeSource kind
    QTest::addColumn<QString>("fault");  // "pipe at open", "read waits" or none
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("reason");

    using R = KeyTable::ReadResult;
    // Only exactly 8192 bytes is accepted; one byte fewer or more, and an empty file, give
    // WrongSize with no reason.
    QTest::newRow("8192 bytes") << "8192" << "" << int(R::Ok) << "";
    QTest::newRow("8191 bytes") << "8191" << "" << int(R::WrongSize) << "";
    QTest::newRow("8193 bytes") << "8193" << "" << int(R::WrongSize) << "";
    QTest::newRow("65536 bytes") << "65536" << "" << int(R::WrongSize) << "";
    QTest::newRow("empty") << "0" << "" << int(R::WrongSize) << "";
    QTest::newRow("folder") << "folder" << "" << int(R::Unreadable) << "not a regular file";
    QTest::newRow("named pipe") << "fifo" << "" << int(R::Unreadable) << "not a regular file";
    QTest::newRow("link to /dev/zero") << "zero" << "" << int(R::Unreadable) << "not a regular file";
    // The file is regular when chosen but is swapped for a pipe as it is opened, so the type must
    // be checked on what was actually opened.
    QTest::newRow("pipe put in the file's place at the open") << "8192" << "pipe at open" << int(R::Unreadable)
                                                              << "not a regular file";
    QTest::newRow("read that would wait") << "8192" << "read waits" << int(R::Unreadable) << systemReason(EAGAIN);
    QTest::newRow("missing") << "missing" << "" << int(R::Unreadable) << systemReason(ENOENT);
}

// Only a regular file of 8192 bytes is an image; nothing waits for a pipe, not even one put in the
// image's place once it was chosen. The image is untouched by a file that is none; what is no
// regular file or cannot be read gets the reason.
void TestKeyTable::readImage()
{
    QFETCH(QString, source);
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.bin");
    if (source != QLatin1String("missing"))
        QVERIFY(makeSource(path, source));
    // The buffer starts as "before", so the test can see that a refused read leaves it untouched.
    QByteArray image("before");
    QString why;
    KeyTable::ReadResult read = KeyTable::ReadResult::Unreadable;
    {
        // ReadFault's scope limits the injected fault to this one call; waited() must be checked
        // before it ends.
        const ReadFault met(path, fault);
        read = KeyTable::readImage(path, &image, &why);
        QVERIFY2(!met.waited(), "the load waited for the file");
    }
    QCOMPARE(int(read), result);
    QCOMPARE(why, reason);
    // A successful read replaces the buffer with the file's 8192 bytes, which makeSource's "8192"
    // kind fills with zeros.
    QCOMPARE(image, result == int(KeyTable::ReadResult::Ok) ? QByteArray(8192, '\0') : QByteArray("before"));
}

void TestKeyTable::fileBytes()
{
    const QByteArray image = rk4810Image({{0, 0x00, QByteArray::fromHex("010203040506")},
                                          {7, 0xFF, QByteArray::fromHex("010203040506")},
                                          {1023, 0xFE, QByteArray::fromHex("000a00000500")}});
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.id");
    Platform::WholeFileFailure error;
    QVERIFY(KeyTable::writeKeyTableFile(path, rowsOf(image, {0, 7, 1023}), &error));

    // Each line ends in CR LF. A row holds position, hash and flat, separated by tabs; the serial
    // is not written. The title frames the path in five asterisks on each side.
    const QByteArray expected = "*****" + path.toLocal8Bit() + "*****\r\n"
                                "   0\t0700\t   0\r\n"
                                "   7\t-----\t-----\r\n"
                                "1023\t050a\t  fe\r\n"
                                "End Of Table TM_Flat\r\n";
    QCOMPARE(readFile(path), expected);
}

void TestKeyTable::secondWriteReplacesFirst()
{
    const QByteArray image = rk4810Image({{5, 0x01, QByteArray::fromHex("000000000001")}});
    QTemporaryDir dir;
    const QString path = dir.filePath("unit.id");
    Platform::WholeFileFailure error;
    QVERIFY(KeyTable::writeKeyTableFile(path, rowsOf(image, {1, 2, 3, 4, 5}), &error));
    // The second write has one row instead of five: the file must hold only that row, with no
    // leftover lines from the first write.
    QVERIFY(KeyTable::writeKeyTableFile(path, rowsOf(image, {5}), &error));
    QCOMPARE(readFile(path), "*****" + path.toLocal8Bit() + "*****\r\n   5\t0001\t   1\r\nEnd Of Table TM_Flat\r\n");
}

// The title is the output file's path: a folder whose name holds a line break or another control
// character must not cut the title line, or the rows would be read one line late.
void TestKeyTable::titleStaysOneLine()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(KeyTable::writeKeyTable(buffer, QStringLiteral("/data/new\nunits\r\t\x1b/unit.id"),
                                    rowsOf(rk4810Image({{3, 0x01, QByteArray::fromHex("000000000001")}}), {3})));
    // Each control character in the path becomes one space: \n gives "new units", and \r, \t and
    // \x1b give three spaces.
    QCOMPARE(bytes, QByteArray("*****/data/new units   /unit.id*****\r\n   3\t0001\t   1\r\nEnd Of Table TM_Flat\r\n"));
}

void TestKeyTable::unopenableFileFails()
{
    QTemporaryDir dir;
    // The folder "missing" is never created, so the write must fail, fill in a reason and leave no
    // file behind.
    const QString path = dir.filePath("missing/unit.id");
    Platform::WholeFileFailure error;
    QVERIFY(!KeyTable::writeKeyTableFile(path, rowsOf(QByteArray(8192, char(0xFF)), {0}), &error));
    QVERIFY(!error.reason.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// A device that takes only the first few bytes stands for a full disk.
class ShortDevice : public QBuffer
{
protected:
    // Each write call takes at most 10 bytes and reports that short count, as a full disk would.
    qint64 writeData(const char *data, qint64 len) override { return QBuffer::writeData(data, qMin<qint64>(len, 10)); }
};

void TestKeyTable::shortDeviceWriteFails()
{
    ShortDevice device;
    QVERIFY(device.open(QIODevice::WriteOnly));
    // A title, two rows and an end line come to well over 10 bytes, so writeKeyTable must notice
    // the short write and return false.
    QVERIFY(!KeyTable::writeKeyTable(device, QStringLiteral("t"), rowsOf(QByteArray(8192, char(0xFF)), {0, 1})));
}

// No QApplication is created, since nothing here opens a window.
QTEST_APPLESS_MAIN(TestKeyTable)
#include "tst_keytable.moc"
