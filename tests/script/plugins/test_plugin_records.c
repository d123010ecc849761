/* A test plug-in that moves a material and a texture stage across the interface as the flat
 * records and writes the records it reads back, byte for byte, into a file. */
#include <stdio.h>
#include <string.h>

#include "vantrel/vn_plugin_api.h"

static vn_ApiEntry* g_api;

#define ENTRY(name) VN_API_ENTRY(vn_PFN_##name, g_api, VN_SLOT_##name)

bool vnCB_SetAPIWrapperPointer(vn_ApiEntry* table)
{
    g_api = table;
    return true;
}

/* Writes the material "Dumped" (colours set through the record) and its first stage, whose image
 * name is longer than the record holds, into path. 0 when both records were written. */
int vn_test_DumpRecords(const char* path)
{
    vn_MaterialInfo material;
    vn_TextureStageInfo stage;
    FILE* file;
    if (!g_api || !ENTRY(AddMaterial)("Dumped")) return 1;
    memset(&material, 0, sizeof material);
    strcpy(material.name, "Dumped");
    material.diffuse = 0x00332211u;
    material.ambient = 0x00FF0080u;
    material.specular = 0x00010203u;
    material.emissive = 0x00FFFFFFu;
    material.power = 40.0f;
    material.opacity = 75.0f;
    material.additive = true;
    material.secondPercent = 60.0f;
    material.drawOption = true;
    if (!ENTRY(SetMaterial)(&material)) return 2;
    memset(&material, 0xAB, sizeof material);
    strcpy(material.name, "dumped");
    if (!ENTRY(GetMaterial)(&material)) return 3;
    if (!ENTRY(AddMaterialTextureStage)("Dumped", "Base")) return 4;
    memset(&stage, 0, sizeof stage);
    strcpy(stage.name, "Base");
    memset(stage.imageName, 'i', sizeof stage.imageName); /* no terminator: cut at 511 */
    stage.kind = 2;
    stage.percent = 50.0f;
    stage.mirrorV = true;
    stage.coordGeneration = 0x10000;
    stage.scaleU = 2.0f;
    stage.rotation = 30.0f;
    stage.magFilter = 1;
    stage.colourOp = 7;
    if (!ENTRY(SetMaterialTextureStage)("Dumped", &stage)) return 5;
    memset(&stage, 0xCD, sizeof stage);
    if (!ENTRY(GetMaterialTextureStageByIndex)("Dumped", 1, &stage)) return 6;
    file = fopen(path, "wb");
    if (!file) return 7;
    fwrite(&material, sizeof material, 1, file);
    fwrite(&stage, sizeof stage, 1, file);
    return fclose(file) == 0 ? 0 : 8;
}
