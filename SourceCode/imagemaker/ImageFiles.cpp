// ImageFiles.cpp - reading procedural image definitions: the "BT" .. "ET" blocks of scene files and
// images and textures definition files (one grammar of keyword lines).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "foundation/FieldReader.h"
#include "foundation/ReadContext.h"
#include "foundation/TextLines.h"
#include "foundation/Utility.h"
#include "imagemaker/TextureMaker.h"
#include "scene/LoadRequest.h"
#include "scene/SceneMgr.h"
#include "win32/MessageBox.h"
#include "win32/Names.h"

namespace
{
// The buffer ReadImagesFile allocates has this size, while NextLine passes kSceneLineBytes as the
// limit for filling it, so this must not fall below that constant.
constexpr int kLineCapacity = 10512 + 2;
// A VER line above this ends the read at that line; the call still returns true.
constexpr int kNewestVersion = 138;
// Pixel formats the canvas writes (D3DFMT_R8G8B8 .. D3DFMT_X1R5G5B5).
constexpr int kFirstCanvasFormat = 20;
constexpr int kLastCanvasFormat = 25;
constexpr int kDefaultFormat = 23;
// Larger definitions are refused: a side of this many pixels already takes 256 MiB at 4 bytes.
constexpr int kMaxSide = 8192;

enum LineKind
{
    kVersion,
    kEndNested,
    kImage,
    kItem,
    kEndOfFile,
    kEndBlock,
    kOther,
};

// Matches prefixes, and the lower-case codes by first letter alone, so the order of tests matters.
// Any keyword starting with a small e is an item before the EOF and ET tests are reached. An empty
// keyword falls through to kOther and is ignored.
LineKind Classify(const char* keyword)
{
    if (pl_CompareNoCase(keyword, "VER", 3) == 0) return kVersion;
    if (keyword[0] == 'd' || std::strncmp(keyword, "ECT", 3) == 0) return kEndNested;
    if (keyword[0] == 'a' || std::strncmp(keyword, "TEX", 3) == 0) return kImage;
    if (keyword[0] == 'e' || std::strncmp(keyword, "STK", 3) == 0) return kItem;
    if (pl_CompareNoCase(keyword, "EOF", 3) == 0) return kEndOfFile;
    if (pl_CompareNoCase(keyword, "ET", 2) == 0) return kEndBlock;
    return kOther;
}

// Unlike Classify, this compares the whole keyword and respects case.
bool IsCloseLine(const char* keyword)
{
    return std::strcmp(keyword, "c") == 0 || std::strcmp(keyword, "SRT") == 0;
}

// Parameters that files before a version do not hold (their values keep the defaults).
struct AbsentRow
{
    int operation;
    int first, last; // parameter positions, inclusive
    // Exclusive bound: the row applies to versions below it, so a file of exactly this version
    // does hold the parameters.
    int beforeVersion;
};
constexpr AbsentRow kAbsent[] = {
    {VN_IMGOP_RADIAL_LINE, 3, 4, 21},
    {VN_IMGOP_RADIAL_LINE, 7, 8, 21},
    {VN_IMGOP_BLUR, 1, 1, 33},
    {VN_IMGOP_BLUR, 2, 2, 77},
    {VN_IMGOP_BLUR_ALPHA, 2, 2, 77},
    {VN_IMGOP_BEVEL_EDGES, 3, 3, 22},
    {VN_IMGOP_BEVEL_EDGES, 4, 4, 23},
    {VN_IMGOP_BEVEL_EDGES, 5, 6, 24},
    {VN_IMGOP_INSERT_IMAGE, 1, 1, 75},
    {VN_IMGOP_INSERT_IMAGE, 2, 3, 101},
    {VN_IMGOP_PLAIN_TEXT, 4, 4, 81},
    {VN_IMGOP_PATCHWORK, 7, 8, 24},
    {VN_IMGOP_SCATTERED_PATCHES, 13, 14, 24},
};

// An operation may have several rows, one for each step in which its parameters grew. For
// VN_IMGOP_BEVEL_EDGES in a version 23 file, positions 3 and 4 are present (23 is not below 22 or
// 23), while 5 and 6 are absent (23 is below 24).
bool AbsentInVersion(int operation, int position, int version)
{
    for (const AbsentRow& row : kAbsent)
        if (row.operation == operation && position >= row.first && position <= row.last &&
            version < row.beforeVersion)
            return true;
    return false;
}

// Reads one line, counting it; false at the end of the buffer.
bool NextLine(vn_FileBuffer* buffer, char* line, int* lineCounter)
{
    // The scene's own line rule, so a block read here ends where the scene reader sees it end.
    if (!qk_ReadSceneLine(buffer, line, kSceneLineBytes, nullptr)) return false;
    if (lineCounter) ++*lineCounter;
    return true;
}

// The first field of a line (the keyword), read into reader; null for a skipped line.
const char* Keyword(vn_FieldReader& reader, const char* line)
{
    // Null means the line is to be passed over, while a line whose first field cannot be read
    // gives an empty keyword instead, so callers need to test only for null.
    if (!line[0] || line[0] == ';') return nullptr;
    reader.SetText(line);
    const char* keyword = reader.ReadField();
    return keyword ? keyword : "";
}

// State shared by the line handlers during one ReadImagesFile call. It owns nothing, and
// lineCounter may be null. Nested calls build their own Reader over the same buffer and context,
// so a version read at one level carries over to the others.
struct Reader
{
    CTextureMaker* maker;
    vn_FileBuffer* buffer;
    int* lineCounter;
    vn_ReadContext* context;

    void Report(const char* text)
    {
        // Passed as an argument rather than as the format, because the text can contain a field
        // from the file with percent signs in it.
        vn_LogMessage("%s", text);
        // Every error goes to the log; the user sees the first of a read only.
        if (maker->messageBoxes++ == 0) qk_MessageBox(nullptr, nullptr, text, MB_OK | MB_ICONERROR);
    }

    // The format must take one int and two strings, in that order; without a line counter the line
    // is given as 0.
    void ReportBefore(const char* format)
    {
        char text[256];
        std::snprintf(text, sizeof text, format, lineCounter ? *lineCounter : 0, "e", "a");
        Report(text);
    }

    // Skips a nested block that lies too deep: every nested-image parameter of an item line opens
    // one more block and every end-of-nested line closes one.
    void SkipNestedBlock(char* line)
    {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Error in textures file, line (%i), images nested more than %i deep skipped.",
                      lineCounter ? *lineCounter : 0, kMaxNesting);
        Report(text);
        // Starts at 1 for the block the caller has just entered. An item with two nested-image
        // parameters raises it to 3, so three end-of-nested lines are then needed. The loop stops
        // right after the last of them, leaving the closing line for ReadItemLine to read.
        long open = 1;
        vn_FieldReader reader;
        while (open > 0 && NextLine(buffer, line, lineCounter))
        {
            const char* keyword = Keyword(reader, line);
            if (!keyword) continue;
            const LineKind kind = Classify(keyword);
            if (kind == kEndNested)
                --open;
            else if (kind == kItem)
            {
                const char* op = reader.ReadField();
                vn_ImageOpDef* def = op ? FindOperation(op) : nullptr;
                if (def)
                    for (const auto& p : def->parameters)
                        if (p->valueType == VN_PT_PROCIMAGE) ++open;
            }
        }
    }

    vn_ImageOpDef* FindOperation(const char* field)
    {
        // Files from version 17 on name an operation by number, older ones by key. A field with no
        // leading number gives null; characters after the number are ignored.
        if (context->fileVersion >= 17)
        {
            char* end = nullptr;
            const long number = std::strtol(field, &end, 10);
            if (end == field || number < INT32_MIN || number > INT32_MAX) return nullptr;
            return maker->FindOperation(int(number));
        }
        return maker->FindOperationByKey(field);
    }

    // Leaves *current null when the name is already taken or no image could be created, so the
    // item lines that follow are not added to the image before it.
    void ReadImageLine(vn_FieldReader& reader, vn_ProcImage** current)
    {
        char name[kLineCapacity];
        name[0] = 0;
        reader.ReadText(name, sizeof name);
        std::string full = name;
        const std::string& prefix = context->mergePrefix;
        // With the prefix "s2" an image "wood" becomes "s2-wood". A prefix starting with a tilde,
        // or keepNames, leaves the name as written.
        if (context->merging && !prefix.empty() && prefix[0] != '~' && !context->keepNames)
            full = prefix + "-" + full;
        if (maker->FindItem(full.c_str()))
        {
            *current = nullptr;
            // In an insert a name already present is expected, so the item lines after it are
            // dropped without an error.
            if (context->request && context->request->insert) maker->skipBlock = true;
            return;
        }
        vn_ProcImage* image = maker->CreateImage(full.c_str());
        *current = image;
        if (!image) return;
        // Seeded with the image's present size, so a field that ReadInt does not fill in keeps it.
        int width = image->width, height = image->height;
        reader.ReadInt(&width);
        reader.ReadInt(&height);
        // The two sides are accepted or refused together: 512 x 9000 changes neither.
        if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        {
            vn_LogMessage("Procedural image %s: size %i x %i outside 1..%i, kept at %i x %i", full.c_str(),
                          width, height, kMaxSide, image->width, image->height);
        }
        else
            image->width = width, image->height = height;
        int color = 0;
        if (reader.ReadColor(&color)) image->background = uint32_t(color);
        if (reader.ReadColor(&color)) image->secondColor = uint32_t(color);
        // Files without a version have no format field; reading one there would shift every later
        // field by one.
        if (context->fileVersion > 0)
        {
            int format = image->format;
            reader.ReadInt(&format);
            if (format < kFirstCanvasFormat || format > kLastCanvasFormat)
            {
                vn_LogMessage("Procedural image %s: pixel format %i is not drawn on, %i used", full.c_str(),
                              format, kDefaultFormat);
                format = kDefaultFormat;
            }
            image->format = format;
        }
        reader.ReadBool(&image->definitionFlag);
        reader.ReadInt(&image->storedValue1);
        reader.ReadInt(&image->storedValue2);
        reader.ReadInt(&image->stamp);
        reader.ReadInt(&image->renderTime);
        // A zero stamp is replaced by the current time, counted from kStampEpoch. The subtraction
        // is done in 64 bits and only the difference is narrowed.
        if (image->stamp == 0) image->stamp = int32_t(int64_t(std::time(nullptr)) - kStampEpoch);
    }

    // Returns false when the buffer ended while the item's nested blocks were read.
    bool ReadItemLine(vn_FieldReader& reader, vn_ProcImage* current, char* line)
    {
        const char* opField = reader.ReadField();
        vn_ImageOpDef* operation = opField ? FindOperation(opField) : nullptr;
        if (!operation)
        {
            char text[200];
            std::snprintf(text, sizeof text, "Warning: Image Layer Item type not found (%.64s)",
                          opField ? opField : "");
            Report(text);
            // True lets the caller go on with the next line; only the end of the buffer gives
            // false.
            return true;
        }
        char itemName[kLineCapacity];
        itemName[0] = 0;
        reader.ReadText(itemName, sizeof itemName);
        if (!itemName[0] && operation->name) std::snprintf(itemName, sizeof itemName, "%s", operation->name);
        if (!current->AppendItem(operation, maker)) return true;
        vn_ImageLayerItem* item = current->items.back().get();
        uint8_t enabled = 1;
        reader.ReadBool(&enabled);
        item->enabled = enabled != 0;
        item->name = itemName;
        item->params.m_Cursor = 0;
        const int number = operation->number;
        // Taken before any nested block is read: the context is shared, so a VER line inside one
        // changes context->fileVersion but not the version tests of this loop.
        const int version = context->fileVersion;
        // Once the buffer has ended the loop still runs on, so that the remaining parameters get
        // their definition and type.
        bool more = true;
        for (int i = 0; i < int(operation->parameters.size()); ++i)
        {
            vn_Param* value = item->params.GetItem(i);
            vn_ParamDef* def = operation->parameters[i].get();
            value->definition = def;
            value->valueType = def->valueType;
            // Set again for each parameter, because reading a nested image's own items resets it
            // to null.
            maker->currentItem = item;
            if (def->valueType == VN_PT_PROCIMAGE)
            {
                // The parameter owns its image through a raw pointer, so the old one is deleted
                // before it is replaced.
                if (value->image) delete value->image;
                value->image = new vn_ProcImage;
                // Recurses on the same buffer and normally returns just after the end-of-nested
                // line, so the next line should be the closing one. The result is not tested,
                // since it is true at the end of the buffer too; the NextLine below detects that.
                maker->ReadImagesFile(buffer, value->image, lineCounter, context);
                vn_FieldReader closeReader;
                const bool haveLine = more && NextLine(buffer, line, lineCounter);
                const char* keyword = haveLine ? Keyword(closeReader, line) : nullptr;
                // A line that is not a closing line is reported but still used up, and the
                // remaining values are read from it.
                if (!haveLine || !keyword || !IsCloseLine(keyword))
                {
                    char text[160];
                    std::snprintf(text, sizeof text, "Error in textures file, line (%i), missing %s.",
                                  lineCounter ? *lineCounter : 0, "c");
                    Report(text);
                }
                if (!haveLine)
                    more = false;
                else
                {
                    // The rest of the item's values come from the closing line.
                    reader.SetText(line[0] ? line : "");
                    // Drops the keyword, so the next read starts at the first value.
                    reader.ReadField();
                }
            }
            else if (!AbsentInVersion(number, i, version))
            {
                // Absent parameters never get here, so they use up no field and the later ones
                // stay in step.
                value->ReadFromFields(reader, *context);
                // The field is read first and then overridden, which keeps the fields after it in
                // place.
                if ((number == VN_IMGOP_FRINGE || number == VN_IMGOP_FRINGE_RAMP) && version < 109 && i == 10)
                    value->value.i = 255;
            }
            // Before version 57 the second blur value always follows the first: a version 40 file
            // holding 5 and 9 ends up with 5 and 5.
            if (number == VN_IMGOP_BLUR && version < 57 && i >= 1)
                item->params.GetItem(1)->value = item->params.GetItem(0)->value;
            maker->currentItem = nullptr;
        }
        return more;
    }
};
} // namespace

// Reads until an end line, a version that is too new, or the end of the buffer. False means only
// that there was no buffer; errors in the text are reported and still give true. A null image is
// allowed, and items then need an image line before them.
bool CTextureMaker::ReadImagesFile(vn_FileBuffer* buffer, vn_ProcImage* image, int* lineCounter,
                                   vn_ReadContext* context)
{
    if (!buffer) return false;
    vn_ReadContext ownContext;
    if (!context)
    {
        // Read outside the scene's records, but still as part of a load under way (an insert
        // drops definitions the scene already has).
        ownContext.scene = owner;
        ownContext.request = owner ? owner->LoadUnderWay() : nullptr;
        context = &ownContext;
    }
    // Only the outermost call resets the count, so a read with nested images shows one message box
    // in total.
    if (readDepth == 0) messageBoxes = 0;
    ++readDepth;
    skipBlock = false;
    // Lowers the depth on every way out of the function; a missed one would make later reads look
    // nested.
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{readDepth};

    Reader r{this, buffer, lineCounter, context};
    auto line = std::make_unique<char[]>(kLineCapacity);
    // The outermost call has depth 1, so kMaxNesting counts it as well.
    if (readDepth > kMaxNesting)
    {
        r.SkipNestedBlock(line.get());
        return true;
    }
    vn_ProcImage* current = image;
    vn_FieldReader reader;
    while (NextLine(buffer, line.get(), lineCounter))
    {
        const char* keyword = Keyword(reader, line.get());
        if (!keyword) continue;
        switch (Classify(keyword))
        {
        case kVersion:
        {
            int version = 0;
            reader.ReadInt(&version);
            context->fileVersion = version;
            if (version > kNewestVersion) return true;
            break;
        }
        case kEndNested:
            // Ends a nested call only. At the outermost level the line is ignored if an image is
            // open and otherwise reported, unless the block is being skipped.
            if (current && readDepth > 1) return true;
            if (!current && !skipBlock) r.ReportBefore("Error in textures file, line (%i), %s before %s.");
            break;
        case kImage: r.ReadImageLine(reader, &current); break;
        case kItem:
            if (!current)
            {
                if (!skipBlock) r.ReportBefore("Error in images file, line (%i), %s before %s.");
                break;
            }
            if (!r.ReadItemLine(reader, current, line.get())) return true;
            break;
        case kEndBlock: return true;
        // Not an end mark here: reading goes on to an ET line or the end of the buffer.
        case kEndOfFile:
        case kOther: break;
        }
    }
    return true;
}
