// MidiFile.h - standard MIDI files as the music layer hands them to FluidSynth: a tolerant reader
// that keeps what can be played of a damaged file (the shapes real files come in), and a writer of
// clean files (explicit status bytes, every track closed by its end-of-track event).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One event at its absolute tick, its bytes as a file holds them after the delta time: a channel
// message with its status byte, "FF type length data" for a meta event, "F0/F7 length data" for
// a system exclusive one. End-of-track events are not kept (the track's end tick stands for them).
struct pl_MidiEvent
{
    uint32_t tick = 0;
    std::vector<uint8_t> bytes;
};

struct pl_MidiTrack
{
    std::vector<pl_MidiEvent> events; // in tick order
    uint32_t endTick = 0;             // the end-of-track event's tick (at least the last event's)
};

struct pl_MidiSong
{
    uint16_t format = 0;
    uint16_t division = 0; // ticks per quarter note
    std::vector<pl_MidiTrack> tracks;

    // The tick at which the last track ends.
    uint32_t Length() const;
};

// Reads a standard MIDI file ("MThd"). Kept: every "MTrk" chunk, also one cut short by the end of
// the file; skipped: chunks of other kinds, status bytes a file may not hold (system common and
// real-time), data bytes without a status; running status is carried across meta and system
// exclusive events (as the files of many writers need). SMPTE timing becomes ticks per quarter
// note at one second per quarter. False (the reason in *problem) when nothing can be played: no
// valid header, a zero division, or no track at all. *repairs names what was mended ("" for none).
bool pl_ReadMidiFile(const uint8_t* data, size_t size, pl_MidiSong* song, std::string* problem,
                     std::string* repairs);
// The song as a standard MIDI file.
std::vector<uint8_t> pl_WriteMidiFile(const pl_MidiSong& song);
// Appends a variable-length quantity (the file's delta times and lengths).
void pl_AppendMidiNumber(std::vector<uint8_t>& out, uint32_t value);
