// Registry: the registrations and their definitions against a table written from the operation
// descriptions (fixtures/registry_params.tsv), keys, lookups, copies, pruning.
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "MakerFixture.h"
#include "foundation/ColorRamp.h"

namespace
{
// The members stand in the column order of the table, because LoadFixture fills them by position
// with a braced initialiser.
struct Row
{
    int op, position, type;
    std::string name, defaultText;
    float minimum, maximum;
};

// A table that cannot be opened gives an empty map and no error here; the check of the row count
// in DefinitionsMatchTheTable turns that into a failure.
std::map<int, std::vector<Row>> LoadFixture()
{
    std::map<int, std::vector<Row>> rows;
    const char* root = getenv("VN_SOURCE_DIR");
    // The environment variable wins over the macro of the same name, so a built test can be
    // pointed at another source tree.
    std::ifstream f(std::string(root ? root : VN_SOURCE_DIR) +
                    "/tests/imagemaker/fixtures/registry_params.tsv");
    std::string line;
    while (std::getline(f, line))
    {
        // Blank lines and comment lines must go before the parsing, since std::stoi throws on
        // them.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t'))
            cells.push_back(cell);
        // getline yields no last cell for a line that ends in a tab, so the padding keeps the
        // indexes up to 6 in range. It does not supply numbers: std::stof throws on an empty cell,
        // so both bounds must be written in the table.
        while (cells.size() < 7)
            cells.push_back("");
        rows[std::stoi(cells[0])].push_back(Row{std::stoi(cells[0]), std::stoi(cells[1]), std::stoi(cells[2]),
                                                cells[3], cells[4], std::stof(cells[5]),
                                                std::stof(cells[6])});
    }
    return rows;
}
} // namespace

using RegistryTest = MakerTest;

TEST_F(RegistryTest, RegistrationsKeysAndCounts)
{
    const auto& list = registry->Operations();
    ASSERT_EQ(list.size(), 153u);
    int separators = 0, records = 0, definitions = 0, alpha = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        // The key is the index in the list as decimal text, so inserting a registration in the
        // middle would shift the keys of those after it.
        EXPECT_EQ(list[i]->key, std::to_string(i));
        EXPECT_EQ(registry->FindOperationByKey(std::to_string(i).c_str()), list[i]);
        // Separators carry the number -1 and have neither parameters nor a handler. They still
        // take up an index and a key, hence 15 + 138 = 153.
        if (list[i]->number == -1)
        {
            ++separators;
            EXPECT_TRUE(list[i]->parameters.empty());
            EXPECT_EQ(list[i]->handler, nullptr);
        }
        else
            ++records;
        definitions += int(list[i]->parameters.size());
        alpha += list[i]->alpha;
        // Alpha must be nonzero exactly at the indexes 1 to 16; the sum of 16 below then fits a
        // value of 1 in each.
        EXPECT_EQ(list[i]->alpha != 0, i >= 1 && i <= 16) << i;
    }
    EXPECT_EQ(separators, 15);
    EXPECT_EQ(records, 138);
    EXPECT_EQ(definitions, 920);
    EXPECT_EQ(alpha, 16);
    EXPECT_EQ(list[1]->number, 125);
    EXPECT_EQ(list[152]->number, 120);
    // Number 41 is registered twice, so the 138 records have only 137 different numbers, which is
    // the count of operations in the table.
    EXPECT_EQ(list[61]->number, 41);
    EXPECT_EQ(list[130]->number, 41);
    for (int unregistered : {53, 54, 55, 56, 57, 58, 113, 133})
        EXPECT_EQ(registry->FindOperation(unregistered), nullptr);
}

TEST_F(RegistryTest, DefinitionsMatchTheTable)
{
    const auto rows = LoadFixture();
    ASSERT_EQ(rows.size(), 137u);
    for (const auto& [op, defs] : rows)
    {
        vn_ImageOpDef* record = registry->FindOperation(op);
        // The assertions end the test at the first operation that fails. They come before the
        // inner loop because it dereferences the record and indexes its parameters by the position
        // from the table.
        ASSERT_NE(record, nullptr) << op;
        ASSERT_EQ(record->parameters.size(), defs.size()) << op;
        for (const Row& row : defs)
        {
            const vn_ParamDef& d = *record->parameters[row.position];
            SCOPED_TRACE("op " + std::to_string(op) + " position " + std::to_string(row.position));
            EXPECT_EQ(d.valueType, row.type);
            // The table cannot tell a null text from an empty one, so both compare as empty;
            // building a std::string from null would be undefined.
            EXPECT_EQ(std::string(d.name ? d.name : ""), row.name);
            EXPECT_EQ(std::string(d.defaultText ? d.defaultText : ""), row.defaultText);
            // Bounds of float types are compared only if the row has neither -32000 as minimum nor
            // 32000 as maximum. A float row of 0 to 1 is checked, one of -32000 to 5 is not; other
            // types are checked whatever their bounds.
            if (!qk_IsFloatParamType(row.type) || (row.minimum != -32000 && row.maximum != 32000))
            {
                EXPECT_EQ(d.minimum, row.minimum);
                EXPECT_EQ(d.maximum, row.maximum);
            }
        }
    }
}

TEST_F(RegistryTest, KeysOfParameters)
{
    vn_ImageOpDef* solid = registry->FindOperation(4);
    // A missing name appears in the key as the text "(null)"; the bricks below show "Brick Color"
    // in that place, with the type after it.
    EXPECT_EQ(solid->parameters[0]->key, "IM(null)(null)4");
    EXPECT_EQ(solid->parameters[1]->key, "IM(null)(null)11");
    vn_ImageOpDef* bricks = registry->FindOperation(7);
    EXPECT_EQ(bricks->parameters[0]->key, "IM(null)Brick Color15");
    // Parameters without a name and of the same type share a key, across operations too.
    EXPECT_EQ(registry->FindOperation(0)->parameters[2]->key, solid->parameters[1]->key);
}

TEST_F(RegistryTest, Operation41FindsItsSecondRegistration)
{
    // Looking up by number gives the later of the two registrations, index 130. The earlier one
    // can be reached by its key only.
    vn_ImageOpDef* rings = registry->FindOperation(41);
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->key, "130");
    EXPECT_EQ(std::string(rings->parameters[2]->defaultText), "0");
    // -32001 is the marker that the random value functions replace with a drawn number, here for
    // both coordinates of a point.
    EXPECT_EQ(std::string(rings->parameters[3]->defaultText), "-32001,-32001");
    EXPECT_EQ(std::string(rings->parameters[4]->defaultText), "15");
    EXPECT_EQ(std::string(rings->parameters[7]->defaultText), "20");
    // The first registration (key "61", read by files before version 17) has the same definitions.
    vn_ImageOpDef* first = registry->FindOperationByKey("61");
    ASSERT_EQ(first->number, 41);
    ASSERT_EQ(first->parameters.size(), rings->parameters.size());
}

TEST_F(RegistryTest, LookupsAndCreation)
{
    EXPECT_EQ(library->FindItem(nullptr), nullptr);
    EXPECT_EQ(library->FindItem(""), nullptr);
    vn_ProcImage* wall = library->CreateImage("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->width, 256);
    EXPECT_EQ(wall->format, 23);
    EXPECT_EQ(wall->storedValue1, INT_MIN);
    // A name already taken is refused with null, and the first image stays registered under it.
    EXPECT_EQ(library->CreateImage("Wall"), nullptr);
    EXPECT_EQ(library->FindItem("Wall"), wall);
    // The map is exact: names differing in case are different images.
    EXPECT_EQ(library->FindItem("wall"), nullptr);
    // Both the operation and the library are required; if either is null, nothing is appended and
    // the result is false.
    EXPECT_FALSE(wall->AppendItem(nullptr, library.get()));
    EXPECT_FALSE(wall->AppendItem(registry->FindOperation(4), nullptr));
}

TEST_F(RegistryTest, NewItemsTakeDefaultsAndEmptyNestedImages)
{
    vn_ProcImage* img = Define("Img", 64, 32);
    vn_ImageLayerItem* solid = Add(img, 4);
    EXPECT_EQ(solid->params.Count(), 2);
    EXPECT_EQ(solid->params.GetItem(1)->value.i, 100);
    vn_ImageLayerItem* bricks = Add(img, 7);
    vn_ProcImage* nested = bricks->params.GetItem(0)->image;
    ASSERT_NE(nested, nullptr);
    // The nested image takes the size of the image that holds the item, 64 by 32.
    EXPECT_TRUE(nested->items.empty()); // "Solid Fill|128,0,0" is not parsed
    EXPECT_EQ(nested->width, 64);
    EXPECT_EQ(nested->height, 32);
    // Size-relative defaults take the mean side (48): "-10" is 4 pixels.
    vn_ImageLayerItem* weave = Add(img, 35);
    // (64 + 32) / 2 = 48 and 48 / 10 = 4.8, cut down to 4; rounding to nearest would give 5.
    EXPECT_EQ(weave->params.GetItem(0)->value.i, 4);
}

TEST_F(RegistryTest, CopiesDropOneTilde)
{
    vn_ProcImage* wall = Define("~~Wall", 20, 10);
    wall->background = 0x123456;
    Add(wall, 7);
    // The caller owns the copy, which is not entered in a library here, so the unique_ptr deletes
    // it.
    std::unique_ptr<vn_ProcImage> copy(vn_ProcImage::CopyFrom(*wall));
    EXPECT_EQ(copy->name, "~Wall");
    std::unique_ptr<vn_ProcImage> again(vn_ProcImage::CopyFrom(*copy));
    EXPECT_EQ(again->name, "Wall");
    EXPECT_EQ(copy->background, 0x123456u);
    ASSERT_EQ(copy->items.size(), 1u);
    // A copied item has to point at its new image; left pointing at the source, it would dangle
    // once the source is deleted.
    EXPECT_EQ(copy->items[0]->owner, copy.get());
    // Nested images are deep copies.
    EXPECT_NE(copy->items[0]->params.GetItem(0)->image, wall->items[0]->params.GetItem(0)->image);
    // Needed beside the check above, which would also pass if the copy had lost its nested image.
    EXPECT_NE(copy->items[0]->params.GetItem(0)->image, nullptr);
}

TEST_F(RegistryTest, ReferencesAndPruning)
{
    vn_ProcImage* user = Define("User", 8, 8);
    vn_ImageLayerItem* insert = Add(user, 112);
    // The reference is plain text in the first parameter and is matched with its "@", so it makes
    // "@Brick" used but not "Brick".
    qk_SetString(&insert->params.GetItem(0)->text, "@Brick");
    Define("Brick", 8, 8);
    Define("@Brick", 8, 8);
    Define("@Unused", 8, 8);
    EXPECT_TRUE(library->IsImageReferenced("@Brick"));
    EXPECT_FALSE(library->IsImageReferenced("Brick"));
    // With true only unused images whose name starts with "@" go: "User" and "Brick" have no users
    // either, yet they stay.
    EXPECT_EQ(library->RemoveUnusedImages(true), 1);
    EXPECT_NE(library->FindItem("Brick"), nullptr);
    EXPECT_NE(library->FindItem("@Brick"), nullptr);
    EXPECT_EQ(library->FindItem("@Unused"), nullptr);
    // Objects of the scene count as users too.
    library->imageAssetUsed = [](CSceneMgr*, const char* name) { return std::string(name) == "Brick"; };
    // "User" goes; "@Brick" was still referenced by it when the unused ones were collected.
    EXPECT_EQ(library->RemoveUnusedImages(false), 1);
    // No item names "Brick", so the callback alone keeps it now that the prefix no longer matters.
    EXPECT_NE(library->FindItem("Brick"), nullptr);
}

TEST_F(RegistryTest, SceneRenderItemsAreFoundInNestedImages)
{
    vn_ProcImage* img = Define("Img", 8, 8);
    vn_ImageLayerItem* bricks = Add(img, 7);
    EXPECT_FALSE(img->HasSceneRenderItem());
    vn_ProcImage* nested = bricks->params.GetItem(1)->image;
    // The item goes into the nested image and not into "Img" itself, so a true result proves that
    // the search descends through parameters.
    nested->AppendItem(registry->FindOperation(138), library.get());
    EXPECT_TRUE(img->HasSceneRenderItem());
}
