#pragma once
// The Standard MIDI File around the note track's events, and writing it to
// a stream. Internal to Vmidi.
#include "components/Vmidi/MidiEvents.h"

namespace Vmidi {

// The file is built in one buffer: BeginMidiFile gives the header, the tempo
// and time-signature track and the note track's chunk header; the caller
// appends the note events; FinishMidiFile ends the note track, sets its
// length field to the bytes written after it and adds the channel track.
MidiBytes BeginMidiFile(size_t reserveEventBytes);
void FinishMidiFile(MidiBytes& file);

// Writes `bytes` to an open stream; EWriteError without a stream or on a
// short write.
void WriteToStream(std::FILE* stream, const MidiBytes& bytes);

}  // namespace Vmidi
