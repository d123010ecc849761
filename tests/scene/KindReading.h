// KindReading.h - reads the value fields of one object of a registered kind, as the OBJECT
// record reader does, and says which fields the values left.
#pragma once

#include <string>
#include <vector>

#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/ParamList.h"
#include "scene/KindRegistry.h"

struct vn_ObjectValuesRead
{
    // A fresh instance of the kind, then its values read from line as a file of the version holds it.
    vn_ObjectValuesRead(const vn_KindDef& kind, int version, const std::string& line)
    {
        kind.InitValues(list);
        static char instance; // the reader only asks whether an object is being read
        vn_AppContext& app = qk_App();
        app.fileVersion = version;
        app.readingKind = kind.kind;
        app.readingObject = reinterpret_cast<vn_Object*>(&instance);
        vn_FieldReader reader;
        reader.SetText(line.c_str());
        list.ReadValues(reader, nullptr);
        while (const char* field = reader.ReadField())
            left.emplace_back(field);
        app.readingObject = nullptr;
        app.readingKind = -1;
        app.fileVersion = 0;
    }
    const vn_Param& operator[](int i) const { return *list.GetItem(i); }

    vn_ParamList list;
    std::vector<std::string> left; // the fields the values did not take
};
