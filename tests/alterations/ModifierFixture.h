// A scene manager and a MODIFIER line read as the scene reader hands it over (the fields after the
// keyword, in a load's merge state), for the alteration record tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "alterations/Alterations.h"
#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "scene/SceneMgr.h"

class ModifierFixture : public ::testing::Test
{
protected:
    void SetUp() override { scene = std::make_unique<CSceneMgr>(true); }
    std::unique_ptr<vn_Alteration> ReadLine(const char* fields, int version, bool merging = false)
    {
        auto alteration = std::make_unique<vn_Alteration>(scene.get());
        vn_FieldReader reader;
        reader.SetText(fields);
        vn_ReadContext context;
        context.scene = scene.get();
        context.fileVersion = version;
        context.merging = merging;
        context.mergePrefix = "M";
        alteration->Read(reader, context);
        remaining = 0;
        while (reader.ReadField())
            ++remaining;
        return alteration;
    }
    std::unique_ptr<CSceneMgr> scene;
    int remaining = 0; // fields the record left unread
};
