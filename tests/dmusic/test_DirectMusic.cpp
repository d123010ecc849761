// DirectMusic over FluidSynth and mpg123, heard through the loopback mix: which files the loader
// takes (damaged MIDI files and segment files too), the SoundFont a MIDI segment needs, repeats,
// stopping, gapless and format-changing MP3, and the audio path's volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "dmusic/DMusic.h"
#include "tests/dsound/LoopbackAudio.h"
#include "win32/Debug.h"

namespace
{
std::vector<uint8_t> Fixture(const char* name)
{
    std::string path = std::string(getenv("VN_SOURCE_DIR")) + "/tests/fixtures/sounds/" + name;
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    for (int c; f && (c = fgetc(f)) != EOF;)
        bytes.push_back(uint8_t(c));
    if (f) fclose(f);
    return bytes;
}

class DirectMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &sound_, nullptr), DS_OK);
        ASSERT_EQ(pl_CreateDirectMusicLoader(&loader_), S_OK);
        ASSERT_EQ(pl_CreateDirectMusicPerformance(&performance_), S_OK);
        ASSERT_EQ(performance_->InitAudio(nullptr, &sound_, nullptr, DMUS_APATH_DYNAMIC_STEREO, 128,
                                          DMUSIC_AUDIO_FEATURES_ALL, nullptr),
                  S_OK);
    }
    void TearDown() override
    {
        for (IDirectMusicSegment8* s : segments_)
        {
            s->Unload(performance_);
            s->Release();
        }
        performance_->CloseDown();
        performance_->Release();
        loader_->Release();
        sound_->Release();
        pl_SetMusicSoundFont("/usr/share/sounds/sf2/TimGM6mb.sf2");
    }
    HRESULT Load(const std::vector<uint8_t>& bytes, IDirectMusicSegment8** segment)
    {
        DMUS_OBJECTDESC desc;
        desc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
        desc.guidClass = CLSID_DirectMusicSegment;
        desc.pbMemData = bytes.data();
        desc.llMemLength = int64_t(bytes.size());
        HRESULT hr = loader_->GetObject(&desc, IID_IDirectMusicSegment8, reinterpret_cast<void**>(segment));
        if (SUCCEEDED(hr)) segments_.push_back(*segment);
        return hr;
    }
    IDirectMusicSegment8* Ready(const char* name)
    {
        IDirectMusicSegment8* segment = nullptr;
        EXPECT_EQ(Load(Fixture(name), &segment), S_OK);
        if (segment)
        {
            EXPECT_EQ(segment->Download(performance_), S_OK);
        }
        return segment;
    }
    // A second of the file played once from its start (the segment then unloaded); it must have
    // ended by then.
    std::vector<float> HearOnce(const char* name)
    {
        IDirectMusicSegment8* segment = Ready(name);
        EXPECT_NE(segment, nullptr) << name;
        if (!segment) return std::vector<float>();
        Play(segment);
        std::vector<float> heard = RenderFrames(kLoopbackRate).left;
        EXPECT_EQ(performance_->IsPlaying(segment, nullptr), S_FALSE) << name << " ends after its music";
        segment->Unload(performance_);
        return heard;
    }
    void Play(IDirectMusicSegment8* segment)
    {
        ASSERT_EQ(performance_->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_NOINVALIDATE, 0, nullptr,
                                              nullptr, nullptr),
                  S_OK);
    }

    LoopbackMode loopback_;
    IDirectSound8* sound_ = nullptr;
    IDirectMusicLoader8* loader_ = nullptr;
    IDirectMusicPerformance8* performance_ = nullptr;
    std::vector<IDirectMusicSegment8*> segments_;
};

TEST_F(DirectMusicTest, TheLoaderTakesMidiRmidAndMp3AndRefusesTheRest)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        HRESULT expected;
    } cases[] = {
        {Fixture("a4.mid"), S_OK},
        {Fixture("a4.rmi"), S_OK},
        {Fixture("tone440.mp3"), S_OK},
        {std::vector<uint8_t>(400, 0x33), DMUS_E_LOADER_FAILEDCREATE},
        {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'D', 'M', 'S', 'G'}, DMUS_E_UNSUPPORTED_STREAM},
        // An RMID whose "data" chunk claims more than the file holds, and one with no MIDI in it.
        {{'R', 'I', 'F', 'F', 20, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0xFF, 0, 0, 0, 'M', 'T'},
         DMUS_E_LOADER_FAILEDCREATE},
        {{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0},
         DMUS_E_LOADER_FAILEDCREATE},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        IDirectMusicSegment8* segment = nullptr;
        EXPECT_EQ(Load(cases[i].bytes, &segment), cases[i].expected) << i;
        EXPECT_EQ(segment != nullptr, cases[i].expected == S_OK) << i;
    }
}

TEST_F(DirectMusicTest, WithoutTheSoundFontMidiIsRefused)
{
    pl_SetMusicSoundFont("/nonexistent/none.sf2");
    IDirectMusicSegment8* segment = nullptr;
    ASSERT_EQ(Load(Fixture("a4.mid"), &segment), S_OK);
    EXPECT_EQ(segment->Download(performance_), DMUS_E_NO_SOUNDFONT);
    EXPECT_EQ(performance_->PlaySegmentEx(segment, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr),
              E_INVALIDARG);
}

TEST_F(DirectMusicTest, RepeatsPlayTheFileAgainAndStopEndsAtOnce)
{
    IDirectMusicSegment8* once = Ready("tone440.mp3");
    ASSERT_NE(once, nullptr);
    Play(once);
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_OK);
    RenderFrames(kLoopbackRate); // the half-second file has ended
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_FALSE);

    once->SetRepeats(2);
    Play(once);
    RenderFrames(kLoopbackRate); // two of its three plays
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_OK);
    RenderFrames(kLoopbackRate);
    EXPECT_EQ(performance_->IsPlaying(once, nullptr), S_FALSE);

    IDirectMusicSegment8* midi = Ready("a4.rmi");
    midi->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    Play(midi);
    RenderFrames(3 * kLoopbackRate);
    EXPECT_EQ(performance_->IsPlaying(midi, nullptr), S_OK);
    Rendered late = RenderFrames(kLoopbackRate / 2);
    EXPECT_GT(AmplitudeAt(late.left, 440.0), 0.002) << "the note comes again";
    EXPECT_EQ(performance_->StopEx(midi, 0, 0), S_OK);
    EXPECT_EQ(performance_->IsPlaying(midi, nullptr), S_FALSE);
    EXPECT_LT(Rms(RenderFrames(2048).left), 1e-6);
}

TEST_F(DirectMusicTest, TheAudioPathsVolumeIsTheGainOfTheMusic)
{
    IDirectMusicSegment8* mp3 = Ready("tone440.mp3");
    mp3->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    Play(mp3);
    double full = AmplitudeAt(RenderFrames(8192).left, 440.0, kLoopbackRate, 4096);
    ASSERT_GT(full, 0.01);
    IDirectMusicAudioPath8* path = nullptr;
    ASSERT_EQ(performance_->GetDefaultAudioPath(&path), S_OK);
    path->SetVolume(-2000, 0);
    // The gain is the stream's: what was queued already plays at the new one (after the mixer's
    // short ramp), within the same loop of the file.
    double quiet = AmplitudeAt(RenderFrames(8192).left, 440.0, kLoopbackRate, 1024);
    EXPECT_NEAR(quiet / full, 0.1, 0.005);
    path->Release();
}
// mpg123 through the stream against ffmpeg's decoder of the same file: the same length of sound
// and, scaled by the mix's gain and aligned, a signal-to-noise ratio of at least 60 dB.
TEST_F(DirectMusicTest, Mp3SoundsAsFfmpegDecodesIt)
{
    std::string command = "ffmpeg -hide_banner -loglevel error -i '" + std::string(getenv("VN_SOURCE_DIR")) +
                          "/tests/fixtures/sounds/tone440.mp3' -f f32le -";
    std::vector<float> reference;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    for (float frame[2]; fread(frame, sizeof frame, 1, p) == 1;)
        reference.push_back(frame[0]);
    pclose(p);
    ASSERT_GT(reference.size(), 20000u);

    IDirectMusicSegment8* mp3 = Ready("tone440.mp3");
    ASSERT_NE(mp3, nullptr);
    Play(mp3);
    std::vector<float> ours = RenderFrames(kLoopbackRate).left;
    auto span = [](const std::vector<float>& x)
    {
        size_t first = FirstAbove(x, 1e-3f), last = x.size();
        while (last > first && std::fabs(x[last - 1]) <= 1e-3f)
            --last;
        return std::pair<size_t, size_t>(first, last);
    };
    auto [ourFirst, ourLast] = span(ours);
    auto [refFirst, refLast] = span(reference);
    EXPECT_NEAR(double(ourLast - ourFirst), double(refLast - refFirst), 4.0) << "the same length of sound";
    // Aligned by the onsets (refined by the best match nearby), scaled by least squares.
    long best = 0;
    double bestDot = -1e30;
    for (long lag = -8; lag <= 8; ++lag)
    {
        double dot = 0.0;
        for (size_t i = 1000; i < 10000; ++i)
            dot += double(ours[ourFirst + i]) * double(reference[size_t(long(refFirst + i) + lag)]);
        if (dot > bestDot) bestDot = dot, best = lag;
    }
    double xy = 0.0, yy = 0.0;
    const size_t length = std::min(ourLast - ourFirst, refLast - refFirst) - 200;
    for (size_t i = 100; i < length; ++i)
    {
        double y = reference[size_t(long(refFirst + i) + best)];
        xy += double(ours[ourFirst + i]) * y;
        yy += y * y;
    }
    const double gain = xy / yy;
    double signal = 0.0, noise = 0.0;
    for (size_t i = 100; i < length; ++i)
    {
        double y = gain * reference[size_t(long(refFirst + i) + best)];
        double e = double(ours[ourFirst + i]) - y;
        signal += y * y;
        noise += e * e;
    }
    EXPECT_GE(10.0 * std::log10(signal / noise), 60.0);
}

// lame's LAME/Xing header gives the encoder's delay and padding: the tone of exactly 11,025 frames
// starts at once, lasts its length, and twice played joins without a quiet gap.
TEST_F(DirectMusicTest, Mp3EncoderDelayAndPaddingAreCutSoALoopHasNoSeam)
{
    IDirectMusicSegment8* mp3 = Ready("gapless440.mp3");
    ASSERT_NE(mp3, nullptr);
    mp3->SetRepeats(1);
    Play(mp3);
    std::vector<float> ours = RenderFrames(kLoopbackRate).left;
    size_t first = FirstAbove(ours, 1e-3f), last = ours.size();
    while (last > first && std::fabs(ours[last - 1]) <= 1e-3f)
        --last;
    EXPECT_LE(first, 2u) << "no encoder delay before the tone";
    EXPECT_NEAR(double(last - first), 2.0 * 11025.0, 4.0) << "two plays of the tone's own length";
    size_t longestQuiet = 0;
    for (size_t i = first, run = 0; i < last; ++i)
    {
        run = std::fabs(ours[i]) <= 1e-3f ? run + 1 : 0;
        longestQuiet = std::max(longestQuiet, run);
    }
    EXPECT_LE(longestQuiet, 2u) << "the repeat joins without padding between";
    const double steady = AmplitudeAt(ours, 440.0, kLoopbackRate, 2000, 8000);
    EXPECT_GT(steady, 0.1);
    EXPECT_NEAR(AmplitudeAt(ours, 440.0, kLoopbackRate, 10000, 12000) / steady, 1.0, 0.02)
        << "across the seam";
}

// Streams whose format changes: mono 44,100 Hz at 440 Hz, stereo 44,100 Hz at 660 Hz, then stereo
// 22,050 Hz at 880 Hz; and stereo 44,100 Hz at 660 Hz, then mono 22,050 Hz at 440 Hz. Each part
// is heard at its own pitch and length, on both sides, and the stream ends with its last part.
TEST_F(DirectMusicTest, AnMp3WhoseFormatChangesKeepsEachPartsPitchAndLength)
{
    struct Part
    {
        size_t from, to;
        double frequency;
    };
    struct Case
    {
        const char* name;
        std::vector<Part> parts;
        size_t silentFrom;
    } cases[] = {
        {"formatchange.mp3", {{2000, 12000, 440.0}, {17000, 26000, 660.0}, {31000, 42000, 880.0}}, 50000},
        {"formatchange_stereo.mp3", {{2000, 12000, 660.0}, {17000, 26000, 440.0}}, 34000},
    };
    for (const Case& c : cases)
    {
        IDirectMusicSegment8* mp3 = Ready(c.name);
        ASSERT_NE(mp3, nullptr);
        Play(mp3);
        Rendered heard = RenderFrames(3 * kLoopbackRate / 2);
        for (const Part& part : c.parts)
            for (const std::vector<float>* side : {&heard.left, &heard.right})
            {
                double wanted = AmplitudeAt(*side, part.frequency, kLoopbackRate, part.from, part.to);
                EXPECT_GT(wanted, 0.1) << c.name << " " << part.frequency;
                for (double other : {440.0, 660.0, 880.0, 220.0, 330.0, 1320.0, 1760.0})
                {
                    if (other == part.frequency) continue;
                    EXPECT_LT(AmplitudeAt(*side, other, kLoopbackRate, part.from, part.to), wanted / 10.0)
                        << c.name << " " << part.frequency << " against " << other;
                }
            }
        EXPECT_LT(Rms(heard.left, c.silentFrom), 1e-4)
            << c.name << " ends after its parts and the coders' delays";
        EXPECT_EQ(performance_->IsPlaying(mp3, nullptr), S_FALSE) << c.name;
        mp3->Unload(performance_);
    }
}

// Files in the damaged shapes real files come in sound as the clean file of the same events does
// (FluidSynth renders the same samples) and end after their last note; a file of no ticks ends at
// once; files with nothing to play are refused.
TEST_F(DirectMusicTest, DamagedMidiFilesPlayWhatTheyHoldAndEnd)
{
    const std::vector<float> clean = HearOnce("a4.mid");
    ASSERT_GT(AmplitudeAt(clean, 440.0, kLoopbackRate, 2000, 15000), 0.002);
    for (const char* name :
         {"bad_status.mid", "truncated.mid", "alien_chunk.mid", "running_meta.mid", "empty_track.mid"})
    {
        const std::vector<float> heard = HearOnce(name);
        ASSERT_EQ(heard.size(), clean.size()) << name;
        double difference = 0.0;
        for (size_t i = 0; i < heard.size(); ++i)
            difference += double(heard[i] - clean[i]) * double(heard[i] - clean[i]);
        EXPECT_LT(std::sqrt(difference / double(heard.size())), Rms(clean) / 100.0) << name;
    }

    IDirectMusicSegment8* empty = Ready("no_ticks.mid");
    ASSERT_NE(empty, nullptr);
    empty->SetRepeats(DMUS_SEG_REPEAT_INFINITE);
    Play(empty);
    EXPECT_LT(Rms(RenderFrames(kLoopbackRate / 2).left), Rms(clean) / 100.0);
    EXPECT_EQ(performance_->IsPlaying(empty, nullptr), S_FALSE) << "no ticks: the segment ends";

    for (const char* name : {"zero_division.mid", "no_track.mid"})
    {
        IDirectMusicSegment8* segment = nullptr;
        EXPECT_EQ(Load(Fixture(name), &segment), DMUS_E_LOADER_FAILEDCREATE) << name;
    }
}

std::vector<std::string> g_logged;

// A segment file's own tempo, band and notes play as the MIDI file of the same music does; a
// segment that needs a style, a DLS collection referenced by file or a chordmap is refused with a
// log line naming it.
TEST_F(DirectMusicTest, SegmentFilesPlayTheirOwnMusicAndNameWhatTheyLack)
{
    const std::vector<float> midi = HearOnce("a4.mid");
    const std::vector<float> segment = HearOnce("a4.sgt");
    ASSERT_EQ(segment.size(), midi.size());
    EXPECT_GT(AmplitudeAt(segment, 440.0, kLoopbackRate, 2000, 15000), 0.002);
    double difference = 0.0;
    for (size_t i = 0; i < midi.size(); ++i)
        difference += double(segment[i] - midi[i]) * double(segment[i] - midi[i]);
    EXPECT_LT(std::sqrt(difference / double(midi.size())), Rms(midi) / 100.0);

    pl_SetLogSink([](const char* line) { g_logged.push_back(line); });
    struct Case
    {
        const char* name;
        const char* named;
    } cases[] = {{"style.sgt", "a style"},
                 {"dls_band.sgt", "DLS collection 'piano.dls'"},
                 {"chordmap.sgt", "a chordmap"}};
    for (const Case& c : cases)
    {
        g_logged.clear();
        IDirectMusicSegment8* refused = nullptr;
        EXPECT_EQ(Load(Fixture(c.name), &refused), DMUS_E_UNSUPPORTED_STREAM) << c.name;
        ASSERT_EQ(g_logged.size(), 1u) << c.name;
        EXPECT_NE(g_logged[0].find(c.named), std::string::npos) << g_logged[0];
    }
    pl_SetLogSink(nullptr);
}

} // namespace
