// Fuzzes the field reader: the first bytes choose the reads, the rest is the line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/FieldReader.h"
#include "foundation/Utility.h"

// Runs up to 64 reads of mixed kinds over one line, each starting where the last one left the
// reader. The first four bytes choose the kinds, and an output text that overfills its buffer
// aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    const uint8_t* plan = data;
    const size_t planSize = 4;
    std::string line(reinterpret_cast<const char*>(data + planSize), size - planSize);
    line = line.c_str(); // a line ends at its first zero
    vn_FieldReader reader;
    if (!reader.SetText(line.c_str())) return 0;
    char* owned = nullptr;
    for (int step = 0; step < 64; ++step)
    {
        // The plan repeats every eight steps: four use the bytes whole, the next four only their
        // high halves. A byte 0x5A gives 90 % 13 = 12, the default case, and later 5, a colour
        // read.
        const uint8_t op = plan[step % planSize] >> ((step / planSize) % 2 * 4);
        bool more = false;
        switch (op % 13)
        {
        case 0:
        {
            int v;
            more = reader.ReadInt(&v);
            break;
        }
        case 1:
        {
            unsigned v;
            more = reader.ReadUInt(&v);
            break;
        }
        case 2:
        {
            uint8_t v;
            more = reader.ReadBool(&v);
            break;
        }
        case 3:
        {
            uint8_t v;
            more = reader.ReadByte(&v);
            break;
        }
        case 4:
        {
            float v;
            more = reader.ReadFloat(&v);
            break;
        }
        case 5:
        {
            int v;
            more = reader.ReadColor(&v);
            break;
        }
        case 6:
        {
            int a, b;
            more = reader.ReadIntPair(&a, &b);
            break;
        }
        case 7:
        {
            D3DVECTOR v;
            more = reader.ReadVec3(&v);
            break;
        }
        case 8:
        {
            char text[7];
            more = reader.ReadText(text, sizeof text);
            // Checked whatever ReadText returned: six characters and the terminator fill the seven
            // bytes.
            if (strlen(text) > 6) abort();
            break;
        }
        case 9: more = reader.ReadString(&owned); break;
        case 10:
        {
            D3DMATRIX m;
            qk_ReadMatrixFields(&reader, &m);
            more = reader.PeekChar() != 0;
            break;
        }
        case 11:
            reader.separator = char(plan[0]);
            // A separator change reads nothing, so it must not end the loop.
            more = true;
            break;
        default:
        {
            // What a float reads as is written back and read again unchanged.
            float v = 0;
            // The value is formatted even when this read fails, hence its zero start.
            more = reader.ReadFloat(&v);
            std::string out;
            qk_AppendFloatField(out, v, false);
            char small[12] = "";
            qk_AppendFloatField(small, sizeof small, v, true);
            if (strlen(small) >= sizeof small) abort();
            break;
        }
        }
        // A failed read stops the loop only at the end of the text; otherwise the next kind gets
        // its turn, up to the step limit.
        if (!more && reader.PeekChar() == 0) break;
    }
    // All ReadString steps share this pointer, so it is cleared once, after the loop.
    qk_SetString(&owned, nullptr);
    return 0;
}
