/*
 * Assembles a three-track format 1 Standard MIDI File in one byte buffer and writes byte buffers
 * to a C stream. The header, tempo track and channel track are fixed byte arrays copied in whole.
 * The note track's chunk header is written with a zero length that FinishMidiFile patches once the
 * events are known.
 */
#include "components/Vmidi/MidiFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/SysUtils.h"

namespace Vmidi {
namespace {

// clang-format off
constexpr std::uint8_t kHeader[] = {
    'M', 'T', 'h', 'd', 0x00, 0x00, 0x00, 0x06,
    0x00, 0x01,  // format 1
    0x00, 0x03,  // three tracks
    0x03, 0x00,  // 768 ticks per quarter note
};
// The length field 0x13 is 19: the 8-byte time-signature event, the 7-byte tempo event and the
// 4-byte end of track.
constexpr std::uint8_t kTempoTrack[] = {
    'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x13,
    0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,  // 4/4, 24 clocks per click, 8 32nds per quarter
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500,000 microseconds per quarter note
    0x00, 0xFF, 0x2F, 0x00,
};
constexpr std::uint8_t kEndOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
// The length field 9 covers the 5-byte channel prefix event and the 4-byte end of track.
constexpr std::uint8_t kChannelTrack[] = {
    'M', 'T', 'r', 'k', 0x00, 0x00, 0x00, 0x09,
    0x00, 0xFF, 0x20, 0x01, 0x01,  // MIDI channel prefix 1
    0x00, 0xFF, 0x2F, 0x00,
};
// clang-format on

// The note track's events start after its type and length field.
constexpr size_t kNoteEventsStart = sizeof kHeader + sizeof kTempoTrack + 8;

template <size_t N>
void Append(MidiBytes& out, const std::uint8_t (&bytes)[N]) {
    out.insert(out.end(), bytes, bytes + N);
}

AnsiString SystemError(int error) { return std::strerror(error); }

}  // namespace

MidiBytes BeginMidiFile(size_t reserveEventBytes) {
    MidiBytes file;
    // Reserving the whole expected size up front keeps the appends from reallocating when the
    // estimate holds.
    file.reserve(kNoteEventsStart + reserveEventBytes + sizeof kEndOfTrack + sizeof kChannelTrack);
    Append(file, kHeader);
    Append(file, kTempoTrack);
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
    return file;
}

void FinishMidiFile(MidiBytes& file) {
    Append(file, kEndOfTrack);
    // The length counts everything after the note track's length field, the end of track included.
    const std::uint32_t length = static_cast<std::uint32_t>(file.size() - kNoteEventsStart);
    // Big-endian, highest byte first: 27 event bytes give 00 00 00 1B in the four bytes before
    // kNoteEventsStart.
    for (int i = 0; i < 4; ++i) file[kNoteEventsStart - 4 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    Append(file, kChannelTrack);
}

void WriteToStream(std::FILE* stream, const MidiBytes& bytes) {
    if (!stream) throw EWriteError("No open stream to write MIDI events to");
    // errno is read right after the short fwrite, before any other call can change it.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size())
        throw EWriteError(Format("Cannot write MIDI events. %s", SystemError(errno)));
}

}  // namespace Vmidi
