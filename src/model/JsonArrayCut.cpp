/*
 * Shortens the arrays of a JSON text by scanning it with one forward-moving pointer, without
 * building a tree. A recursive descent either copies each token to the output or merely steps over
 * it, depending on a keep flag passed down from the enclosing value. Only the structure is checked
 * here; the spelling of numbers and words is left to whoever parses the result. A cutter holds
 * pointers into the caller's bytes and its position is never reset, so one object serves one run.
 */
#include "model/JsonArrayCut.h"

#include <deque>
#include <utility>

namespace json {

namespace {

// A single pass over the text that copies what is kept and steps over what is cut.
class ArrayCutter {
public:
    ArrayCutter(const QByteArray& bytes, std::size_t maxItems)
        : m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_max(maxItems)
    {
    }

    QByteArray run()
    {
        value(true, 0);
        skipSpace();
        if (m_p != m_end)
            fail();
        return m_out;
    }

    QByteArray runKeepingLast()
    {
        skipSpace();
        // The bracket has not been consumed yet, so run() can start from here as if nothing had
        // been read.
        if (m_p == m_end || *m_p != '[')
            return run();
        ++m_p;
        // Start and end of each kept element within the input. Dropping from the front as new ones
        // arrive holds the list to m_max entries: [1, 2, 3] with a limit of 2 ends as [2,3].
        std::deque<std::pair<const char*, const char*>> kept;
        if (!at(']')) {
            for (;;) {
                skipSpace();
                const char* start = m_p;
                // Nothing is copied during the scan, since whether an element survives is known
                // only once the list has ended. Depth 1 counts the enclosing list.
                value(false, 1);
                kept.emplace_back(start, m_p);
                if (kept.size() > m_max)
                    kept.pop_front();
                if (!at(','))
                    break;
                expect(',', false);
            }
        }
        expect(']', false);
        skipSpace();
        if (m_p != m_end)
            fail();
        m_out = "[";
        for (const auto& [start, end] : kept) {
            // An element is never empty text, so more than the bracket in the output means a comma
            // is due.
            if (m_out.size() > 1)
                m_out += ',';
            m_out.append(start, end - start);
        }
        m_out += ']';
        return m_out;
    }

private:
    // As deep as QJsonDocument reads.
    static constexpr int maxDepth = 1024;

    [[noreturn]] static void fail()
    {
        throw DecodeError(QString(), QStringLiteral("The data isn't valid JSON."));
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool endsScalar(char c) { return isSpace(c) || c == ',' || c == ']' || c == '}'; }

    void skipSpace()
    {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }
    // Steps over the expected character, copying it when kept.
    void expect(char c, bool keep)
    {
        skipSpace();
        if (m_p == m_end || *m_p != c)
            fail();
        ++m_p;
        if (keep)
            m_out += c;
    }
    bool at(char c)
    {
        skipSpace();
        return m_p != m_end && *m_p == c;
    }

    void string(bool keep)
    {
        const char* start = m_p;
        expect('"', false);
        while (m_p != m_end && *m_p != '"') {
            // The character after a backslash is stepped over unseen, so an escaped quote does not
            // end the string.
            if (*m_p == '\\' && ++m_p == m_end)
                fail();
            ++m_p;
        }
        if (m_p == m_end)
            fail();
        ++m_p;
        if (keep)
            m_out.append(start, m_p - start);
    }

    void value(bool keep, int depth)
    {
        // Bounds the recursion, and with it the stack, however deeply the text is nested.
        if (depth > maxDepth)
            throw DecodeError(QString(), nestedTooDeeply());
        skipSpace();
        if (m_p == m_end)
            fail();
        if (*m_p == '{') {
            expect('{', keep);
            if (at('}'))
                return expect('}', keep);
            for (;;) {
                skipSpace();
                string(keep);
                expect(':', keep);
                value(keep, depth + 1);
                if (!at(','))
                    return expect('}', keep);
                expect(',', keep);
            }
        }
        if (*m_p == '[') {
            expect('[', keep);
            if (at(']'))
                return expect(']', keep);
            for (std::size_t i = 0;; ++i) {
                // Once an element is cut, everything nested in it is cut too, because keep can
                // only turn from true to false on the way down.
                const bool kept = keep && i < m_max;
                value(kept, depth + 1);
                if (!at(','))
                    return expect(']', keep);
                // The comma is copied only if the next element will be kept. With a limit of 2,
                // [1,2,3] copies the first comma but not the second and gives [1,2].
                expect(',', kept && i + 1 < m_max);
            }
        }
        if (*m_p == '"')
            return string(keep);
        const char* start = m_p;
        while (m_p != m_end && !endsScalar(*m_p))
            ++m_p;
        // No character was read where a value must stand, as after the comma in [1,].
        if (m_p == start)
            fail();
        if (keep)
            m_out.append(start, m_p - start);
    }

    const char* m_p;
    const char* m_end;
    std::size_t m_max;
    QByteArray m_out;
};

} // namespace

QByteArray cutArrays(const QByteArray& bytes, std::size_t maxItems)
{
    return ArrayCutter(bytes, maxItems).run();
}

QByteArray keepLastItems(const QByteArray& bytes, std::size_t maxItems)
{
    return ArrayCutter(bytes, maxItems).runKeepingLast();
}

} // namespace json
