// SegmentFile.cpp - a segment file's own music as a standard MIDI song (see SegmentFile.h). The
// file is a tree of RIFF chunks: the segment header ("segh"), the track list (LIST "trkl") of
// track forms (RIFF "DMTK"), each a track header ("trkh": class, position, group, then the FOURCC
// of its data chunk or of its data list) and that data.
#include "dmusic/SegmentFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "win32/Bytes.h"

namespace
{
// A chunk: its FOURCC, for RIFF and LIST chunks their form type, and its body.
struct Chunk
{
    char id[5] = {};
    char type[5] = {}; // RIFF and LIST only
    const uint8_t* body = nullptr;
    size_t size = 0; // the body after the form type for RIFF and LIST
};

bool IsList(const Chunk& c)
{
    return std::strcmp(c.id, "RIFF") == 0 || std::strcmp(c.id, "LIST") == 0;
}

// The chunks in [data, data + size), each cut to the bytes held; false when one's header is cut.
bool Children(const uint8_t* data, size_t size, std::vector<Chunk>* out)
{
    out->clear();
    size_t at = 0;
    while (size - at >= 8)
    {
        Chunk c;
        std::memcpy(c.id, data + at, 4);
        const size_t length = std::min<size_t>(pl_Le32(data + at + 4), size - at - 8);
        c.body = data + at + 8;
        c.size = length;
        if (IsList(c))
        {
            if (length < 4) return false;
            std::memcpy(c.type, c.body, 4);
            c.body += 4;
            c.size -= 4;
        }
        out->push_back(c);
        at += 8 + length + (length & 1);
        at = std::min(at, size);
    }
    return true;
}

// The items of an item chunk: a DWORD giving each item's size, then the items.
bool Items(const Chunk& c, size_t least, const std::function<void(const uint8_t*)>& each)
{
    if (c.size < 4) return false;
    const size_t item = pl_Le32(c.body);
    if (item < least) return false;
    for (size_t at = 4; c.size - at >= item; at += item)
        each(c.body + at);
    return true;
}

// Calls each with the RIFF or LIST children of the given form type; false when one call is.
bool EachList(const Chunk& parent, const char* type, const std::function<bool(const Chunk&)>& each)
{
    std::vector<Chunk> children;
    Children(parent.body, parent.size, &children);
    for (const Chunk& c : children)
        if (IsList(c) && std::strcmp(c.type, type) == 0 && !each(c)) return false;
    return true;
}

int32_t Signed32(const uint8_t* p)
{
    return int32_t(pl_Le32(p));
}

uint32_t Tick(int64_t time)
{
    return uint32_t(std::clamp<int64_t>(time, 0, 0x0FFFFFFF));
}

// The text of a reference's "name" or "file" chunk (UTF-16, zero-ended), ASCII kept.
std::string ReferenceName(const Chunk& reference)
{
    std::vector<Chunk> parts;
    Children(reference.body, reference.size, &parts);
    for (const char* wanted : {"file", "name"})
        for (const Chunk& p : parts)
            if (std::strcmp(p.id, wanted) == 0)
            {
                std::string text;
                for (size_t i = 0; i + 1 < p.size && (p.body[i] || p.body[i + 1]); i += 2)
                    text +=
                        p.body[i + 1] == 0 && p.body[i] >= 0x20 && p.body[i] < 0x7F ? char(p.body[i]) : '?';
                return text;
            }
    return std::string();
}

class SegmentReader
{
public:
    SegmentReader(pl_MidiSong* song, std::string* problem) : m_song(song), m_problem(problem) {}

    bool Read(const uint8_t* data, size_t size)
    {
        std::vector<Chunk> top;
        if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "DMSG", 4) != 0)
            return Fail("not a segment file");
        const size_t length = std::min<size_t>(pl_Le32(data + 4), size - 8);
        if (length < 4 || !Children(data + 12, length - 4, &top)) return Fail("a damaged segment file");
        bool header = false, tracks = false;
        for (const Chunk& c : top)
        {
            if (std::strcmp(c.id, "segh") == 0 && c.size >= 8)
            {
                m_length = Tick(Signed32(c.body + 4));
                header = true;
            }
            else if (IsList(c) && std::strcmp(c.type, "trkl") == 0)
            {
                tracks = true;
                if (!EachList(c, "DMTK", [this](const Chunk& form) { return Track(form); })) return false;
            }
        }
        if (!header) return Fail("a segment file without its header");
        if (!tracks) return Fail("a segment file without a track list");
        m_song->format = 1;
        m_song->division = kMusicTimePerQuarter;
        m_tempo.endTick = m_events.endTick = m_length;
        std::stable_sort(m_events.events.begin(), m_events.events.end(),
                         [](const pl_MidiEvent& a, const pl_MidiEvent& b) { return a.tick < b.tick; });
        std::stable_sort(m_tempo.events.begin(), m_tempo.events.end(),
                         [](const pl_MidiEvent& a, const pl_MidiEvent& b) { return a.tick < b.tick; });
        for (pl_MidiTrack* t : {&m_tempo, &m_events})
            if (!t->events.empty()) t->endTick = std::max(t->endTick, t->events.back().tick);
        m_song->tracks = {std::move(m_tempo), std::move(m_events)};
        return true;
    }

private:
    bool Fail(const std::string& why)
    {
        *m_problem = why;
        return false;
    }

    bool Track(const Chunk& form)
    {
        std::vector<Chunk> parts;
        Children(form.body, form.size, &parts);
        const Chunk* header = nullptr;
        for (const Chunk& p : parts)
            if (std::strcmp(p.id, "trkh") == 0 && p.size >= 32) header = &p;
        if (!header) return Fail("a track without its header");
        char ckid[5] = {}, type[5] = {};
        std::memcpy(ckid, header->body + 24, 4);
        std::memcpy(type, header->body + 28, 4);
        const bool isList = pl_Le32(header->body + 24) == 0;
        const Chunk* data = nullptr;
        for (const Chunk& p : parts)
            if (isList ? IsList(p) && std::strcmp(p.type, type) == 0 : std::strcmp(p.id, ckid) == 0)
                data = &p;
        const std::string kind = isList ? type : ckid;
        if (!data) return true; // a track without data plays nothing
        if (kind == "seqt") return Sequence(*data);
        if (kind == "tetr") return Tempo(*data);
        if (kind == "DMBT") return Band(*data);
        // Tracks that change nothing a General MIDI rendering plays: time signatures, markers,
        // lyrics, mutes, signposts, commands (groove levels), chords (they guide styles only),
        // parameter controls and system exclusive data.
        for (const char* ignored :
             {"tims", "TIMS", "MARK", "lyrt", "mute", "sgnp", "cmnd", "cord", "prmt", "syex"})
            if (kind == ignored) return true;
        struct Needs
        {
            const char* kind;
            const char* what;
        } const needs[] = {
            {"sttr", "a style"},
            {"pftr", "a chordmap"},
            {"DMPT", "a pattern (style) track"},
            {"wavt", "waves"},
            {"segt", "other segments"},
            {"scrt", "a script"},
            {"mfrm", "a melody formulation"},
        };
        for (const Needs& n : needs)
            if (kind == n.kind) return Fail(std::string("the segment needs ") + n.what);
        return Fail("the segment has a track of the unknown kind '" + kind + "'");
    }

    // Sequence items: notes (on at their time and offset, off after their duration) and other
    // channel messages; the performance channel's low four bits are the MIDI channel.
    bool Sequence(const Chunk& data)
    {
        std::vector<Chunk> parts;
        Children(data.body, data.size, &parts);
        for (const Chunk& p : parts)
        {
            if (std::strcmp(p.id, "evtl") != 0) continue; // curves ("curl") are not played
            bool ok = Items(p, 17,
                            [this](const uint8_t* item)
                            {
                                const int64_t time = int64_t(Signed32(item)) + int16_t(pl_Le16(item + 12));
                                const int64_t duration = Signed32(item + 4);
                                const uint8_t channel = uint8_t(pl_Le32(item + 8) & 0x0F);
                                const uint8_t status = item[14] & 0xF0;
                                const uint8_t a = item[15] & 0x7F, b = item[16] & 0x7F;
                                if (status < 0x80 || status == 0xF0) return; // channel messages only
                                pl_MidiEvent e;
                                e.tick = Tick(time);
                                e.bytes.push_back(uint8_t(status | channel));
                                e.bytes.push_back(a);
                                if (status != 0xC0 && status != 0xD0) e.bytes.push_back(b);
                                m_events.events.push_back(e);
                                if (status == 0x90 && b > 0)
                                {
                                    pl_MidiEvent off;
                                    off.tick = Tick(time + std::max<int64_t>(duration, 1));
                                    off.bytes = {uint8_t(0x80 | channel), a, 0};
                                    m_events.events.push_back(off);
                                }
                            });
            if (!ok) return Fail("a sequence track whose items are damaged");
        }
        return true;
    }

    bool Tempo(const Chunk& data)
    {
        bool ok =
            Items(data, 16,
                  [this](const uint8_t* item)
                  {
                      double bpm = 0.0;
                      std::memcpy(&bpm, item + 8, sizeof bpm);
                      if (!(bpm > 0.0) || !std::isfinite(bpm)) return;
                      const uint32_t micros = uint32_t(std::clamp(60000000.0 / bpm, 1.0, 16777215.0) + 0.5);
                      pl_MidiEvent e;
                      e.tick = Tick(Signed32(item));
                      e.bytes = {0xFF, 0x51, 3, uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)};
                      m_tempo.events.push_back(e);
                  });
        return ok ? true : Fail("a tempo track whose items are damaged");
    }

    // A band track: each band (LIST "lbnd": its time, then the band form's instruments) sets the
    // General MIDI programs of its channels; an instrument from a collection referenced by file
    // cannot be played here.
    bool Band(const Chunk& data)
    {
        return EachList(
            data, "lbdl",
            [this](const Chunk& list)
            { return EachList(list, "lbnd", [this](const Chunk& band) { return OneBand(band); }); });
    }

    bool OneBand(const Chunk& band)
    {
        std::vector<Chunk> parts;
        Children(band.body, band.size, &parts);
        int64_t time = 0;
        for (const Chunk& p : parts)
        {
            if ((std::strcmp(p.id, "bdih") == 0 || std::strcmp(p.id, "bd2h") == 0) && p.size >= 4)
                time = Signed32(p.body);
            if (IsList(p) && std::strcmp(p.type, "DMRF") == 0)
                return Fail("the segment needs a band referenced by file '" + ReferenceName(p) + "'");
            if (!IsList(p) || std::strcmp(p.type, "DMBD") != 0) continue;
            auto instrument = [this, time](const Chunk& i) { return Instrument(i, time); };
            if (!EachList(p, "lbil", [&](const Chunk& list) { return EachList(list, "lbin", instrument); }))
                return false;
        }
        return true;
    }

    // An instrument ("bins": patch, assigned patch, four note-range words, performance channel,
    // flags ...): its patch as bank select and program change when its patch is given.
    bool Instrument(const Chunk& instrument, int64_t time)
    {
        constexpr uint32_t kPatchGiven = 0x1;
        constexpr uint32_t kDrums = 0x80000000u;
        std::vector<Chunk> parts;
        Children(instrument.body, instrument.size, &parts);
        for (const Chunk& p : parts)
            if (IsList(p) && std::strcmp(p.type, "DMRF") == 0)
                return Fail("the segment needs the DLS collection '" + ReferenceName(p) + "'");
        for (const Chunk& p : parts)
        {
            if (std::strcmp(p.id, "bins") != 0 || p.size < 32) continue;
            const uint32_t patch = pl_Le32(p.body);
            const uint8_t channel = uint8_t(pl_Le32(p.body + 24) & 0x0F);
            if (!(pl_Le32(p.body + 28) & kPatchGiven)) continue;
            const uint32_t tick = Tick(time);
            const uint8_t control = uint8_t(0xB0 | channel);
            if (!(patch & kDrums))
            {
                m_events.events.push_back({tick, {control, 0, uint8_t((patch >> 16) & 0x7F)}});
                m_events.events.push_back({tick, {control, 32, uint8_t((patch >> 8) & 0x7F)}});
            }
            m_events.events.push_back({tick, {uint8_t(0xC0 | channel), uint8_t(patch & 0x7F)}});
        }
        return true;
    }

    pl_MidiSong* m_song;
    std::string* m_problem;
    uint32_t m_length = 0;
    pl_MidiTrack m_tempo;
    pl_MidiTrack m_events;
};
} // namespace

bool pl_ReadSegmentFile(const uint8_t* data, size_t size, pl_MidiSong* song, std::string* problem)
{
    *song = pl_MidiSong{};
    problem->clear();
    SegmentReader reader(song, problem);
    return reader.Read(data, size);
}
