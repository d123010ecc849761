// fuzz_sound.cpp - the sound system's decoders on arbitrary bytes: the first byte chooses the
// file's kind (WAV, Ogg Vorbis, MIDI, RMI, MP3), the rest is the file, loaded into a record and
// played once into the loopback mix.
#include <cstdlib>
#include <cstring>

#include "app/Sound.h"
#include "dsound/DSound.h"
#include "foundation/Files.h"
#include "foundation/Utility.h"
#include "win32/Debug.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qk_SetLogFolder("");
    pl_SetLogSink([](const char*) {});
    setenv("ALSOFT_DRIVERS", "null", 0);
    pl_DirectSoundOptions options;
    options.loopback = true;
    pl_SetDirectSoundOptions(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#ifdef VN_FUZZ_REPLAY
    static const int initialised = LLVMFuzzerInitialize(nullptr, nullptr);
    (void)initialised;
#endif
    if (size < 1) return 0;
    static const char* const kNames[] = {"fuzz.wav", "fuzz.ogg", "fuzz.mid", "fuzz.rmi", "fuzz.mp3"};
    static CSound* sound = []
    {
        auto* s = new CSound;
        s->Initialize(reinterpret_cast<HWND>(1));
        return s;
    }();
    vn_Sound* record = sound->AddSound(kNames[data[0] % 5], 0, false);
    if (!record) return 0;
    record->fileData = vn_NewFileBuffer(uint32_t(size - 1));
    if (!record->fileData) return 0;
    if (size > 1) std::memcpy(record->fileData->data, data + 1, size - 1);
    if (sound->PlaySound(record, -1, 0, 0, 1, 100, 360, 360, nullptr))
    {
        float mix[2 * 1024];
        pl_DirectSoundRender(mix, 1024);
    }
    sound->ReleaseAllSounds();
    return 0;
}
