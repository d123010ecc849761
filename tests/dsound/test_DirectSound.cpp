// DirectSound over OpenAL, heard through the loopback device and measured against closed forms:
// volume as gain 10^(v/2000), frequency as pitch, the clamped inverse distance and the mute past
// the maximum, the outer cone, left and right as the listener faces, and a resume that goes on
// from where the pause left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/dsound/LoopbackAudio.h"

namespace
{
// Measures the DirectSound layer by rendering its mix on the test's thread and comparing levels,
// pitch and phase with a formula. The fixture makes one device and one listener for each test.
// Tone fills a buffer with a sine and Loudness plays, renders and stops it. Most checks divide a
// measured level by a reference level from the same tone, so the absolute gain of the mixer drops
// out. The fixture keeps what Tone and As3D return and releases it after the test. The device test
// at the end works without the fixture because it opens devices under options of its own.
class DirectSoundTest : public ::testing::Test
{
protected:
    // A failed ASSERT here skips the test body, but gtest still calls TearDown, so the pointers
    // start as null and are checked before release.
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &sound_, nullptr), DS_OK);
        ASSERT_EQ(sound_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
        DSBUFFERDESC desc;
        // The listener interface is asked of the primary buffer, which has to be created with 3D
        // control for that.
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
        IDirectSoundBuffer8* primary = nullptr;
        ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
        ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener8, reinterpret_cast<void**>(&listener_)),
                  DS_OK);
        // The listener came from QueryInterface with a reference of its own, so the primary's
        // reference can go now.
        primary->Release();
    }
    void TearDown() override
    {
        // Interfaces go before the object that made them: the 3D views first, the device last. The
        // vectors hold one reference for each entry.
        for (IDirectSound3DBuffer8* b : buffers3D_)
            b->Release();
        for (IDirectSoundBuffer8* b : buffers_)
            b->Release();
        if (listener_) listener_->Release();
        // A second device is refused while one is alive, as the last test checks, so a device left
        // open here could fail the next SetUp.
        if (sound_) sound_->Release();
    }

    // A 440 Hz tone of amplitude 0.5, mono 16-bit at 44,100 Hz.
    IDirectSoundBuffer8* Tone(double seconds, bool threeD, double frequency = 440.0)
    {
        // The fields must agree with each other: 1 channel of 16 bits makes a 2-byte block, and
        // 44100 x 2 gives 88200 bytes per second.
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
        DSBUFFERDESC desc;
        desc.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GETCURRENTPOSITION2 |
                       (threeD ? DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE : 0);
        // The cast cuts to whole samples before doubling, so the size is whole frames: 0.5 s gives
        // 22050 samples and 44100 bytes. At 440 Hz that is 220 full periods, so a looping tone has
        // no jump at the seam.
        desc.dwBufferBytes = DWORD(seconds * 44100) * 2;
        desc.lpwfxFormat = &format;
        IDirectSoundBuffer8* buffer = nullptr;
        EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (!buffer) return nullptr;
        // Recorded before the lock, so the buffer is released even when a later check fails.
        buffers_.push_back(buffer);
        void* data = nullptr;
        DWORD bytes = 0;
        // DSBLOCK_ENTIREBUFFER makes the zero size mean the whole buffer. Starting at offset 0 the
        // region can't wrap, so no second pointer is asked for.
        EXPECT_EQ(buffer->Lock(0, 0, &data, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        auto* samples = static_cast<int16_t*>(data);
        for (DWORD i = 0; i < bytes / 2; ++i)
            samples[i] = int16_t(std::lround(0.5 * 32767 * std::sin(2 * M_PI * frequency * i / 44100.0)));
        EXPECT_EQ(buffer->Unlock(data, bytes, nullptr, 0), DS_OK);
        return buffer;
    }
    // The 3D view is a second interface on the same buffer, with its own reference to release.
    // Null comes back when the buffer was made without 3D control.
    IDirectSound3DBuffer8* As3D(IDirectSoundBuffer8* buffer)
    {
        IDirectSound3DBuffer8* b3 = nullptr;
        EXPECT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer8, reinterpret_cast<void**>(&b3)), DS_OK);
        if (b3) buffers3D_.push_back(b3);
        return b3;
    }
    // The listener at the origin looking along look with Z up; the scene hands front = eye -
    // target, the opposite of the look.
    void Face(float x, float y, float z)
    {
        // Deferred settings wait for the commit, so position and orientation change together. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(listener_->SetPosition(0, 0, 0, DS3D_DEFERRED), DS_OK);
        ASSERT_EQ(listener_->SetOrientation(-x, -y, -z, 0, 0, 1, DS3D_DEFERRED), DS_OK);
        ASSERT_EQ(listener_->CommitDeferredSettings(), DS_OK);
    }
    // RMS of both channels over a steady stretch of a played buffer.
    static double Loudness(IDirectSoundBuffer8* buffer, Rendered* heard = nullptr)
    {
        // Each measurement starts at the same frame, so two calls hear the same stretch of the
        // tone and their ratio shows only the changed setting.
        buffer->SetCurrentPosition(0);
        EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        Rendered r = RenderFrames(8192);
        buffer->Stop();
        if (heard) *heard = r;
        // The first 2048 frames are left out so that the start of playback and gain changes don't
        // count. The other 6144 hold about 61 periods of 440 Hz. hypot adds the channels as power.
        // A failed render leaves empty channels and gives 0.
        return std::hypot(Rms(r.left, 2048), Rms(r.right, 2048));
    }

    // Built before SetUp runs and destroyed after TearDown, so the loopback option is set when the
    // device is created and reset once it is released.
    LoopbackMode loopback_;
    IDirectSound8* sound_ = nullptr;
    IDirectSound3DListener8* listener_ = nullptr;
    std::vector<IDirectSoundBuffer8*> buffers_;
    std::vector<IDirectSound3DBuffer8*> buffers3D_;
};

TEST_F(DirectSoundTest, VolumeIsAGainOfTenToTheVolumeOver2000)
{
    IDirectSoundBuffer8* tone = Tone(0.5, false);
    ASSERT_NE(tone, nullptr);
    const double full = Loudness(tone);
    // Guards the ratios below: a silent render would otherwise divide by zero.
    ASSERT_GT(full, 0.1);
    // Expected gains run from 10^-0.3 = 0.501 at -600 through 0.1 at -2000 to about 0.0000177 at
    // -9504. The tolerance is 1% of each, so the quiet ones are held as tightly as the loud.
    for (LONG volume : {-600, -2000, -4800, -9504})
    {
        ASSERT_EQ(tone->SetVolume(volume), DS_OK);
        EXPECT_NEAR(Loudness(tone) / full, std::pow(10.0, volume / 2000.0),
                    0.01 * std::pow(10.0, volume / 2000.0))
            << volume;
    }
    // One step outside each end of the valid range, -10000 to 0.
    EXPECT_EQ(tone->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(tone->SetVolume(-10001), DSERR_INVALIDPARAM);
}

// sox measures the same mix: its RMS of a render at -2000 against one at full volume.
TEST_F(DirectSoundTest, SoxMeasuresTheSameGain)
{
    IDirectSoundBuffer8* tone = Tone(0.5, false);
    // Writes the left channel as headerless floats, which is why sox is told type, rate and
    // channel count. The result stays at -1, which no RMS can be, when sox prints no matching
    // line.
    auto soxRms = [&](LONG volume)
    {
        tone->SetVolume(volume);
        Rendered r;
        Loudness(tone, &r);
        std::string path = testing::TempDir() + "/vn_sox_" + std::to_string(-volume) + ".f32";
        FILE* f = fopen(path.c_str(), "wb");
        for (size_t i = 2048; i < r.left.size(); ++i)
            fwrite(&r.left[i], sizeof(float), 1, f);
        fclose(f);
        // sox prints its statistics on stderr, so that stream is joined to the one popen reads.
        std::string command = "sox -t f32 -r 44100 -c 1 '" + path + "' -n stat 2>&1";
        FILE* p = popen(command.c_str(), "r");
        double rms = -1.0;
        char line[256];
        // The label is 18 characters long, spaces included, and atof skips the blanks before the
        // number.
        while (p && fgets(line, sizeof line, p))
            if (std::strncmp(line, "RMS     amplitude:", 18) == 0) rms = std::atof(line + 18);
        if (p) pclose(p);
        std::remove(path.c_str());
        return rms;
    };
    double full = soxRms(0);
    if (full < 0) GTEST_SKIP() << "sox is not installed";
    EXPECT_NEAR(soxRms(-2000) / full, 0.1, 0.001);
}

TEST_F(DirectSoundTest, FrequencyIsAPitchOfTheNativeRate)
{
    IDirectSoundBuffer8* tone = Tone(1.0, false);
    // Expected crossings are 440, 880 and 1320. At 66150 Hz the one-second buffer runs out after
    // two thirds of a second, so the tone has to loop.
    for (DWORD frequency : {22050u, 44100u, 66150u})
    {
        ASSERT_EQ(tone->SetFrequency(frequency), DS_OK);
        tone->SetCurrentPosition(0);
        tone->Play(0, 0, DSBPLAY_LOOPING);
        // The count skips the first 1024 frames, which leaves exactly 44100, one second.
        Rendered r = RenderFrames(44100 + 1024);
        tone->Stop();
        // Two crossings per period over one second.
        double expected = 2.0 * 440.0 * frequency / 44100.0;
        EXPECT_NEAR(ZeroCrossings(r.left, 1024), expected, expected * 0.005) << frequency;
    }
    DWORD now = 0;
    // DSBFREQUENCY_ORIGINAL returns to the rate of the buffer's own format, whatever was set
    // before.
    ASSERT_EQ(tone->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    tone->GetFrequency(&now);
    EXPECT_EQ(now, 44100u);
    EXPECT_EQ(tone->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(tone->SetFrequency(200001), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, DistanceFollowsTheClampedInverseLawAndMutesPastTheMaximum)
{
    Face(0, 1, 0);
    IDirectSoundBuffer8* tone = Tone(0.5, true);
    IDirectSound3DBuffer8* source = As3D(tone);
    ASSERT_NE(source, nullptr);
    const float reference = 2.0f;
    ASSERT_EQ(source->SetMinDistance(reference, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(source->SetMaxDistance(50.0f, DS3D_IMMEDIATE), DS_OK);
    source->SetPosition(0, 1, 0, DS3D_IMMEDIATE); // inside the minimum: full
    const double full = Loudness(tone);
    ASSERT_GT(full, 0.05);
    for (float rolloff : {1.0f, 0.5f})
    {
        ASSERT_EQ(listener_->SetRolloffFactor(rolloff, DS3D_IMMEDIATE), DS_OK);
        for (float d : {2.0f, 4.0f, 10.0f, 49.0f})
        {
            source->SetPosition(0, d, 0, DS3D_IMMEDIATE);
            // With d = 10 this is 2 / (2 + 8) = 0.2 at rolloff 1 and 2 / (2 + 4) = 0.333 at
            // rolloff 0.5. At the minimum distance it is 1 for either rolloff.
            double expected = reference / (reference + rolloff * (d - reference));
            EXPECT_NEAR(Loudness(tone) / full, expected, 0.02 * expected) << d << " rolloff " << rolloff;
        }
    }
    // Distance 51 is past the maximum of 50. The inverse law alone would still leave 2 / 26.5,
    // about 0.075 of full, so a level under 1e-6 can only come from the mute.
    source->SetPosition(0, 51, 0, DS3D_IMMEDIATE);
    EXPECT_LT(Loudness(tone), 1e-6);
    // Moving the listener near again brings the sound back.
    listener_->SetPosition(0, 40, 0, DS3D_IMMEDIATE);
    // The distance is now 11, which gives about 0.31 of full. Only the listener moved, so the mute
    // has to be worked out again without a call on the source.
    EXPECT_GT(Loudness(tone), 1e-3);
}

TEST_F(DirectSoundTest, OutsideTheOuterConeTheConesVolumeApplies)
{
    Face(0, 1, 0);
    IDirectSoundBuffer8* tone = Tone(0.5, true);
    IDirectSound3DBuffer8* source = As3D(tone);
    ASSERT_NE(source, nullptr);
    // At 2 units the source stays inside this minimum, so distance takes nothing off and the cone
    // alone changes the level.
    source->SetMinDistance(10.0f, DS3D_IMMEDIATE);
    source->SetPosition(0, 2, 0, DS3D_IMMEDIATE); // the cone faces +Z: the listener is 90 degrees off
    const double open = Loudness(tone);
    // Cone angles are full widths: 60 reaches 30 degrees to each side of the axis, which puts a
    // listener at 90 degrees outside. The outside volume of -2000 is then a gain of 0.1.
    ASSERT_EQ(source->SetConeAngles(30, 60, DS3D_IMMEDIATE), DS_OK);
    ASSERT_EQ(source->SetConeOutsideVolume(-2000, DS3D_IMMEDIATE), DS_OK);
    EXPECT_NEAR(Loudness(tone) / open, 0.1, 0.002);
    ASSERT_EQ(source->SetConeOrientation(0, -1, 0, DS3D_IMMEDIATE), DS_OK); // facing the listener
    EXPECT_NEAR(Loudness(tone) / open, 1.0, 0.01);
    // An inner angle wider than the outer one is refused.
    EXPECT_EQ(source->SetConeAngles(90, 60, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
}

// Facing four ways, a source on the right of the view is louder on the right, and its mirror
// image across the view swaps the channels.
TEST_F(DirectSoundTest, ASourceRightOfTheViewIsHeardOnTheRight)
{
    IDirectSoundBuffer8* tone = Tone(0.5, true);
    IDirectSound3DBuffer8* source = As3D(tone);
    ASSERT_NE(source, nullptr);
    source->SetMinDistance(1.0f, DS3D_IMMEDIATE);
    struct Heading
    {
        float look[3];
    } headings[] = {{{0, 1, 0}}, {{1, 0, 0}}, {{0, -1, 0}}, {{-1, 0, 0}}};
    // Looking along (1,0,0), right is (0,-1,0), so the source stands at (2,-2,0) and its mirror
    // image at (2,2,0). Both are 2.83 units away, so only the panning differs between the two
    // renders.
    for (const Heading& h : headings)
    {
        SCOPED_TRACE(testing::Message() << h.look[0] << "," << h.look[1]);
        Face(h.look[0], h.look[1], h.look[2]);
        // right = look x up (Z up, right-handed)
        const float right[3] = {h.look[1], -h.look[0], 0.0f};
        Rendered onRight, onLeft;
        source->SetPosition(2 * h.look[0] + 2 * right[0], 2 * h.look[1] + 2 * right[1], 0, DS3D_IMMEDIATE);
        Loudness(tone, &onRight);
        source->SetPosition(2 * h.look[0] - 2 * right[0], 2 * h.look[1] - 2 * right[1], 0, DS3D_IMMEDIATE);
        Loudness(tone, &onLeft);
        double rightR = Rms(onRight.right, 2048), rightL = Rms(onRight.left, 2048);
        EXPECT_GT(rightR, 1.5 * rightL);
        EXPECT_NEAR(Rms(onLeft.left, 2048), rightR, 0.01 * rightR);
        EXPECT_NEAR(Rms(onLeft.right, 2048), rightL, 0.01 * rightL);
    }
}

TEST_F(DirectSoundTest, AStopAndPlayFromTheSavedPositionGoesOnInPhase)
{
    IDirectSoundBuffer8* tone = Tone(1.0, false, 441.0); // a whole number of periods per 100 samples
    tone->Play(0, 0, 0);
    Rendered before = RenderFrames(10000);
    DWORD play = 0;
    ASSERT_EQ(tone->GetCurrentPosition(&play, nullptr), DS_OK);
    // The cursor counts bytes: 10000 frames of 2 bytes each.
    EXPECT_EQ(play, 20000u);
    tone->Stop();
    // Throws the position away, so the resume depends on the saved value alone.
    tone->SetCurrentPosition(0);
    RenderFrames(3000); // silence meanwhile
    tone->SetCurrentPosition(play);
    tone->Play(0, 0, 0);
    Rendered after = RenderFrames(4000);
    // The sound from the resume on is the tone at frame 10000 on: compare with the sine itself,
    // scaled by the level the first stretch showed, past the mixer's short fade-in.
    double level = AmplitudeAt(before.left, 441.0, 44100, 2000, 10000);
    // The level was taken over 8000 frames, 80 whole periods, so no cut-off period blurs it. worst
    // keeps the largest deviation from the sine.
    double worst = 0.0;
    for (size_t i = 1000; i < 4000; ++i)
    {
        double expected = level * std::sin(2 * M_PI * 441.0 * double(10000 + i) / 44100.0);
        worst = std::max(worst, std::fabs(after.left[i] - expected));
    }
    // A slip of a single frame would shift the phase by 2 pi / 100 and show as an error of up to
    // 6% of the level, well over this limit.
    EXPECT_LT(worst, 0.01 * level);
    DWORD stopped = 0;
    tone->Stop();
    tone->GetCurrentPosition(&stopped, nullptr);
    // Stop keeps the cursor where it was: 4000 more frames are 8000 bytes.
    EXPECT_EQ(stopped, play + 8000);
}

TEST_F(DirectSoundTest, StereoBuffersHaveNo3DAndFormatsAreChecked)
{
    WAVEFORMATEX stereo{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
    DSBUFFERDESC desc;
    // 3D control is refused for a buffer with more than one channel; the format itself is valid,
    // as the later creation shows.
    desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = 4000;
    desc.lpwfxFormat = &stereo;
    IDirectSoundBuffer8* buffer = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    // Two 16-bit channels need a block of 4 bytes, not 3, so the format contradicts itself.
    WAVEFORMATEX odd{WAVE_FORMAT_PCM, 2, 22050, 88200, 3, 16, 0};
    desc.dwFlags = DSBCAPS_CTRLVOLUME;
    desc.lpwfxFormat = &odd;
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    desc.lpwfxFormat = &stereo;
    desc.dwBufferBytes = 4002; // not whole frames
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc.dwBufferBytes = 4000;
    // The same stereo format passes once the 3D flag is gone and the size is 1000 whole frames.
    // This buffer is not in the fixture's list, so the test releases it itself.
    ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    void* b3 = nullptr;
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSound3DBuffer8, &b3), DSERR_NOINTERFACE);
    DSCAPS caps;
    ASSERT_EQ(sound_->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwMinSecondarySampleRate, 100u);
    buffer->Release();
}

// The formats a secondary buffer takes, as DirectSound 8 does with a usual driver, and the words
// the loader's log line names the others with. An extensible buffer gives its whole format back.
TEST_F(DirectSoundTest, BuffersTakeWiderPcmFloatAndExtensibleFormatsAndNameTheRest)
{
    auto plain = [](WORD tag, WORD channels, WORD bits, DWORD rate = 44100)
    {
        // Integer division: 12 bits mono gives a block of 1 byte, 24 bits mono gives 3.
        const WORD block = WORD(channels * bits / 8);
        return WAVEFORMATEX{tag, channels, rate, rate * block, block, bits, 0};
    };
    // Lets plain formats share the table's type. cbSize stays 0, so the extension fields are not
    // part of the format.
    auto wrap = [](const WAVEFORMATEX& f)
    {
        WAVEFORMATEXTENSIBLE x;
        x.Format = f;
        return x;
    };
    auto extensible = [&](const GUID& sub, WORD channels, WORD bits, DWORD mask)
    {
        WAVEFORMATEXTENSIBLE x;
        x.Format = plain(WAVE_FORMAT_EXTENSIBLE, channels, bits);
        x.Format.cbSize = kWaveFormatExtensionBytes;
        x.wValidBitsPerSample = bits;
        x.dwChannelMask = mask;
        x.SubFormat = sub;
        return x;
    };
    struct Case
    {
        WAVEFORMATEXTENSIBLE format;
        bool taken;
        const char* name;
    } cases[] = {
        {wrap(plain(WAVE_FORMAT_PCM, 1, 24)), true, "PCM, 24 bits, 1 channel, 44100 Hz"},
        {wrap(plain(WAVE_FORMAT_PCM, 2, 32)), true, "PCM, 32 bits, 2 channels, 44100 Hz"},
        {wrap(plain(WAVE_FORMAT_IEEE_FLOAT, 1, 32)), true, "IEEE float, 32 bits, 1 channel, 44100 Hz"},
        {extensible(KSDATAFORMAT_SUBTYPE_PCM, 2, 16, 0x3), true,
         "extensible PCM, 16 bits, 2 channels, 44100 Hz"},
        {extensible(KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, 6, 32, 0x3F), true,
         "extensible IEEE float, 32 bits, 6 channels, 44100 Hz"},
        {wrap(plain(WAVE_FORMAT_MULAW, 1, 8, 8000)), false, "mu-law, 8 bits, 1 channel, 8000 Hz"},
        {wrap(plain(WAVE_FORMAT_ALAW, 1, 8, 8000)), false, "A-law, 8 bits, 1 channel, 8000 Hz"},
        {wrap(plain(WAVE_FORMAT_IEEE_FLOAT, 1, 64)), false, "IEEE float, 64 bits, 1 channel, 44100 Hz"},
        {wrap(plain(WAVE_FORMAT_PCM, 1, 12)), false, "PCM, 12 bits, 1 channel, 44100 Hz"},
        {wrap(plain(WAVE_FORMAT_PCM, 9, 16)), false, "PCM, 16 bits, 9 channels, 44100 Hz"},
        {wrap(plain(0x1234, 1, 16)), false, "format tag 0x1234, 16 bits, 1 channel, 44100 Hz"},
    };
    for (const Case& c : cases)
    {
        const WAVEFORMATEX* f = &c.format.Format;
        EXPECT_EQ(pl_DirectSoundTakesFormat(f), c.taken) << c.name;
        EXPECT_EQ(pl_WaveFormatName(f), c.name);
        DSBUFFERDESC desc;
        desc.dwFlags = DSBCAPS_CTRLVOLUME;
        // One hundred whole frames, so a refusal can come only from the format and not from the
        // size.
        desc.dwBufferBytes = f->nBlockAlign ? f->nBlockAlign * 100u : 100u;
        desc.lpwfxFormat = f;
        IDirectSoundBuffer8* buffer = nullptr;
        EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), c.taken ? DS_OK : DSERR_BADFORMAT)
            << c.name;
        // Refused formats end here, with nothing to release.
        if (!buffer) continue;
        WAVEFORMATEXTENSIBLE back;
        DWORD written = 0;
        // Format is the first member of the extensible struct, so its address with the full size
        // leaves room for the extension behind it.
        EXPECT_EQ(buffer->GetFormat(&back.Format, sizeof back, &written), DS_OK);
        EXPECT_EQ(back.Format.wFormatTag, f->wFormatTag) << c.name;
        if (f->wFormatTag == WAVE_FORMAT_EXTENSIBLE)
        {
            EXPECT_EQ(written, sizeof(WAVEFORMATEXTENSIBLE));
            EXPECT_EQ(back.dwChannelMask, c.format.dwChannelMask);
            EXPECT_TRUE(back.SubFormat == c.format.SubFormat);
        }
        buffer->Release();
    }
}

TEST(DirectSoundDevice, ADeviceThatCannotOpenGivesNoDriver)
{
    pl_DirectSoundOptions options;
    options.deviceName = "no such audio device";
    pl_SetDirectSoundOptions(options);
    IDirectSound8* sound = nullptr;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(sound, nullptr);
    // The options outlive the failed attempt, so the bad name has to be cleared before anything
    // else opens a device.
    pl_SetDirectSoundOptions({});
    // The null device of the test environment opens.
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
    IDirectSound8* second = nullptr;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &second, nullptr), DSERR_ALLOCATED);
    // Only the first object exists; the refused call made nothing to release.
    sound->Release();
}
} // namespace
