#pragma once

#include <QByteArray>
#include <QHash>
#include <QQueue>

// Learns whether the programming interface echoes its write commands, from the bytes read on the
// port and the write commands sent since the port was opened.
//
// What only the echo of a write command sent can hold teaches it (marks): the whole echo up to its
// carriage return; where its data has MarkDigits digits or more, its head ("wr:", slave, "@",
// address, ",") with the first MarkDigits of them, and the last MarkDigits of them with the carriage
// return. An echo split in two anywhere leaves one of these whole in one piece; the pieces read one
// after another are joined as well, so that an echo in more pieces teaches too. Noise shaped like an
// echo (its head alone, the echo of a write never sent, data digits without the write) teaches
// nothing. NUL bytes are passed over, and letter case counts nowhere.
//
// Until the interface is known to echo, the writes sent are kept by the marks of their echo, each
// mark with the number of writes that have it (blocks that end in the same data share their last
// digits), as many writes as a memory of the 16-bit address space has blocks: an echo held up
// longer never comes.
class EchoWatch
{
public:
    static constexpr int MarkDigits = 8;
    static constexpr int RecordedWrites = 4096;

    // A write command sent, its carriage return included.
    void sent(const QByteArray &command);
    // Bytes read on the port, as they came.
    void heard(const QByteArray &bytes);
    bool echoes() const { return m_echoes; }
    // The port is opened, closed or renamed: nothing of the interface before is known any more.
    void forget();

private:
    bool m_echoes = false;
    QByteArray m_tail;   // an echo not yet whole at the end of what was last heard
    QHash<QByteArray, int> m_marks;
    QQueue<QByteArray> m_sentOrder;
};
