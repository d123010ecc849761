// TextLines.cpp - the line readers of the text files, script blocks and the search-path lines.
#include "foundation/TextLines.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/AppContext.h"
#include "foundation/FieldReader.h"
#include "foundation/Utility.h"
#include "win32/Names.h"

namespace
{
// One classification serves both readers, so a file on disk and the same bytes in memory split
// into the same lines.
enum class Step
{
    Store,   // keep the byte
    Skip,    // a carriage return
    EndLine, // a line end or the terminator
};

// A zero byte comes out as Store here, so both readers test for it before they call this.
Step Classify(int c)
{
    if (c == 0x0D) return Step::Skip;
    if (c == 0x0A || c == 0x0C) return Step::EndLine;
    return Step::Store;
}
} // namespace

bool qk_ReadBufferLine(vn_FileBuffer* buffer, char* line, size_t capacity)
{
    if (!buffer || !line || capacity == 0) return false;
    // The loop below writes no terminator of its own. It stores at most capacity - 1 bytes, so
    // this clearing is what ends the string wherever reading stops.
    memset(line, 0, capacity);
    if (!buffer->data || buffer->position >= buffer->size) return false;
    size_t length = 0;
    while (buffer->position < buffer->size)
    {
        const uint8_t c = buffer->data[buffer->position++];
        if (c == 0)
        {
            // A zero byte ends the data for every later read too, whoever reads next.
            buffer->position = buffer->size;
            // Bytes already stored stay in the caller's line undecoded; with a false result they
            // are not to be used.
            return false;
        }
        const Step step = Classify(c);
        if (step == Step::Skip) continue;
        if (step == Step::EndLine) break;
        // Tested only after the line end check, so a line of exactly capacity - 1 characters takes
        // its line end with it and no empty line follows. With capacity 4, "abcdef" and a line end
        // come back as "abc" and "def".
        if (length + 1 >= capacity)
        {
            // With capacity 1 no byte ever fits. It is then dropped instead of put back, so that
            // each call still moves forward and a caller's loop ends.
            if (length > 0) --buffer->position; // the line is full: this byte begins the next one
            break;
        }
        line[length++] = char(c);
    }
    DecodeLine(line, capacity);
    return true;
}

bool qk_ReadFileLine(FILE* file, char* line, size_t capacity)
{
    if (!file || !line || capacity == 0) return false;
    memset(line, 0, capacity);
    int c = fgetc(file);
    // Only an end of file before the first byte gives false; an empty line is a true result with
    // empty text.
    if (c == EOF) return false;
    size_t length = 0;
    for (; c != EOF; c = fgetc(file))
    {
        // Leaves before DecodeLine. Unlike the buffer reader, the next call goes on with the byte
        // after the zero.
        if (c == 0) return true; // the line up to the zero, as it stands
        const Step step = Classify(c);
        if (step == Step::Skip) continue;
        if (step == Step::EndLine) break;
        if (length + 1 >= capacity)
        {
            // One pushed-back byte is all that the C library guarantees, and no more than one is
            // needed here.
            if (length > 0) ungetc(c, file); // the line is full: this byte begins the next one
            break;
        }
        line[length++] = char(c);
    }
    // A last line without a line end counts like any other.
    DecodeLine(line, capacity);
    return true;
}

bool qk_IsLispBlockKeyword(const char* keyword)
{
    // Case counts, and only the beginning is compared: "LISPSTART2" opens a block, "lispstart"
    // does not.
    return keyword && (keyword[0] == 'Y' || strncmp(keyword, "LISPSTART", 9) == 0);
}

bool qk_TakeSceneBlock(vn_FileBuffer* file, int count, const uint8_t** data)
{
    if (data) *data = nullptr;
    if (!file) return false;
    // A position beyond the size counts as nothing left; the plain unsigned subtraction would wrap
    // to a huge number.
    const uint32_t left = file->size > file->position ? file->size - file->position : 0;
    if (count < 0 || uint32_t(count) > left)
    {
        vn_LogMessage("Scene file: a block of %d bytes does not fit the %u bytes left; reading ends", count,
                      left);
        // Once the count is wrong, nothing tells where text begins again, so the next
        // qk_ReadBufferLine has to find the end of the data.
        file->position = file->size;
        return false;
    }
    // Points into the file's own memory without a copy, so it holds only as long as file->data
    // does.
    if (data) *data = file->data + file->position;
    file->position += uint32_t(count);
    return true;
}

bool qk_ReadSceneLine(vn_FileBuffer* file, char* line, size_t capacity, vn_SceneBlock* block)
{
    // Reset before the read, so a failed read or a plain line leaves no block from an earlier
    // call.
    if (block) *block = vn_SceneBlock();
    if (!qk_ReadBufferLine(file, line, capacity)) return false;
    // Only a first field of exactly "CkA" .. "CkI" announces a block: the count of bytes that
    // follow the line is its next field.
    if (!(line[0] == 'C' && line[1] == 'k' && line[2] >= 'A' && line[2] <= 'I' &&
          (line[3] == ',' || line[3] == '\0')))
        return true;
    vn_FieldReader reader;
    int count = 0;
    if (reader.SetText(line))
    {
        // Steps over the keyword so that ReadInt meets the count. After "CkB,16" the position
        // stands on the first of 16 bytes, and the next line begins at the 17th.
        reader.ReadField();
        reader.ReadInt(&count);
    }
    const uint8_t* data = nullptr;
    // Done even when the caller passes no block; otherwise its next read would take binary bytes
    // for text.
    const bool taken = qk_TakeSceneBlock(file, count, &data);
    if (block)
    {
        // Stays true when the count did not fit: the line itself is still returned, and it is the
        // next read that fails.
        block->announced = true;
        block->data = taken ? data : nullptr;
        block->size = taken ? uint32_t(count) : 0;
    }
    return true;
}

bool qk_SceneTextHoldsCode(vn_FileBuffer* file)
{
    if (!file) return false;
    // The caller's position is lost; whoever reads the scene afterwards must set it again.
    file->position = 0;
    std::string line(kSceneLineBytes, '\0');
    vn_FieldReader reader;
    while (qk_ReadSceneLine(file, line.data(), kSceneLineBytes, nullptr))
    {
        if (line[0] == '\0' || line[0] == ';' || !reader.SetText(line.c_str())) continue;
        if (qk_IsLispBlockKeyword(reader.ReadField())) return true;
    }
    return false;
}

bool qk_WriteEncodedLine(FILE* file, const char* text)
{
    if (!file || !text) return false;
    const std::string bytes = vn_EncodeLineText(text);
    // An empty result is taken as the scrambler's refusal, and nothing reaches the file.
    if (bytes.empty())
    {
        vn_LogMessage("Line not written: a scrambled line cannot begin with byte 0x%02X",
                      unsigned(uint8_t(text[0])));
        return false;
    }
    return fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool qk_ReadLispBlock(vn_FileBuffer** slot, int* lineCounter, vn_FileBuffer* buffer, char* line,
                      size_t capacity, bool append)
{
    if (!slot) return false;
    // Zeroed memory is an empty block already, so the free and the append test below work on a new
    // one too.
    if (!*slot) *slot = static_cast<vn_FileBuffer*>(calloc(1, sizeof(vn_FileBuffer)));
    vn_FileBuffer* block = *slot;
    if (!block) return false;
    if (!append)
    {
        free(block->data);
        *block = vn_FileBuffer();
    }
    std::string text;
    if (block->data && block->size)
        text.assign(reinterpret_cast<const char*>(block->data),
                    strnlen(reinterpret_cast<const char*>(block->data), block->size));
    // The old text was taken without its terminator, so new lines join directly. A block "A\n" of
    // size 3 gives 2 here; adding "B" makes "A\nB\n", stored with size 5.
    const size_t startLength = text.size();
    // The bytes of a binary block met here are passed over, but the line announcing it is
    // collected like any other.
    while (qk_ReadSceneLine(buffer, line, capacity, nullptr))
    {
        if (lineCounter) ++*lineCounter;
        if (pl_CompareNoCase(line, "LISPEND", 7) == 0 || line[0] == 'Z' || line[0] == 'z') break;
        text += line;
        text += '\n';
    }
    // Nothing was added: an appended block keeps its old data, an emptied one stays null with size
    // 0. A blank line does count, since it adds its line end.
    if (text.size() == startLength) return true;
    // Allocated before the old text is freed, so that a failure leaves the block as it was.
    auto* data = static_cast<uint8_t*>(malloc(text.size() + 1));
    if (!data)
    {
        vn_LogMessage("Out of memory for a script block of %zu bytes", text.size());
        return true;
    }
    memcpy(data, text.c_str(), text.size() + 1);
    free(block->data);
    block->data = data;
    block->size = uint32_t(text.size() + 1);
    return true;
}

vn_FileBuffer* qk_CopyScriptBlock(const vn_FileBuffer* block)
{
    if (!block) return nullptr;
    auto* copy = static_cast<vn_FileBuffer*>(calloc(1, sizeof(vn_FileBuffer)));
    if (!copy) return nullptr;
    copy->size = block->size;
    copy->position = block->position;
    // A block that has a size but no data is copied as an empty one, with size 0.
    if (block->size && block->data)
    {
        copy->data = static_cast<uint8_t*>(malloc(block->size));
        if (!copy->data)
        {
            free(copy);
            return nullptr;
        }
        memcpy(copy->data, block->data, block->size);
    }
    else
        copy->size = 0;
    return copy;
}

bool qk_WritePathSettings(FILE* file)
{
    // The order of this table is the order of the lines in the file.
    struct
    {
        const char* key;
        vn_FileKind kind;
    } const lists[] = {
        {"BMPPATH", VN_KIND_IMAGES},  {"SNDPATH", VN_KIND_SOUNDS},     {"SCNPATH", VN_KIND_SCENES},
        {"MESHPATH", VN_KIND_MESHES}, {"PLUGINPATH", VN_KIND_PLUGINS}, {"SHADERPATH", VN_KIND_SHADERS},
    };
    for (const auto& list : lists)
        for (const std::string& folder : qk_App().settings.searchLists[list.kind])
        {
            char text[1024];
            snprintf(text, sizeof text, "%s,%s", list.key, folder.c_str());
            // A folder whose line cannot be written does not stop the others. The folder "maps"
            // among the images gives the text "BMPPATH,maps".
            if (file) qk_WriteEncodedLine(file, text);
        }
    return true;
}
