// Fuzz target: a record line read as a parameter list of every value type, for any family,
// kind and file version (the first three bytes choose them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/ParamList.h"
#include "foundation/ReadContext.h"

// Reads the bytes after the first three as one record line into a list holding two rounds of the
// types 0 to 47, then copies the list and takes each value from the copy. The definitions are
// built once and shared by all inputs, while the context, list and reader are new each time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    static std::vector<vn_ParamDef> defs = []
    {
        std::vector<vn_ParamDef> d;
        static const char* const kDefaults[] = {"-8", "1.5", "1", "text", "-1,0,0", "-2,-3", "2", ""};
        for (int round = 0; round < 2; ++round)
            for (int type = 0; type <= 47; ++type)
            {
                vn_ParamDef def;
                // The default goes by type % 8, so type 10 gets "1" like type 2.
                def.Init(type, type == 32 ? "" : "Name", kDefaults[type % 8], "key", -100, 100, 0);
                d.push_back(def);
                if (type == 2)
                    for (int extra = 0; extra < 3; ++extra)
                        d.push_back(def); // a run of packed bools
            }
        return d;
    }();
    // These pointers only need to be non-null: behind them is a single byte, so the reader must
    // not follow them.
    static char instance;
    vn_ReadContext context;
    // A first byte of 0x31 gives family 1 with merging and playerSceneExists both on; family 0
    // leaves all three owner pointers null.
    const int family = data[0] % 4;
    context.scene = reinterpret_cast<CSceneMgr*>(&instance);
    context.kind = data[1] % 66;
    context.fileVersion = data[2] % 140;
    context.object = family == 1 ? reinterpret_cast<vn_Object*>(&instance) : nullptr;
    context.alteration = family == 2 ? reinterpret_cast<vn_Alteration*>(&instance) : nullptr;
    context.animation = family == 3 ? reinterpret_cast<vn_Animation*>(&instance) : nullptr;
    context.merging = data[0] & 0x10;
    context.mergePrefix.assign(1, 'M');
    qk_App().player.playerSceneExists = data[0] & 0x20;

    const std::string line(reinterpret_cast<const char*>(data + 3), size - 3);
    vn_ParamList list;
    list.InitFromDefs(int(defs.size()), defs.data());
    vn_FieldReader reader;
    reader.SetText(line.substr(0, line.find('\0')).c_str());
    list.ReadValues(reader, context);
    vn_ParamList copy(list);
    for (int i = 0; i < copy.Count(); ++i)
    {
        int kind = 0;
        vn_ParamData value{};
        // The text handed out belongs to the caller, so it is freed here.
        if (copy.GetItem(i)->GetAsValue(&kind, &value) && kind == VN_PK_TEXT) free(value.text);
    }
    return 0;
}
