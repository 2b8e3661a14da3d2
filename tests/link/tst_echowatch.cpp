// Learning whether the interface echoes its write commands, at the level of bytes: the write
// commands sent, the pieces read (and the port forgotten), and whether the interface is then known
// to echo.

#include "echowatch.h"

#include <QtTest>

namespace {

struct Step {
    enum Kind { Send, Hear, Forget } kind = Hear;
    QByteArray bytes;
};
using Steps = QVector<Step>;

Step send(const QByteArray &command) { return {Step::Send, command}; }
Step hear(const QByteArray &bytes) { return {Step::Hear, bytes}; }
Step forget() { return {Step::Forget, QByteArray()}; }

// Block 3 of memory a0: its write command, and the echo the interface sends for it.
const QByteArray Digits = "00112233445566778899aabbccddeeff";
const QByteArray Command = "wr:a0@0030," + Digits + "\r";
const QByteArray Echo = Command + "\n";

// An echo in pieces, cut where the offsets say.
Steps heardInPieces(const QByteArray &bytes, std::initializer_list<int> cuts)
{
    Steps steps;
    int from = 0;
    for (int cut : cuts) {
        steps << hear(bytes.mid(from, cut - from));
        from = cut;
    }
    steps << hear(bytes.mid(from));
    return steps;
}

}

Q_DECLARE_METATYPE(Steps)

class TestEchoWatch : public QObject
{
    Q_OBJECT
private slots:
    void learns_data();
    void learns();
};

void TestEchoWatch::learns_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("echoes");

    QTest::newRow("nothing heard") << Steps{send(Command)} << false;
    QTest::newRow("the whole echo") << Steps{send(Command), hear(Echo)} << true;
    QTest::newRow("the whole echo after another reply") << Steps{send(Command), hear("scan\r\nA0\r" + Echo + "ok\r\n")} << true;

    // Cut anywhere in two reads, one of the pieces holds a mark whole.
    for (int cut = 1; cut < Echo.size(); ++cut)
        QTest::addRow("cut after %d bytes", cut) << (Steps{send(Command)} + heardInPieces(Echo, {cut})) << true;

    // In three pieces, the first shorter than the head and 8 digits, and the last holding fewer
    // than 8 digits before the carriage return: only the pieces joined show a mark.
    const int head = Echo.indexOf(',') + 1;
    QTest::newRow("three pieces: head and 4 digits, 24 digits, 4 digits and the line end")
        << (Steps{send(Command)} + heardInPieces(Echo, {head + 4, head + 28})) << true;
    QTest::newRow("three pieces after an ok: head and 4 digits, 24 digits, the rest")
        << (Steps{send(Command)} + heardInPieces("ok\r\n" + Echo, {4 + head + 4, 4 + head + 28})) << true;
    QTest::newRow("three pieces: \"wr\", up to 4 digits before the end, the rest")
        << (Steps{send(Command)} + heardInPieces(Echo, {2, head + 28})) << true;
    Steps bytewise{send(Command)};
    for (char c : Echo)
        bytewise << hear(QByteArray(1, c));
    QTest::newRow("one byte a read") << bytewise << true;
    QTest::newRow("the echo at the end of a later write's read")
        << Steps{send(Command), send("wr:a0@0040," + QByteArray(32, '1') + "\r"), hear("ok\r\n" + Echo)} << true;

    QByteArray withNuls = Echo;
    withNuls.insert(head + 30, '\0').insert(head + 5, '\0');
    QTest::newRow("NUL bytes inside the digits") << Steps{send(Command), hear(withNuls)} << true;
    QTest::newRow("NUL bytes inside the digits, three pieces")
        << (Steps{send(Command)} + heardInPieces(withNuls, {head + 4, head + 29})) << true;
    QTest::newRow("capitals") << Steps{send(Command), hear(Echo.toUpper())} << true;
    QTest::newRow("capitals in three pieces")
        << (Steps{send(Command)} + heardInPieces(Echo.toUpper(), {head + 4, head + 28})) << true;
    QTest::newRow("sent in capitals") << Steps{send(Command.toUpper()), hear(Echo)} << true;

    // Noise shaped like an echo.
    QTest::newRow("its head alone") << Steps{send(Command), hear("wr:a0@0030,\r\n")} << false;
    QTest::newRow("its head with 7 digits, then ok")
        << Steps{send(Command), hear(Echo.left(head + 7) + "\r\nok\r\n")} << false;
    QTest::newRow("its last 7 digits and the line end") << Steps{send(Command), hear(Echo.mid(head + 25))} << false;
    QTest::newRow("its last 8 digits without the line end")
        << Steps{send(Command), hear(Digits.right(8) + "ok\r\n")} << false;
    QTest::newRow("the echo of a write never sent")
        << Steps{send(Command), hear("wr:a0@0030," + QByteArray(32, '5') + "\r\n")} << false;
    QTest::newRow("digits without a sent write") << Steps{hear(Echo)} << false;
    QTest::newRow("digits and a line end, no write sent") << Steps{hear(Digits + "\r\n")} << false;

    // The record holds as many writes as the address space has blocks. Blocks that end in the same
    // data share their last digits: a write still recorded teaches by them after older ones left.
    Steps many;
    auto write = [](int i, const QByteArray &end) {
        return "wr:a0@" + QByteArray::number(i * 16, 16).rightJustified(4, '0') + ","
               + QByteArray::number(i, 16).rightJustified(24, '0') + end + "\r";
    };
    for (int i = 0; i < 4096; ++i)
        many << send(write(i, "ffffffff"));
    many << send("wr:a2@0000," + QByteArray(32, 'e') + "\r");   // the first one leaves the record
    const QByteArray lastDigits = write(5, "ffffffff").right(9) + "\n";
    QTest::newRow("4097 writes, the last digits shared by one still recorded") << (many + Steps{hear(lastDigits)}) << true;
    QTest::newRow("4097 writes, the head of the first one") << (many + Steps{hear(write(0, "ffffffff").left(head + 8))}) << false;
    QTest::newRow("4097 writes, the head of the second one") << (many + Steps{hear(write(1, "ffffffff").left(head + 8))}) << true;

    // Forgetting: nothing learnt, sent or heard before counts.
    QTest::newRow("learnt, then forgotten") << Steps{send(Command), hear(Echo), forget()} << false;
    QTest::newRow("sent, forgotten, then its echo") << Steps{send(Command), forget(), hear(Echo)} << false;
    QTest::newRow("sent, forgotten, sent again, then its echo") << Steps{send(Command), forget(), send(Command), hear(Echo)} << true;
    QTest::newRow("a piece heard, forgotten, 4 more digits after the write is sent again")
        << Steps{send(Command), hear(Echo.left(head + 4)), forget(), send(Command), hear(Echo.mid(head + 4, 4))}
        << false;
}

void TestEchoWatch::learns()
{
    QFETCH(Steps, steps);
    QFETCH(bool, echoes);

    EchoWatch watch;
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Send: watch.sent(step.bytes); break;
        case Step::Hear: watch.heard(step.bytes); break;
        case Step::Forget: watch.forget(); break;
        }
    }
    QCOMPARE(watch.echoes(), echoes);
}

QTEST_APPLESS_MAIN(TestEchoWatch)
#include "tst_echowatch.moc"
