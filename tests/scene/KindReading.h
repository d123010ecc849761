// KindReading.h - reads the value fields of one instance of a registered kind, as the OBJECT,
// MODIFIER and ANIMATION record readers do, and says which fields the values left.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/FieldReader.h"
#include "foundation/ParamList.h"
#include "foundation/ReadContext.h"
#include "scene/KindRegistry.h"

struct vn_KindValuesRead
{
    // A fresh instance of the kind, then its values read from line as a file of the version holds it.
    vn_KindValuesRead(vn_KindFamily family, const vn_KindDef& kind, int version, const std::string& line)
    {
        kind.InitValues(list);
        static char instance; // the reader only asks which family's instance is being read
        vn_ReadContext context;
        context.fileVersion = version;
        context.kind = kind.kind;
        if (family == vn_KindFamily::Object) context.object = reinterpret_cast<vn_Object*>(&instance);
        if (family == vn_KindFamily::Alteration)
            context.alteration = reinterpret_cast<vn_Alteration*>(&instance);
        if (family == vn_KindFamily::Animation)
            context.animation = reinterpret_cast<vn_Animation*>(&instance);
        vn_FieldReader reader;
        reader.SetText(line.c_str());
        list.ReadValues(reader, context);
        while (const char* field = reader.ReadField())
            left.emplace_back(field);
    }
    const vn_Param& operator[](int i) const { return *list.GetItem(i); }

    vn_ParamList list;
    std::vector<std::string> left; // the fields the values did not take
};

struct vn_ObjectValuesRead : vn_KindValuesRead
{
    vn_ObjectValuesRead(const vn_KindDef& kind, int version, const std::string& line)
        : vn_KindValuesRead(vn_KindFamily::Object, kind, version, line)
    {
    }
};

// Each test holds the process registry while it runs, as a scene manager does.
class vn_KindRegistryTest : public ::testing::Test
{
protected:
    const vn_KindRegistry& Registry() const { return *m_Registry; }
    const vn_KindDef& Kind(vn_KindFamily family, int kind) const
    {
        const vn_KindDef* def = m_Registry->Kind(family, kind);
        EXPECT_NE(def, nullptr) << kind;
        return *def;
    }
    const vn_KindDef& Object(int kind) const { return Kind(vn_KindFamily::Object, kind); }
    const vn_KindDef& Alteration(int kind) const { return Kind(vn_KindFamily::Alteration, kind); }
    const vn_KindDef& Behaviour(int kind) const { return Kind(vn_KindFamily::Animation, kind); }

    std::shared_ptr<const vn_KindRegistry> m_Registry = qk_AcquireKindRegistry();
};
