// The flat records across the interface: a C plug-in sets and reads back a material and a stage
// through the table and dumps the records; a Python decoder written from the record tables reads
// the dump (colours, names cut at 255 and 511 bytes, every field at its offset).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "../scene/SceneFixture.h"
#include "script/ApiTable.h"

namespace
{
using SetApi = bool (*)(vn_ApiEntry*);
using Dump = int (*)(const char*);

// Runs the Python decoder on the dump and splits each line it prints at the first '=', so a value
// may itself contain '='. A pipe that can't be opened and a decoder that prints no fields both
// give an empty map; the exit status isn't looked at, so the caller has to check for an empty
// result.
std::map<std::string, std::string> Decode(const std::string& path)
{
    std::map<std::string, std::string> fields;
    FILE* pipe = popen(
        ("/usr/bin/python3 " VN_SOURCE_DIR "/tests/oracle/records_oracle.py '" + path + "'").c_str(), "r");
    if (!pipe) return fields;
    // Room for the longest expected line, a 511-byte name with its key and length prefix: fgets
    // would hand over a longer line in pieces and its tail would not stay with its key.
    char line[2048];
    while (std::fgets(line, sizeof line, pipe))
    {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const size_t eq = text.find('=');
        if (eq != std::string::npos) fields[text.substr(0, eq)] = text.substr(eq + 1);
    }
    pclose(pipe);
    return fields;
}

class ApiRecordsTest : public scenetest::SceneTest
{
protected:
    bool WantsDevice() const override { return false; }
};
} // namespace

TEST_F(ApiRecordsTest, RecordsAPlugInDumpedReadAsTheTablesSay)
{
    void* module = dlopen(VN_TEST_RECORDS_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto setApi = reinterpret_cast<SetApi>(dlsym(module, "vnCB_SetAPIWrapperPointer"));
    auto dump = reinterpret_cast<Dump>(dlsym(module, "vn_test_DumpRecords"));
    ASSERT_TRUE(setApi && dump);
    // The plug-in must hold the table before the dump, which makes its calls through it.
    setApi(vn_GetApiTable());
    // The process id keeps test processes that run at the same time from sharing a dump file.
    const std::string path = ::testing::TempDir() + "/vn_records_" + std::to_string(::getpid()) + ".bin";
    ASSERT_EQ(dump(path.c_str()), 0);
    std::map<std::string, std::string> f = Decode(path);
    std::remove(path.c_str());
    // The fields are strings owned by the map, so both the file and the module can go before the
    // checks.
    dlclose(module);
    ASSERT_FALSE(f.empty());
    // The decoder prints a name as its length, a colon and the text: "Dumped" has 6 characters.
    EXPECT_EQ(f["material.name"], "6:Dumped");
    EXPECT_EQ(f["material.diffuse"], "0x332211");
    EXPECT_EQ(f["material.ambient"], "0xFF0080");
    EXPECT_EQ(f["material.specular"], "0x010203");
    EXPECT_EQ(f["material.emissive"], "0xFFFFFF");
    EXPECT_EQ(f["material.power"], "40");
    EXPECT_EQ(f["material.stageCount"], "0");
    EXPECT_EQ(f["material.opacity"], "75");
    EXPECT_EQ(f["material.additive"], "True");
    EXPECT_EQ(f["material.secondPercent"], "60");
    EXPECT_EQ(f["material.drawOption"], "True");
    EXPECT_EQ(f["stage.name"], "4:Base");
    EXPECT_EQ(f["stage.imageName"], "511:" + std::string(511, 'i'));
    EXPECT_EQ(f["stage.kind"], "2");
    EXPECT_EQ(f["stage.percent"], "50");
    EXPECT_EQ(f["stage.mirrorU"], "False");
    EXPECT_EQ(f["stage.mirrorV"], "True");
    EXPECT_EQ(f["stage.coordGeneration"], "65536");
    EXPECT_EQ(f["stage.scaleU"], "2");
    EXPECT_EQ(f["stage.scaleV"], "0");
    EXPECT_EQ(f["stage.rotation"], "30");
    EXPECT_EQ(f["stage.magFilter"], "1");
    EXPECT_EQ(f["stage.colourOp"], "7");
}
