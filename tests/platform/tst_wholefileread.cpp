#include "wholefileread.h"

#include "../readfaults.h"
#include "../testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

class TestWholeFileRead : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

void TestWholeFileRead::reads_data()
{
    QTest::addColumn<QString>("source"); // a makeSource kind; "link" a link to an 8-byte file
    QTest::addColumn<QString>("fault");  // a ReadFault (readfaults.h), or none
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("size");       // of the bytes read

    using R = Platform::WholeFileRead;
    QTest::newRow("regular file") << "8" << "" << int(R::Ok) << "" << 8;
    QTest::newRow("at the limit") << "16" << "" << int(R::Ok) << "" << 16;
    QTest::newRow("one byte over") << "17" << "" << int(R::TooLarge) << "the file holds more than 16 bytes" << 0;
    QTest::newRow("empty") << "0" << "" << int(R::Empty) << "the file is empty" << 0;
    QTest::newRow("missing") << "missing" << "" << int(R::Unreadable) << systemReason(ENOENT) << 0;
    QTest::newRow("link to a file") << "link" << "" << int(R::Ok) << "" << 8;
    QTest::newRow("folder") << "folder" << "" << int(R::NotRegularFile) << "not a regular file" << 0;
    QTest::newRow("named pipe") << "fifo" << "" << int(R::NotRegularFile) << "not a regular file" << 0;
    QTest::newRow("link to /dev/zero") << "zero" << "" << int(R::NotRegularFile) << "not a regular file" << 0;
    QTest::newRow("pipe put in the file's place at the open")
        << "8" << "pipe at open" << int(R::NotRegularFile) << "not a regular file" << 0;
    QTest::newRow("read that would wait") << "8" << "read waits" << int(R::Unreadable) << systemReason(EAGAIN) << 0;
    // Read once the write in place is whole, never its new first half over the old bytes.
    QTest::newRow("written in place as it is opened") << "16" << "written in place" << int(R::Ok) << "" << 8;
    QTest::newRow("locked by another program for longer")
        << "16" << "lock kept" << int(R::Locked) << "the file is locked by another program" << 0;
    QTest::newRow("grown past the limit after the look")
        << "16" << "grows" << int(R::TooLarge) << "the file holds more than 16 bytes" << 0;
}

// Only a regular file is read, and nothing waits: not the open of a pipe that took the file's place
// after any look at it, nor the read of a file that delivers only as something happens. A file
// written in place is read once its writer lets go of its lock, and not at all where another
// program keeps the lock for longer than a write would wait for it.
void TestWholeFileRead::reads()
{
    QFETCH(QString, source);
    QFETCH(QString, fault);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QFETCH(int, size);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    if (source == QLatin1String("link")) {
        QVERIFY(writeFile(dir.filePath(QStringLiteral("real.bin")), "12345678"));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real.bin")), path));
    } else if (source != QLatin1String("missing")) {
        QVERIFY(makeSource(path, source));
    }

    Platform::WholeFileRead read;
    {
        const ReadFault met(path, fault);
        read = Platform::readWholeFile(path, 16);
        QVERIFY2(!met.waited(), "the reader waited");
    }
    QCOMPARE(int(read.status), status);
    QCOMPARE(read.reason, reason);
    QCOMPARE(read.bytes.size(), size);
    if (status == Platform::WholeFileRead::Ok)
        QCOMPARE(read.bytes, source == QLatin1String("link") || fault == QLatin1String("written in place")
                                 ? QByteArray("12345678")
                                 : QByteArray(size, '\0'));
}

QTEST_APPLESS_MAIN(TestWholeFileRead)
#include "tst_wholefileread.moc"
