// MidiFile.cpp - the tolerant standard MIDI file reader and the clean writer (see MidiFile.h).
#include "dmusic/MidiFile.h"

#include <algorithm>
#include <cstring>

#include "win32/Bytes.h"

namespace
{
// The end-of-track meta event's type; the tempo meta event's.
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kTempo = 0x51;
// A variable-length quantity has at most four bytes (28 bits).
constexpr int kMaxNumberBytes = 4;

// The data bytes a channel message of this status carries.
int ChannelDataBytes(uint8_t status)
{
    const uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// What a track's reading mended, counted for the log line.
struct Mends
{
    int illegalStatus = 0;
    int strayData = 0;
    int brokenMessages = 0;
    int truncatedTracks = 0;
    int alienChunks = 0;
    int droppedTempos = 0;
};

class TrackReader
{
public:
    TrackReader(const uint8_t* data, size_t size, Mends& mends) : m_data(data), m_size(size), m_mends(mends)
    {
    }

    // Reads until the end-of-track event or the end of the bytes; true when the track was cut short.
    bool Read(pl_MidiTrack* track, bool dropTempo)
    {
        uint32_t tick = 0;
        uint8_t running = 0;
        bool noDelta = false; // after a dropped message its status byte follows at once
        while (m_at < m_size)
        {
            uint32_t delta = 0;
            if (!noDelta && !Number(&delta)) return true;
            noDelta = false;
            tick += delta;
            if (m_at >= m_size) return true;
            uint8_t status = m_data[m_at];
            if (status < 0x80)
            {
                if (!running)
                {
                    // A data byte with no status to run on: skipped, its delta time kept.
                    ++m_mends.strayData;
                    ++m_at;
                    continue;
                }
                status = running;
            }
            else
                ++m_at;
            if (status >= 0x80 && status < 0xF0)
            {
                running = status;
                const int count = ChannelDataBytes(status);
                if (m_size - m_at < size_t(count)) return true;
                bool broken = false;
                for (int i = 0; i < count; ++i)
                    broken |= m_data[m_at + size_t(i)] >= 0x80;
                if (broken)
                {
                    // A status byte where a data byte belongs: the message is dropped and the
                    // byte read again as the next event's status.
                    ++m_mends.brokenMessages;
                    while (m_at < m_size && m_data[m_at] < 0x80)
                        ++m_at;
                    noDelta = true;
                    continue;
                }
                pl_MidiEvent event;
                event.tick = tick;
                event.bytes.push_back(status);
                event.bytes.insert(event.bytes.end(), m_data + m_at, m_data + m_at + count);
                m_at += size_t(count);
                track->events.push_back(std::move(event));
            }
            else if (status == 0xFF || status == 0xF0 || status == 0xF7)
            {
                uint8_t type = 0;
                if (status == 0xFF)
                {
                    if (m_at >= m_size) return true;
                    type = m_data[m_at++];
                }
                uint32_t length = 0;
                if (!Number(&length) || length > m_size - m_at) return true;
                const uint8_t* body = m_data + m_at;
                m_at += length;
                if (status == 0xFF && type == kEndOfTrack)
                {
                    track->endTick = tick;
                    return false;
                }
                if (status == 0xFF && type == kTempo && dropTempo)
                {
                    ++m_mends.droppedTempos;
                    continue;
                }
                pl_MidiEvent event;
                event.tick = tick;
                event.bytes.push_back(status);
                if (status == 0xFF) event.bytes.push_back(type);
                pl_AppendMidiNumber(event.bytes, length);
                event.bytes.insert(event.bytes.end(), body, body + length);
                track->events.push_back(std::move(event));
                // Running status goes on across meta and system exclusive events.
            }
            else
            {
                // System common and real-time status bytes have no place in a file: skipped with
                // the data bytes their kind carries (song position two, time code and song select
                // one, the rest none).
                ++m_mends.illegalStatus;
                const int count = status == 0xF2 ? 2 : status == 0xF1 || status == 0xF3 ? 1 : 0;
                for (int i = 0; i < count && m_at < m_size && m_data[m_at] < 0x80; ++i)
                    ++m_at;
            }
        }
        return true;
    }

private:
    bool Number(uint32_t* value)
    {
        *value = 0;
        for (int i = 0; i < kMaxNumberBytes; ++i)
        {
            if (m_at >= m_size) return false;
            const uint8_t byte = m_data[m_at++];
            *value = (*value << 7) | (byte & 0x7F);
            if (!(byte & 0x80)) return true;
        }
        return false; // longer than any number a file may hold
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    Mends& m_mends;
};

void AppendBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void AppendBe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
} // namespace

uint32_t pl_MidiSong::Length() const
{
    uint32_t length = 0;
    for (const pl_MidiTrack& track : tracks)
        length = std::max(length, track.endTick);
    return length;
}

void pl_AppendMidiNumber(std::vector<uint8_t>& out, uint32_t value)
{
    value &= 0x0FFFFFFF;
    uint8_t bytes[kMaxNumberBytes];
    int count = 0;
    do
    {
        bytes[count++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value && count < kMaxNumberBytes);
    while (count > 1)
        out.push_back(uint8_t(bytes[--count] | 0x80));
    out.push_back(bytes[0]);
}

bool pl_ReadMidiFile(const uint8_t* data, size_t size, pl_MidiSong* song, std::string* problem,
                     std::string* repairs)
{
    *song = pl_MidiSong{};
    problem->clear();
    repairs->clear();
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0 || pl_Be32(data + 4) < 6 ||
        pl_Be32(data + 4) > size - 8)
    {
        *problem = "no MIDI file header";
        return false;
    }
    song->format = pl_Be16(data + 8);
    const uint16_t division = pl_Be16(data + 12);
    bool smpte = false;
    if (division & 0x8000)
    {
        // Frames per second (29 stands for 29.97) times ticks per frame: ticks per second, played
        // as ticks per quarter note at one quarter note per second.
        const int fps = -int(int8_t(division >> 8));
        const int perFrame = division & 0xFF;
        const int perSecond = fps == 29 ? int(perFrame * 29.97 + 0.5) : fps * perFrame;
        if (fps <= 0 || perFrame == 0 || perSecond > 0x7FFF)
        {
            *problem = "an SMPTE time division that cannot be played";
            return false;
        }
        song->division = uint16_t(perSecond);
        smpte = true;
    }
    else
        song->division = division;
    if (song->division == 0)
    {
        *problem = "a time division of zero ticks";
        return false;
    }
    Mends mends;
    size_t at = 8 + pl_Be32(data + 4);
    while (size - at >= 8)
    {
        const uint8_t* id = data + at;
        const uint32_t length = pl_Be32(data + at + 4);
        at += 8;
        const size_t held = std::min<size_t>(length, size - at);
        if (std::memcmp(id, "MTrk", 4) != 0)
        {
            ++mends.alienChunks;
            at += held;
            continue;
        }
        pl_MidiTrack track;
        TrackReader reader(data + at, held, mends);
        bool cut = reader.Read(&track, smpte);
        if (!track.events.empty()) track.endTick = std::max(track.endTick, track.events.back().tick);
        if (cut || held < length) ++mends.truncatedTracks;
        song->tracks.push_back(std::move(track));
        at += held;
    }
    if (song->tracks.empty())
    {
        *problem = "no track";
        return false;
    }
    if (smpte)
    {
        // One quarter note per second: 1,000,000 microseconds.
        pl_MidiEvent tempo;
        tempo.bytes = {0xFF, kTempo, 3, 0x0F, 0x42, 0x40};
        auto& first = song->tracks.front().events;
        first.insert(first.begin(), std::move(tempo));
        *repairs += "SMPTE timing as ticks per second; ";
    }
    auto note = [&](int count, const char* what)
    {
        if (count) *repairs += std::to_string(count) + " " + what + "; ";
    };
    note(mends.illegalStatus, "status bytes a file may not hold skipped");
    note(mends.strayData, "data bytes without a status skipped");
    note(mends.brokenMessages, "messages cut by a status byte dropped");
    note(mends.truncatedTracks, "tracks cut short read to their end");
    note(mends.alienChunks, "chunks that are no track skipped");
    note(mends.droppedTempos, "tempo events of an SMPTE file dropped");
    if (repairs->size() >= 2) repairs->resize(repairs->size() - 2);
    return true;
}

std::vector<uint8_t> pl_WriteMidiFile(const pl_MidiSong& song)
{
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    AppendBe16(out, song.tracks.size() > 1 && song.format == 0 ? 1 : song.format);
    AppendBe16(out, uint32_t(song.tracks.size()));
    AppendBe16(out, song.division);
    for (const pl_MidiTrack& track : song.tracks)
    {
        std::vector<uint8_t> body;
        uint32_t tick = 0;
        for (const pl_MidiEvent& event : track.events)
        {
            pl_AppendMidiNumber(body, event.tick - std::min(tick, event.tick));
            tick = std::max(tick, event.tick);
            body.insert(body.end(), event.bytes.begin(), event.bytes.end());
        }
        pl_AppendMidiNumber(body, track.endTick - std::min(tick, track.endTick));
        body.insert(body.end(), {0xFF, kEndOfTrack, 0});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        AppendBe32(out, uint32_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
