/*
 * Records the echo marks of each write command sent and searches the bytes read for any of them,
 * setting a flag that stays set until forget(). sent() counts marks per write in a bounded queue
 * and drops the oldest write's marks when it is full. heard() joins the unfinished tail of earlier
 * reads to the new bytes before searching. Once the flag is set, both calls return at once.
 */
#include "echowatch.h"

#include <QByteArrayList>

namespace {

// The longest write command, its carriage return included: "wr:", a slave text, "@", the address
// field, ",", 32 data digits and "\r".
constexpr int LongestWriteCommand = 44;

// The marks of a write command's echo (in small letters, its carriage return included).
QByteArrayList echoMarks(const QByteArray &echo)
{
    QByteArrayList marks{echo};
    const int dataAt = echo.indexOf(',') + 1;
    // Marks are taken only when at least MarkDigits data digits lie between the comma and the
    // final carriage return.
    if (dataAt > 0 && echo.size() - 1 - dataAt >= EchoWatch::MarkDigits)
        marks << echo.left(dataAt + EchoWatch::MarkDigits) << echo.right(EchoWatch::MarkDigits + 1);
    return marks;
}

}

void EchoWatch::sent(const QByteArray &command)
{
    if (m_echoes)
        return;
    const QByteArray echo = command.toLower();
    // A write whose whole echo is already recorded is not counted a second time.
    if (m_marks.contains(echo))
        return;
    if (m_sentOrder.size() >= RecordedWrites) {
        for (const QByteArray &mark : echoMarks(m_sentOrder.dequeue())) {
            if (--m_marks[mark] <= 0)
                m_marks.remove(mark);
        }
    }
    for (const QByteArray &mark : echoMarks(echo))
        ++m_marks[mark];
    m_sentOrder.enqueue(echo);
}

void EchoWatch::heard(const QByteArray &bytes)
{
    if (bytes.isEmpty() || m_echoes)
        return;
    QByteArray text = m_tail + bytes;
    text.replace('\0', QByteArray());
    text = text.toLower();
    auto recorded = [this](const QByteArray &piece) { return m_marks.contains(piece); };
    for (int at = text.indexOf("wr:"); at >= 0 && !m_echoes; at = text.indexOf("wr:", at + 1)) {
        const int end = text.indexOf('\r', at);
        // When no comma follows, indexOf gives -1, so headEnd equals MarkDigits and the head test
        // below fails.
        const int headEnd = text.indexOf(',', at) + 1 + MarkDigits;
        m_echoes = (end >= 0 && recorded(text.mid(at, end + 1 - at)))
                   || (headEnd > MarkDigits && headEnd <= text.size() && recorded(text.mid(at, headEnd - at)));
    }
    // The search starts at MarkDigits, so the MarkDigits characters before each carriage return
    // always exist.
    for (int end = text.indexOf('\r', MarkDigits); end >= 0 && !m_echoes; end = text.indexOf('\r', end + 1))
        m_echoes = recorded(text.mid(end - MarkDigits, MarkDigits + 1));
    // With no carriage return, lastIndexOf gives -1 and the whole text is kept, cut to
    // LongestWriteCommand bytes.
    m_tail = text.mid(text.lastIndexOf('\r') + 1).right(LongestWriteCommand);
}

void EchoWatch::forget()
{
    m_echoes = false;
    m_tail.clear();
    m_marks.clear();
    m_sentOrder.clear();
}
