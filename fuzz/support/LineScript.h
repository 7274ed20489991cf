#pragma once

// The sensor's side of the line as a fuzz input describes it. Every frame the program writes
// is answered with the next reply of the script:
//
//   flags       bits 0-1, when the reply comes: 0 at the line's pace once the request has
//               arrived, 1 all at once then, 2 at the line's pace from the moment the request
//               is written (a frame already on its way), 3 at the line's pace after a further
//               delay of (delay byte) x 8 ms;
//               bit 2: the reply begins with the header that answers the request
//               (00 AA, then the request's code as a word)
//               bit 3: the sensor hangs up once the reply's last byte is sent: nothing comes
//               after it, writes fail, and the line reports itself lost
//   delay       one byte, only with timing 3
//   length      two bytes, big-endian, modulo 2048
//   bytes       that many (fewer where the input ends)
//
// Harnesses take their own choices from the same input, between replies, with TakeByte. An
// exhausted script leaves the line silent.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzing {

struct ScriptedReply
{
    int order = 0;  // the code of the request it answers
    int source = 0; // in ArrivedSources; replies count from 1
    // Where the bytes that came after the request's flush begin in ArrivedBytes.
    std::size_t firstAfterRequest = 0;
    // Came once the request had arrived, without a further delay.
    bool prompt = false;
    bool paced = false;
    // The line was lost when the request was written: it did not go out.
    bool lineLost = false;
    std::vector<unsigned char> bytes;
};

// Whether the first `count` bytes that came after the request are this reply's.
bool CameFirst(const ScriptedReply &reply, std::size_t count);

// Whether the header of a frame answering this code can begin here, as far as the bytes go.
bool CanStartHeader(const unsigned char *bytes, std::size_t left, int order);
// Whether another header answering this code begins inside the frame: then the bytes after it
// may make a second frame that overlaps the first, and neither is taken.
bool HeaderInside(const unsigned char *frame, int order);

class LineScript
{
public:
    LineScript(const uint8_t *data, std::size_t size);

    bool Exhausted() const { return m_next == m_size; }
    // The next byte of the input, 0 once it is exhausted.
    uint8_t TakeByte();
    // Up to count bytes.
    std::vector<unsigned char> TakeBytes(std::size_t count);
    // Reads the next reply and puts it on the line; the responder of the scripted line.
    void Answer(const unsigned char *request, int count);
    // One for every request so far, in order.
    const std::vector<ScriptedReply> &Replies() const { return m_replies; }

private:
    const uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_next = 0;
    std::vector<ScriptedReply> m_replies;
};

} // namespace fuzzing
