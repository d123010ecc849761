// SegmentFile.h - the music a segment file (RIFF "DMSG") holds in itself, as a standard MIDI song
// for FluidSynth and the General MIDI bank: its tempo track, its sequence tracks' notes and MIDI
// events, and the General MIDI programs of its embedded bands. A segment that needs content from
// outside the file (a style, a chordmap, a pattern, waves, other segments, a script, a DLS
// collection or a band referenced by file) cannot be played here and is refused, naming it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dmusic/MidiFile.h"

// Music time: ticks per quarter note.
constexpr uint16_t kMusicTimePerQuarter = 768;

// True with the song (format 1, 768 ticks per quarter note, ending at the segment's length);
// false with the reason in *problem.
bool pl_ReadSegmentFile(const uint8_t* data, size_t size, pl_MidiSong* song, std::string* problem);
