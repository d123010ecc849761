/* A test plug-in that calls table entries through their own types and writes the results into
 * the file named by VN_TEST_PLUGIN_LOG, one line per check: a name and the numbers. */
#include <stdio.h>
#include <stdlib.h>

#include "vantrel/vn_plugin_api.h"

/* Runs a fixed series of matrix, vector and quaternion entries through the table, then the stubs,
   failure cases and memory entries, and writes the results in that order. The API hook has to run
   before vnCB_CallFunction, because each lookup goes through the table pointer it stores. Results
   are chained: the rotation in a goes into the multiply and the transpose, and the product in b
   into the inverse and both vector transforms, so moving a step changes the numbers after it. */
static vn_ApiEntry* g_api;
static FILE* g_out;

/* The type is a separate argument because some entries below are called through a function pointer
   type spelled out in place. */
#define ENTRY(type, slot) VN_API_ENTRY(type, g_api, slot)

/* Prints row by row with nine significant digits, enough for a reader to get back the exact float.
   The pointer is not tested, so the entry whose result is passed in must return its matrix. */
static void Matrix(const char* name, const vn_Matrix* m)
{
    int r, c;
    fprintf(g_out, "%s", name);
    for (r = 0; r < 4; ++r)
        for (c = 0; c < 4; ++c)
            fprintf(g_out, " %.9g", m->m[r][c]);
    fputc('\n', g_out);
}

/* Reads n floats in a row from v. Callers pass the address of x, so this relies on the members of
   a vector or quaternion lying next to each other. */
static void Numbers(const char* name, const float* v, int n)
{
    int i;
    fprintf(g_out, "%s", name);
    for (i = 0; i < n; ++i)
        fprintf(g_out, " %.9g", v[i]);
    fputc('\n', g_out);
}

/* Stores the table and logs nothing, so the file holds only the results of the call below. */
bool vnCB_SetAPIWrapperPointer(vn_ApiEntry* table)
{
    g_api = table;
    return true;
}

/* Ignores its arguments. It answers false when the log is not named or cannot be opened, which
   tells the caller that no check was run. */
bool vnCB_CallFunction(int t1, vn_VarUnion* v1, int t2, vn_VarUnion* v2, int t3, vn_VarUnion* v3, int t4,
                       vn_VarUnion* v4, int t5, vn_VarUnion* v5, int t6, vn_VarUnion* v6)
{
    vn_Matrix a, b, out;
    vn_Vector3 eye = {3.0f, -4.0f, 2.5f}, at = {0.5f, 1.0f, -1.0f}, up = {0.0f, 0.0f, 1.0f};
    vn_Vector3 axis = {1.0f, 2.0f, -0.5f}, v = {0.25f, -1.5f, 2.0f}, r;
    vn_Quaternion q1, q2, q;
    float det = 0.0f, values[4];
    const char* path = getenv("VN_TEST_PLUGIN_LOG");
    (void)t1, (void)v1, (void)t2, (void)v2, (void)t3, (void)v3, (void)t4, (void)v4, (void)t5, (void)v5;
    (void)t6, (void)v6;
    /* Mode "w" empties the file, so a second call replaces the earlier results. */
    g_out = path ? fopen(path, "w") : NULL;
    if (!g_out) return false;

    /* Printing through the returned pointer checks the entry's return value along with the matrix. */
    Matrix("fov", ENTRY(vn_PFN_D3DXMatrixPerspectiveFovRH,
                        VN_SLOT_D3DXMatrixPerspectiveFovRH)(&out, 0.8f, 1.5f, 1.0f, 1000.0f));
    Matrix("lookat", ENTRY(vn_PFN_D3DXMatrixLookAtRH, VN_SLOT_D3DXMatrixLookAtRH)(&out, &eye, &at, &up));
    Matrix("ortho",
           ENTRY(vn_PFN_D3DXMatrixOrthoRH, VN_SLOT_D3DXMatrixOrthoRH)(&out, 8.0f, 6.0f, 0.5f, 50.0f));
    ENTRY(vn_PFN_D3DXMatrixRotationAxis, VN_SLOT_D3DXMatrixRotationAxis)(&a, &axis, 0.7f);
    Matrix("rotaxis", &a);
    ENTRY(vn_PFN_D3DXMatrixRotationYawPitchRoll, VN_SLOT_D3DXMatrixRotationYawPitchRoll)
    (&b, 0.3f, -0.4f, 1.1f);
    ENTRY(vn_PFN_D3DXMatrixTranslation, VN_SLOT_D3DXMatrixTranslation)(&out, 1.0f, 2.0f, 3.0f);
    /* Rotation first, then the translation: with D3DX's row vectors the last row of b is 1 2 3 1. */
    ENTRY(vn_PFN_D3DXMatrixMultiply, VN_SLOT_D3DXMatrixMultiply)(&b, &a, &out);
    Matrix("multiply", &b);
    Matrix("inverse", ENTRY(vn_PFN_D3DXMatrixInverse, VN_SLOT_D3DXMatrixInverse)(&out, &det, &b));
    Matrix("scaling", ENTRY(vn_PFN_D3DXMatrixScaling, VN_SLOT_D3DXMatrixScaling)(&out, 2.0f, -3.0f, 0.5f));
    Matrix("transpose", ENTRY(vn_PFN_D3DXMatrixTranspose, VN_SLOT_D3DXMatrixTranspose)(&out, &a));
    /* A coordinate counts as a point with w = 1 and picks up the translation in b, while the
       normal below does not, so the two results differ by (1, 2, 3) up to rounding. */
    r = *ENTRY(vn_PFN_D3DXVec3TransformCoord, VN_SLOT_D3DXVec3TransformCoord)(&r, &v, &b);
    Numbers("coord", &r.x, 3);
    r = *ENTRY(vn_PFN_D3DXVec3TransformNormal, VN_SLOT_D3DXVec3TransformNormal)(&r, &v, &b);
    Numbers("normal", &r.x, 3);
    ENTRY(vn_PFN_D3DXQuaternionRotationAxis, VN_SLOT_D3DXQuaternionRotationAxis)(&q1, &axis, 0.7f);
    Numbers("quataxis", &q1.x, 4);
    ENTRY(vn_PFN_D3DXQuaternionRotationYawPitchRoll, VN_SLOT_D3DXQuaternionRotationYawPitchRoll)
    (&q2, 0.3f, -0.4f, 1.1f);
    ENTRY(vn_PFN_D3DXQuaternionMultiply, VN_SLOT_D3DXQuaternionMultiply)(&q, &q1, &q2);
    Numbers("quatmul", &q.x, 4);
    /* q1 has the same axis and angle as a, so this matrix should repeat the "rotaxis" line up to
       rounding. */
    ENTRY(vn_PFN_D3DXMatrixRotationQuaternion, VN_SLOT_D3DXMatrixRotationQuaternion)(&out, &q1);
    Matrix("quatmatrix", &out);
    ENTRY(vn_PFN_D3DXMatrixIdentity, VN_SLOT_D3DXMatrixIdentity)(&out);
    values[0] = (float)ENTRY(vn_PFN_D3DXMatrixIsIdentity, VN_SLOT_D3DXMatrixIsIdentity)(&out);
    /* Tiny but not zero, so values[1] shows whether the identity test is exact or allows a
       tolerance. */
    out.m[2][1] = 1e-7f;
    values[1] = (float)ENTRY(vn_PFN_D3DXMatrixIsIdentity, VN_SLOT_D3DXMatrixIsIdentity)(&out);
    q.x = q.y = q.z = 0.0f, q.w = 1.0f;
    values[2] = ENTRY(vn_PFN_D3DXQuaternionIsIdentity, VN_SLOT_D3DXQuaternionIsIdentity)(&q);
    values[3] = ENTRY(vn_PFN_D3DXMatrixIdentity, VN_SLOT_D3DXMatrixIdentity)(NULL) == NULL;
    Numbers("identity", values, 4);

    /* The stubs answer their failure values through the entries' own types. */
    values[0] = ENTRY(vn_PFN_NotAvailable, 62)();
    /* Pointer results are compared with NULL to fit the row of floats: 1 means null came back. */
    values[1] = ENTRY(vn_PFN_NotAvailableNull, 159)() == NULL;
    ENTRY(vn_PFN_NotAvailableVoid, 103)();
    values[2] = ENTRY(vn_PFN_SetObjectScale, VN_SLOT_SetObjectScale)(NULL, &v);
    /* The matrix is only scratch space here; its 64 bytes are more than a dotted IPv4 address
       needs. */
    values[3] = ENTRY(bool (*)(char*), VN_SLOT_GetLocalIPAddress)((char*)&out);
    Numbers("stubs", values, 4);
    values[0] = (float)ENTRY(int (*)(vn_Image*), VN_SLOT_GetImageWidth)(NULL);
    values[1] = ENTRY(float (*)(const char*), VN_SLOT_GetMaterialOpacity)("m");
    values[2] = ENTRY(float (*)(vn_Curve*), VN_SLOT_GetCurveFloatParameter)(NULL);
    values[3] = ENTRY(vn_Object * (*)(const char*), VN_SLOT_GetObjectByName)("x") == NULL;
    Numbers("failures", values, 4);
    values[0] = ENTRY(vn_PFN_FreeFileData, VN_SLOT_FreeFileData)(NULL);
    /* The entry takes over this block: nothing here frees it afterwards. */
    values[1] = ENTRY(vn_PFN_FreeFileData, VN_SLOT_FreeFileData)(malloc(16));
    /* The clock differs from run to run, so just the fact that it is above zero is written. */
    values[2] = (float)(ENTRY(vn_PFN_TimeGetTime, VN_SLOT_TimeGetTime)() > 0);
    values[3] = ENTRY(vn_PFN_D3DXPlaneFromPoints, VN_SLOT_D3DXPlaneFromPoints)(NULL, &eye, &at, &up) == NULL;
    Numbers("memory", values, 4);
    /* Closing flushes the buffered lines, so the file is complete when the caller reads it. */
    fclose(g_out);
    return true;
}
